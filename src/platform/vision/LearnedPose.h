#pragma once
// The learned body pose: Google's MoveNet (single person, "lightning") as
// "body-pose.onnx", cut before its decoding head, which is done here. In:
// 192 × 192 RGB scaled by 1/127.5, the picture letterboxed into the square
// from its top-left corner. Out, on a 48 × 48 grid: 17 keypoint heatmaps, a
// person-centre heatmap, the keypoints' displacements from the centre and
// their sub-cell offsets.
#include <array>
#include <optional>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/BodyPose.h"

namespace qf::vision {

// One decoded keypoint, normalised to the model's square with the origin at
// the top left.
struct MoveNetKeypoint {
    double x = 0;
    double y = 0;
    double score = 0;
};

// MoveNet's own decoding of its four outputs (each 48 × 48, channels first):
// the centre cell is the centre heatmap's peak weighted towards the square's
// middle; each keypoint is its heatmap's peak weighted by nearness to where
// the centre's displacement puts it, refined by its offset. Keypoints in
// COCO order (nose, eyes, ears, shoulders, elbows, wrists, hips, knees,
// ankles; the person's left before right). Non-finite values count as 0.
std::array<MoveNetKeypoint, 17> decodeMoveNet(const float* heatmaps, const float* centre, const float* regress,
                                              const float* offsets);

// The pose of the most central person in the bitmap; nothing when the model
// is absent or fails, or when too few joints are found (nobody there).
std::optional<BodyPose> learnedBodyPose(const imaging::Bitmap& bitmap);

// Reads the network now, ahead of a pose that will be asked for.
void loadBodyPose();

}  // namespace qf::vision

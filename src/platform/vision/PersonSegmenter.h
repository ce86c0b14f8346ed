#pragma once
// Person segmentation (a soft matte of every person) and person instance
// masks, for the people and background edits.
//
// Approximation: people are found first, by their faces (confidence above
// faceDecisionConfidence) and by HOG body boxes (confidence above 0.5, only
// those that neither hold such a face nor lie mostly inside the body such a
// face implies). Each person gets a shape prior drawn from its
// box: head and hair around the face, neck, shoulders and a torso widening
// down to 5.8 face heights below it (from a body box alone: the box's
// inscribed ellipse and a central core), softened by a blur of 0.15 face
// widths. On a copy at most 384 px long, colour models of person and
// background (16 × 16 × 16 RGB histograms, weighted by the prior) give each
// pixel a posterior P·f / (P·f + (1 − P)·b), re-estimated three times as in
// GrabCut; a guided filter then snaps it to the picture's edges, and the fast
// guided filter carries those edges to the full size.
//
// Why not GrabCut itself: OpenCV's grabCut takes about 200 ms for three
// iterations on a 256 × 256 copy here, gives hard labels that need matting
// afterwards and loses hair; the prior-weighted colour posterior with guided
// filtering gives a soft matte in a fraction of that time at 2048 px.
//
// Instances: each pixel belongs to the person whose prior is strongest there
// (the nearest person's where no prior reaches); instance labels follow the
// persons' boxes from left to right (label 1 = leftmost). With no person found
// the matte is black and there are no instances.
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/HumanDetector.h"
#include "platform/vision/InstanceMasks.h"

namespace qf::vision {

struct PersonSegmentation {
    imaging::Bitmap matte;    // 8-bit grey of the bitmap's size, white = person; black when nobody was found
    InstanceMasks instances;  // one instance per person, labels left to right
};

// Which matte the people get: the learned network's when it is installed
// (else the classical one), or the classical colour matte regardless, to
// compare the two.
enum class PersonMatteMethod { best, classical };

PersonSegmentation segmentPeople(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces,
                                 const std::vector<HumanRect>& humans,
                                 PersonMatteMethod method = PersonMatteMethod::best);

// What the segmentation works out from the picture alone (its grey and
// small copies, and the learned matte when the network answers): made while
// the faces and bodies are still looked for, so that only the priors wait
// for them. Moves only.
class PersonMatteDraft {
public:
    PersonMatteDraft();
    ~PersonMatteDraft();
    PersonMatteDraft(PersonMatteDraft&&) noexcept;
    PersonMatteDraft& operator=(PersonMatteDraft&&) noexcept;

private:
    struct Work;
    std::unique_ptr<Work> work_;
    friend PersonMatteDraft draftPersonMatte(const imaging::Bitmap&, PersonMatteMethod);
    friend PersonSegmentation segmentPeople(const imaging::Bitmap&, const std::vector<FaceRect>&,
                                            const std::vector<HumanRect>&, const PersonMatteDraft&);
};

PersonMatteDraft draftPersonMatte(const imaging::Bitmap& bitmap, PersonMatteMethod method = PersonMatteMethod::best);

// The same segmentation from a draft of the same bitmap (nothing from a
// draft of another size).
PersonSegmentation segmentPeople(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces,
                                 const std::vector<HumanRect>& humans, const PersonMatteDraft& draft);

}  // namespace qf::vision

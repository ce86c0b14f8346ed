#pragma once
// The separate salient things of one photo (its subject instances) for
// background replacement: one grey mask each, whether it is a person, its
// box, and for people a trimmed outline that leaves out what merely touches
// them (balloons, banners, a wall) when the on-device segmenter is installed.
// Found once on the unedited preview and kept by the opened photo; the
// backdrop stores indexes into these lists (Backdrop::toggled, ::whole).
//
// Order: the foreground detector's instance labels ascending, which the
// vision layer fixes as left to right by each instance's left edge (then top
// to bottom, then larger first), so stored indexes stay meaningful.
// Boxes are normalised to the analysis image with the origin at the bottom
// left (the vision convention).
#include <memory>
#include <optional>
#include <vector>

#include "engine/ondevice/Segmenter.h"
#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "recipe/Backdrop.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/VisionGeometry.h"

namespace qf {

struct SubjectInstances {
    // One Gray8 mask of width × height per instance (white = inside).
    std::vector<std::shared_ptr<const imaging::Bitmap>> masks;
    std::vector<bool> people;
    std::vector<vision::NormRect> boxes;
    int width = 0;  // the analysis image (long edge at most 2400)
    int height = 0;
    // Per instance: the trimmed person outline (Gray8 of the same size), or null.
    std::vector<std::shared_ptr<const imaging::Bitmap>> refined;

    std::size_t count() const { return masks.size(); }

    // Whether instance i enters the subject through its trimmed outline:
    // people mode, i not kept whole, a person, and an outline exists.
    bool isFiltered(std::size_t i, const Backdrop& backdrop) const;

    // The union of the kept instances (Backdrop::keeps on each index), each
    // through its outline when filtered, as a Gray8 bitmap of the analysis
    // size; nothing when no instance is kept.
    std::optional<imaging::Bitmap> maskBitmap(const Backdrop& backdrop) const;
    // The same as an image over (0, 0, width, height); null when none.
    imaging::Image mask(const Backdrop& backdrop) const;

    // One chip per instance, in order: the instance cut out of `image` on a
    // 0.42 grey ground, `height` pixels high (8-bit sRGB RGBA). A chip that
    // cannot be rendered is an empty bitmap, so positions stay aligned with
    // the instance indexes.
    std::vector<imaging::Bitmap> thumbnails(const imaging::Image& image, const Backdrop& backdrop,
                                            const imaging::Context& context, double height) const;
};

namespace BackdropRender {

// The longest side of the analysis image.
inline constexpr double instancesLongEdge = 2400;

// The subject instances of the image (the unedited preview), or null when no
// instance is found or the image cannot be rendered.
std::shared_ptr<const SubjectInstances> instances(const imaging::Image& image, const imaging::Context& context);
// The same on an analysis bitmap (8-bit sRGB RGBA) already made.
std::shared_ptr<const SubjectInstances> instances(const imaging::Bitmap& analysis, const imaging::Context& context);

// A body box around a pose's joints: (minX − pad, minY − 0.08 h, w + 2 pad,
// 1.22 h) with pad = max(0.4 w, 0.15 h), clipped to the unit square; nothing
// with fewer than six joints.
std::optional<vision::NormRect> poseBox(const vision::BodyPose& pose);

// The bounding box of the pixels at 128 or above of a Gray8 bitmap, sampled
// every max(W, H) / 400 pixels, normalised with the origin at the bottom
// left; the whole frame when no pixel counts.
vision::NormRect bounds(const imaging::Bitmap& mask);

// The person test of one instance: a body box covered by the instance's box
// by more than half of its own area; else no person evidence in the photo
// (evidenceCoverage below 0.002); else the instance overlaps the evidence by
// more than 4 % of its area.
bool isPerson(const vision::NormRect& box, const std::vector<vision::NormRect>& bodyBoxes,
              double evidenceCoverage, double instanceCoverage, double overlapCoverage);

// The trimmed outlines of the person instances (null where none), asked of
// the segmenter's session on the analysis bitmap with the body boxes and the
// bodies the faces outside them imply as prompts; all null without a session
// or without a person. The masks, `evidence` and the outlines are Gray8 of
// one size.
std::vector<std::shared_ptr<const imaging::Bitmap>> outlinePeople(
    const std::vector<std::shared_ptr<const imaging::Bitmap>>& masks, const std::vector<bool>& people,
    std::vector<vision::NormRect> bodyBoxes, const std::vector<vision::NormRect>& faceBoxes,
    const imaging::Bitmap& evidence, const imaging::Context& context, Segmenter::Session* session);

}  // namespace BackdropRender
}  // namespace qf

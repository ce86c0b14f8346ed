#pragma once
// A displacement warp: a list of pushes rasterised into a small float field
// (768 pixels on the long side; red the horizontal and green the vertical
// displacement in long-edge units, y up), then the image resampled through
// it. Centres are normalised (origin at the bottom left); radii, semi-axes,
// shifts and the lengthen line are in long-edge units, so one list warps a
// preview and a full-size export alike.
//
// Pushes with a size that is not finite or not positive, or with a centre
// or amount that is not finite, add nothing. Displacements are limited to
// a tenth of the long edge. Only the part of the image where the field moves
// anything is resampled, reading as far around it in each direction as the
// field moves that way. Fields are kept in a small process-wide cache (bounded,
// locked) keyed by the pushes and the aspect themselves.
#include <vector>

#include "imaging/Image.h"
#include "recipe/Portrait.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceShape.h"

namespace qf::Liquify {

struct Push {
    enum class Kind { grow, squeeze, shift, lengthen };
    Kind kind = Kind::grow;
    // grow, squeeze, shift: the centre; lengthen: x and top (long-edge units).
    double x = 0, y = 0;
    // grow, shift: the radius; squeeze: the semi-axes; lengthen: rx.
    double rx = 0, ry = 0;
    double amount = 0;      // grow, squeeze, lengthen
    double dx = 0, dy = 0;  // shift

    static Push grow(double x, double y, double radius, double amount) {
        return {Kind::grow, x, y, radius, radius, amount, 0, 0};
    }
    static Push squeeze(double x, double y, double rx, double ry, double amount) {
        return {Kind::squeeze, x, y, rx, ry, amount, 0, 0};
    }
    static Push shift(double x, double y, double radius, double dx, double dy) {
        return {Kind::shift, x, y, radius, radius, 0, dx, dy};
    }
    static Push lengthen(double x, double top, double rx, double amount) {
        return {Kind::lengthen, x, top, rx, rx, amount, 0, 0};
    }
    friend bool operator==(const Push&, const Push&) = default;
};

// The size of the field for an aspect (width / height).
struct FieldSize {
    int width = 1, height = 1;
    bool operator==(const FieldSize&) const = default;
};
FieldSize fieldSize(double aspect);

// The pushes of the eye, face-shape and body settings, per face then per body.
std::vector<Push> pushes(const Portrait& p, const std::vector<vision::FaceShape>& faces,
                         const std::vector<vision::BodyPose>& bodies, double aspect);

// The two warps of the portrait, in the order they run: the shape warp
// (face shape and body), which a protected background is held still
// against, and then the free warp (the eyes' size, gaze and distance, and
// the legs).
std::vector<Push> shapePushes(const Portrait& p, const std::vector<vision::FaceShape>& faces,
                              const std::vector<vision::BodyPose>& bodies, double aspect);
std::vector<Push> freePushes(const Portrait& p, const std::vector<vision::FaceShape>& faces,
                             const std::vector<vision::BodyPose>& bodies, double aspect);

// The part of an image of extent `extent` that apply() reads of its `keep`
// mask for these pushes (where it resamples, and the reach of a bilinear
// read around it); an empty rectangle when they move nothing.
imaging::Rect keepArea(const std::vector<Push>& pushes, const imaging::Rect& extent);

// The field for these pushes at this aspect, from the cache when present;
// no image for an empty list or an aspect that is not finite and positive.
imaging::Image field(const std::vector<Push>& pushes, double aspect);

// The image warped by the pushes; `keep` (optional grey mask) scales the
// displacement per pixel. The keep mask is stretched onto the image's
// extent from its own (a grid smaller than a large frame is read where the
// stretched grid would be); one over the image's extent is read as it is.
// The input itself for an empty list. `again`, when given, is the same
// picture as `image` made by a graph of its own, read where the warp
// resamples while `image` is read where it passes through: a render holds
// an image read both ways over all the frame, and this one only over the
// part the warp reads.
imaging::Image apply(const std::vector<Push>& pushes, const imaging::Image& image, const imaging::Image& keep = {},
                     const imaging::Image& again = {});

// How many fields have been built (not found in the cache) in this process.
int fieldBuilds();

}  // namespace qf::Liquify

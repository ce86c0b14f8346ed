#pragma once
// The face and portrait masks of one render, as the opened photo's
// detections hand them to the render chain (in the base frame; the chain
// maps them into the output frame). A mask absent for this photo is a null
// image. `skin` is always present when the set exists.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/Image.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceShape.h"

namespace qf {

// What the portrait stages receive of the detections.
struct PortraitInfo {
    std::vector<vision::FaceShape> faces;  // the selected faces
    std::vector<vision::BodyPose> bodies;
    std::optional<std::pair<imaging::Image, imaging::Image>> eyes;  // donor patch and its mask
    std::vector<imaging::Image> clothes;  // one per garment, in the portrait's order; null when none
    imaging::Image keep;                  // area kept from warping; null when none
};

struct FaceMasks {
    imaging::Image skin;
    imaging::Image clearSkin, eyes, underEyes, teeth, faceSkin, iris, glasses, hairRegion, person, lips, brows,
        lashes, sclera, sculpt;
    std::optional<PortraitInfo> info;

    // A copy with `transform` applied to `skin` and every present mask;
    // `info` is copied unchanged.
    FaceMasks map(const std::function<imaging::Image(const imaging::Image&)>& transform) const {
        FaceMasks out = *this;
        for (imaging::Image* m : {&out.skin, &out.clearSkin, &out.eyes, &out.underEyes, &out.teeth, &out.faceSkin,
                                  &out.iris, &out.glasses, &out.hairRegion, &out.person, &out.lips, &out.brows,
                                  &out.lashes, &out.sclera, &out.sculpt})
            if (*m) *m = transform(*m);
        return out;
    }
};

}  // namespace qf

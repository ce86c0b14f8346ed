#pragma once
// The face and portrait masks of one render, as the opened photo's
// detections hand them to the render chain (in the base frame; the chain
// maps them into the output frame). A mask absent for this photo is a null
// image. `skin` is always present when the set exists.
#include <array>
#include <functional>
#include <memory>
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
    imaging::Image keep;                  // area kept from warping, stretched onto the frame; null when none
};

struct FaceMasks {
    imaging::Image skin;
    imaging::Image clearSkin, eyes, underEyes, teeth, faceSkin, iris, glasses, hairRegion, person, lips, brows,
        lashes, sclera, sculpt;
    // The person mask as feathered on its coarse grid (at the origin), which
    // `person` stretches onto the base frame: a reader working on that grid
    // takes it as it is, rather than averaging the frame-sized stretch back
    // down. Null when not made, and dropped when a transform moves `person`.
    imaging::Image personOnGrid;
    std::optional<PortraitInfo> info;
    // Where each mask may differ from black, when known (the drawn part
    // masks): outside it the mask is black, so a stage blending through it
    // need not work there. Indexed like parts().
    std::array<std::optional<imaging::Rect>, 15> supports;
    // Who made the set, when it is wholly made from that maker's detections
    // (fixed once made), a recipe and a base: sets of one maker for equal
    // recipes on the same base are equal, so the render chain may reuse
    // what it worked out from them. Null for a set made any other way.
    std::shared_ptr<const void> maker;

    // skin and every part mask, in a fixed order.
    std::array<imaging::Image*, 15> parts() {
        return {&skin, &clearSkin, &eyes, &underEyes, &teeth, &faceSkin, &iris, &glasses, &hairRegion, &person, &lips,
                &brows, &lashes, &sclera, &sculpt};
    }
    std::array<const imaging::Image*, 15> parts() const {
        return {&skin, &clearSkin, &eyes, &underEyes, &teeth, &faceSkin, &iris, &glasses, &hairRegion, &person, &lips,
                &brows, &lashes, &sclera, &sculpt};
    }

    // Where `mask`, one of this set's masks, may differ from black: its
    // support when known, else the infinite rectangle.
    imaging::Rect supportOf(const imaging::Image& mask) const {
        const auto all = parts();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (*all[i] && all[i]->isSameAs(mask) && supports[i]) return *supports[i];
        return imaging::Rect::infinite();
    }

    // A copy with `transform` applied to `skin` and every present mask;
    // `info` is copied unchanged. A support stays for a mask the transform
    // passes through unchanged and is moved by `moveSupport` otherwise
    // (forgotten without one, or when it gives nothing).
    FaceMasks map(const std::function<imaging::Image(const imaging::Image&)>& transform,
                  const std::function<std::optional<imaging::Rect>(const imaging::Rect&)>& moveSupport = {}) const {
        FaceMasks out = *this;
        const imaging::Image person0 = person;
        const auto all = out.parts();
        for (std::size_t i = 0; i < all.size(); ++i) {
            imaging::Image* m = all[i];
            if (!*m) continue;
            const imaging::Image moved = transform(*m);
            if (!moved.isSameAs(*m) && out.supports[i])
                out.supports[i] = moveSupport ? moveSupport(*out.supports[i]) : std::nullopt;
            *m = moved;
        }
        if (!out.person.isSameAs(person0)) out.personOnGrid = imaging::Image();
        return out;
    }
};

// A choice of the drawn part masks, by member.
using FaceMaskParts = std::vector<imaging::Image FaceMasks::*>;

}  // namespace qf

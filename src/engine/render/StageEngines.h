#pragma once
// Entry points of the render chain's stages whose engines are built with
// their own features: portrait reshaping and retouch, quick face fixes, heal
// strokes, old-print restoration, mask layers and background replacement.
// Until an engine is built its entry point hands the input back unchanged,
// so the chain's order, mask mapping and skip rules already hold and each
// feature only fills its engine in. Heal strokes, mask layers and the
// backdrop are declared by their engines' own headers, included here; the
// portrait engines live in engine/portrait.
#include <functional>
#include <optional>

#include "engine/backdrop/BackdropCompositor.h"  // BackdropRender::apply, keep
#include "engine/heal/Healer.h"                     // Healer::apply
#include "engine/masks/MaskBuilder.h"               // MaskBuilder::mask
#include "engine/render/FaceMasks.h"
#include "imaging/Image.h"
#include "recipe/Adjustments.h"

namespace qf {

namespace PortraitRetouch {
// The replacement-eye patch and face and body reshaping, on the lens-corrected
// image in the detection frame (before any geometry).
imaging::Image beforeGeometry(const Portrait& portrait, const imaging::Image& image,
                              const std::optional<PortraitInfo>& info);
// Hands back the chain's mask `slot` (one that depends only on the chain's
// input, the face masks, the brushes and the body-skin switch, not on the
// sliders): one kept from an earlier render, or `make()`'s, then kept.
using MaskKeeper = std::function<imaging::Image(int slot, const std::function<imaging::Image()>& make)>;
// Skin, eyes, lips, hair and clothes retouch in the output frame. Outside
// `changed`, when given, the result is the input itself. `keeper`, when
// given, keeps the masks worked out from the input between renders.
imaging::Image apply(const Portrait& portrait, const imaging::Image& image, const FaceMasks& masks,
                     double longEdge, imaging::Rect* changed = nullptr, const MaskKeeper& keeper = {});
}  // namespace PortraitRetouch

namespace FaceParts {
// Blemish, eye, under-eye and teeth fixes.
imaging::Image apply(const FaceRetouch& retouch, const imaging::Image& image, const FaceMasks& masks,
                     double longEdge);
}  // namespace FaceParts

namespace Restorer {
// Old-print restoration; `faces` is the skin mask or null.
imaging::Image apply(const RestoreOld& settings, const imaging::Image& image, double longEdge,
                     const imaging::Image& faces);
}  // namespace Restorer

}  // namespace qf

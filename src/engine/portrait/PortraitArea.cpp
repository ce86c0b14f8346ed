/*
 * Shows where one portrait area lies by tinting its retouch mask. overlay() drives the work:
 * forcing() switches on settings in a copy of the recipe so that the source builds the masks,
 * masks and preview go through the same geometry, mask() picks or combines what the area needs,
 * and colour() gives the tint. The other functions map the enum to text and back. Nothing is
 * stored here between calls, and a missing preview, mask set or mask ends overlay() early with a
 * null image.
 */
#include "engine/portrait/PortraitArea.h"

#include <algorithm>

#include "core/Localization.h"
#include "engine/portrait/PortraitRetouch.h"
#include "engine/render/Geometry.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"

namespace qf::PortraitAreas {

using imaging::Image;
namespace filters = imaging::filters;

std::string_view rawValue(PortraitArea area) {
    switch (area) {
        case PortraitArea::skin: return "skin";
        case PortraitArea::hair: return "hair";
        case PortraitArea::eyes: return "eyes";
        case PortraitArea::lips: return "lips";
        case PortraitArea::clothes: return "clothes";
        case PortraitArea::people: return "people";
    }
    // Each enumerator returns above, so this is reached only by a value cast from outside the
    // enum.
    return "skin";
}

// Compares against rawValue() itself, so the two directions cannot drift apart. The match is
// exact: "Skin" gives nothing.
std::optional<PortraitArea> fromRaw(std::string_view text) {
    for (PortraitArea a : all)
        if (rawValue(a) == text) return a;
    return std::nullopt;
}

QString label(PortraitArea area) {
    switch (area) {
        case PortraitArea::skin: return qfTr("Da");
        case PortraitArea::hair: return qfTr("Tóc");
        case PortraitArea::eyes: return qfTr("Mắt, lông mày");
        case PortraitArea::lips: return qfTr("Môi");
        case PortraitArea::clothes: return qfTr("Quần áo");
        case PortraitArea::people: return qfTr("Người được chọn");
    }
    return {};
}

// No component exceeds 0.6, the alpha factor in overlay(), so the tint at a pixel stays at or
// below its alpha.
std::array<float, 3> colour(PortraitArea area) {
    switch (area) {
        case PortraitArea::skin: return {0.6f, 0.33f, 0.06f};
        case PortraitArea::hair: return {0.51f, 0.12f, 0.54f};
        case PortraitArea::eyes: return {0.12f, 0.54f, 0.24f};
        case PortraitArea::lips: return {0.6f, 0.15f, 0.27f};
        case PortraitArea::clothes: return {0.06f, 0.48f, 0.6f};
        case PortraitArea::people: return {0.6f, 0.51f, 0.12f};
    }
    return {0, 0, 0};
}

// Changes a setting only where the area's own test finds it inactive, so values the user has set
// stay as they are.
Portrait forcing(PortraitArea area, const Portrait& in) {
    Portrait p = in;
    switch (area) {
        case PortraitArea::skin:
            if (!p.needsFaces()) p.shine = 1;
            // Runs after the line above, so needsPeople() already sees a shine that was just
            // forced.
            if (p.bodySkin && !p.needsPeople()) p.skinWarmth = 1;
            break;
        case PortraitArea::hair:
            if (p.blackHair <= 0 && p.hairColor.amount <= 0 && std::max(p.greyCover, p.hairShine) <= 0) p.hairShine = 1;
            break;
        case PortraitArea::eyes:
            if (p.whites == 0) p.whites = 1;
            break;
        case PortraitArea::lips:
            // Saturation is compared with zero because a negative value is active too: -20 is left
            // alone, as lipStage() also acts on it.
            if (p.lipSaturation == 0 && p.lipColor.amount <= 0) p.lipSaturation = 1;
            break;
        case PortraitArea::clothes: break;
        case PortraitArea::people:
            if (!p.needsPeople()) p.hairShine = 1;
            break;
    }
    return p;
}

Image mask(PortraitArea area, const Portrait& p, const Image& image, const FaceMasks& masks, double L) {
    using namespace PortraitRetouch;
    switch (area) {
        case PortraitArea::skin: return skinAreas(p, image, masks, L).all;
        case PortraitArea::hair: return hairMask(p, image, masks, L);
        case PortraitArea::eyes:
            return maxOf(maxOf(masks.iris, masks.sclera), maxOf(masks.brows, masks.lashes));
        case PortraitArea::lips: return masks.lips;
        case PortraitArea::clothes: {
            if (!masks.info || p.clothes.isEmpty()) return {};
            Image out;
            // Settings and found garments are paired by index, so the shorter list sets the count:
            // three settings against two garments read pairs 0 and 1.
            const std::size_t n = std::min(std::size_t(p.clothes.size()), masks.info->clothes.size());
            for (std::size_t i = 0; i < n; ++i)
                out = maxOf(out, clothArea(p.clothes[qsizetype(i)], masks.info->clothes[i], image, L));
            return out;
        }
        case PortraitArea::people: return masks.person;
    }
    return {};
}

QImage overlay(PortraitArea area, const Adjustments& recipe, ImageSource& source, bool cropping,
               const imaging::Context& context) {
    const Image base = source.previewBase(recipe);
    if (!base) return {};
    Adjustments forced = recipe;
    // The preview above was made from the untouched recipe, so forcing an area does not alter it.
    forced.portrait = forcing(area, recipe.portrait);
    const std::optional<FaceMasks> masks = source.facesIfNeeded(forced, base, true);
    if (!masks) return {};
    // The masks were built on the preview before geometry, so each needs the same crop and
    // transform as the image to line up with it.
    const FaceMasks framed = masks->map([&](const Image& m) { return Geometry::apply(forced, m, cropping); });
    const Image image = Geometry::apply(forced, base, cropping);
    if (!image) return {};
    const imaging::Rect e = image.extent();
    const Image m = mask(area, forced.portrait, image, framed, std::max(e.width, e.height));
    if (!m) return {};
    const std::array<float, 3> c = colour(area);
    // Every output channel is taken from the mask's red. Skin at mask 0.5 gives 0.3, 0.165, 0.03
    // with alpha 0.3.
    filters::ColorMatrix tint;
    tint.r = {c[0], 0, 0, 0};
    tint.g = {c[1], 0, 0, 0};
    tint.b = {c[2], 0, 0, 0};
    tint.a = {0.6f, 0, 0, 0};
    const Image tinted = filters::colorClamp(filters::colorMatrix(m, tint));
    if (!tinted) return {};
    return context.renderQImage(tinted, e.integral());
}

}  // namespace qf::PortraitAreas

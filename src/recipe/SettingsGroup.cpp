/*
 * Carries chosen groups of settings from one recipe to another, and supplies the groups'
 * Vietnamese names and a ready set that leaves out geometry. Adjustments::taking copies the
 * receiver, then has take overwrite the fields of each chosen group in that copy, so neither
 * recipe it was given changes. A new group needs a case both in label and in take, or it has no
 * name or carries nothing.
 */
#include "recipe/SettingsGroup.h"

#include "core/Localization.h"
#include "recipe/Adjustments.h"

namespace qf {

QString label(SettingsGroup group) {
    switch (group) {
    case SettingsGroup::whiteBalance: return qfTr("Cân bằng trắng");
    case SettingsGroup::light: return qfTr("Ánh sáng");
    case SettingsGroup::presence: return qfTr("Hiện diện (độ rõ, độ rực…)");
    case SettingsGroup::local: return qfTr("Chỉnh theo vùng (người / nền)");
    case SettingsGroup::curve: return qfTr("Đường cong");
    case SettingsGroup::color: return qfTr("Trộn màu và phân màu");
    case SettingsGroup::style: return qfTr("Phong cách và màu gốc");
    case SettingsGroup::detail: return qfTr("Chi tiết (làm nét, giảm nhiễu, ống kính)");
    case SettingsGroup::effects: return qfTr("Hiệu ứng (viền tối, hạt phim)");
    case SettingsGroup::geometry: return qfTr("Cắt khung, nắn thẳng, phối cảnh");
    }
    // Reached only by a value that has no case above; the caller then gets an empty string.
    return {};
}

const SettingsGroups& usualSettingsGroups() {
    // Built once, on the first call; later calls return a reference to the same set.
    static const SettingsGroups usual = [] {
        SettingsGroups all;
        // Starts from every listed case and drops one, so a group added to that list joins this
        // set with no change here.
        for (SettingsGroup g : allCases<SettingsGroup>())
            if (g != SettingsGroup::geometry) all.insert(g);
        return all;
    }();
    return usual;
}

namespace {

// Each field is carried whole: a nested value, an optional or a list is
// replaced as one unit.
void take(SettingsGroup group, Adjustments& to, const Adjustments& from) {
    // No field stands in two cases, so the order in which groups are taken does not alter the
    // result. A field named in no case keeps the receiver's value.
    switch (group) {
    case SettingsGroup::whiteBalance:
        to.rawTemperature = from.rawTemperature;
        to.rawTint = from.rawTint;
        to.temperature = from.temperature;
        to.tint = from.tint;
        break;
    case SettingsGroup::light:
        to.exposure = from.exposure;
        to.contrast = from.contrast;
        to.highlights = from.highlights;
        to.shadows = from.shadows;
        to.whites = from.whites;
        to.blacks = from.blacks;
        break;
    case SettingsGroup::presence:
        to.texture = from.texture;
        to.clarity = from.clarity;
        to.dehaze = from.dehaze;
        to.vibrance = from.vibrance;
        to.saturation = from.saturation;
        break;
    case SettingsGroup::local:
        // The list is replaced, not appended to: a recipe with three layers that takes from one
        // with a single layer ends with one, and taking from an empty list leaves none.
        to.layers = from.layers;
        to.people = from.people;
        to.background = from.background;
        break;
    case SettingsGroup::curve: to.curves = from.curves; break;
    case SettingsGroup::color:
        to.mixHue = from.mixHue;
        to.mixSaturation = from.mixSaturation;
        to.mixLuminance = from.mixLuminance;
        to.gradeShadows = from.gradeShadows;
        to.gradeMidtones = from.gradeMidtones;
        to.gradeHighlights = from.gradeHighlights;
        to.gradeGlobal = from.gradeGlobal;
        to.gradeBlending = from.gradeBlending;
        to.gradeBalance = from.gradeBalance;
        break;
    case SettingsGroup::style:
        to.style = from.style;
        to.styleStrength = from.styleStrength;
        to.profile = from.profile;
        break;
    case SettingsGroup::detail:
        to.sharpening = from.sharpening;
        to.noiseReduction = from.noiseReduction;
        // Skin evening and retouch travel with this group too, although its label names only
        // sharpening, noise reduction and lens.
        to.skinEven = from.skinEven;
        to.retouch = from.retouch;
        to.lens = from.lens;
        break;
    case SettingsGroup::effects:
        to.vignette = from.vignette;
        to.vignetteMidpoint = from.vignetteMidpoint;
        to.grain = from.grain;
        break;
    case SettingsGroup::geometry:
        to.quarterTurns = from.quarterTurns;
        to.flipHorizontal = from.flipHorizontal;
        to.perspectiveVertical = from.perspectiveVertical;
        to.perspectiveHorizontal = from.perspectiveHorizontal;
        to.rotation = from.rotation;
        to.crop = from.crop;
        to.cropAspect = from.cropAspect;
        break;
    }
}

}  // namespace

Adjustments Adjustments::taking(const SettingsGroups& groups, const Adjustments& other) const {
    // With no groups chosen the loop does nothing and the result equals the receiver.
    Adjustments out = *this;
    for (SettingsGroup g : groups) take(g, out, other);
    return out;
}

}  // namespace qf

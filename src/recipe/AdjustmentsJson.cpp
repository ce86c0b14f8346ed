// The recipe's JSON form: every field under its own name, optional fields only
// when present. Reading starts from the neutral recipe and takes each key on
// its own, so a file written by an older or newer build, or edited by hand,
// still opens.
#include "recipe/Adjustments.h"
#include "recipe/RecipeJson.h"

namespace qf {

using json::Json;

// The key names are the stored format and have to match those fromJson asks for; a key renamed on
// one side alone would silently read back as the field's default.
Json Adjustments::toJson() const {
    using recipejson::writeList;
    using recipejson::writeValues;
    // Each inner list is a pair that starts with a string, which is what makes nlohmann build an
    // object here and not an array.
    Json j{{"temperature", temperature},
           {"tint", tint},
           {"exposure", exposure},
           {"contrast", contrast},
           {"highlights", highlights},
           {"shadows", shadows},
           {"whites", whites},
           {"blacks", blacks},
           {"texture", texture},
           {"clarity", clarity},
           {"dehaze", dehaze},
           {"vibrance", vibrance},
           {"saturation", saturation},
           {"curves", curves.toJson()},
           {"mixHue", writeValues(mixHue)},
           {"mixSaturation", writeValues(mixSaturation)},
           {"mixLuminance", writeValues(mixLuminance)},
           {"gradeShadows", gradeShadows.toJson()},
           {"gradeMidtones", gradeMidtones.toJson()},
           {"gradeHighlights", gradeHighlights.toJson()},
           {"gradeGlobal", gradeGlobal.toJson()},
           {"gradeBlending", gradeBlending},
           {"gradeBalance", gradeBalance},
           {"sharpening", sharpening},
           {"noiseReduction", noiseReduction},
           {"skinEven", skinEven},
           {"retouch", retouch.toJson()},
           {"portrait", portrait.toJson()},
           {"restore", restore.toJson()},
           {"layers", writeList(layers)},
           {"heals", writeList(heals)},
           {"vignette", vignette},
           {"vignetteMidpoint", vignetteMidpoint},
           {"grain", grain},
           {"quarterTurns", quarterTurns},
           {"flipHorizontal", flipHorizontal},
           {"perspectiveVertical", perspectiveVertical},
           {"perspectiveHorizontal", perspectiveHorizontal},
           {"rotation", rotation},
           {"cropAspect", std::string(rawValue(cropAspect))},
           {"profile", std::string(rawValue(profile))},
           {"people", people.toJson()},
           {"background", background.toJson()},
           {"styleStrength", styleStrength},
           {"lens", lens.toJson()}};
    // An absent key is how an unset optional is stored. Writing 0 for a missing rawTemperature
    // would turn "as shot" into a real temperature.
    if (rawTemperature) j["rawTemperature"] = *rawTemperature;
    if (rawTint) j["rawTint"] = *rawTint;
    if (crop) j["crop"] = crop->toJson();
    if (style) j["style"] = std::string(rawValue(*style));
    if (expertNote) j["expertNote"] = recipejson::text(*expertNote);
    if (preset) j["preset"] = preset->toJson();
    if (backdrop) j["backdrop"] = backdrop->toJson();
    // nlohmann would write a NaN or an infinity as null, which reads back as a
    // different recipe; refuse instead.
    if (!json::allFinite(j)) throw json::NonFiniteNumber();
    return j;
}

// The exception for non-finite numbers passes through to the caller; AppliedPreset::recipeBytes
// turns it into empty bytes.
std::string Adjustments::toJsonText() const { return json::dumpCompact(toJson()); }

namespace {

// A mixer list that did not read as exactly eight numbers becomes eight zeros.
void repairMixer(QList<double>& list) {
    // A list of seven is replaced whole and not padded, which keeps the rule of one value per
    // colour band.
    if (list.size() != 8) list = Adjustments::mixerZeros();
}

}  // namespace

// Fills a default recipe key by key. An empty object therefore gives the neutral recipe, and only
// a value that is no object at all gives nothing.
std::optional<Adjustments> Adjustments::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    // The member defaults stand in for missing keys, and not all of them are zero: gradeBlending
    // and vignetteMidpoint start at 50, styleStrength at 100.
    Adjustments a;
    recipejson::FieldReader r(j);
    r.optionalNumber("rawTemperature", a.rawTemperature);
    r.optionalNumber("rawTint", a.rawTint);
    r.number("temperature", a.temperature);
    r.number("tint", a.tint);
    r.number("exposure", a.exposure);
    r.number("contrast", a.contrast);
    r.number("highlights", a.highlights);
    r.number("shadows", a.shadows);
    r.number("whites", a.whites);
    r.number("blacks", a.blacks);
    r.number("texture", a.texture);
    r.number("clarity", a.clarity);
    r.number("dehaze", a.dehaze);
    r.number("vibrance", a.vibrance);
    r.number("saturation", a.saturation);
    r.nested("curves", a.curves);
    // These lists may come back with any length; repairMixer puts that right before the recipe is
    // returned.
    r.values("mixHue", a.mixHue);
    r.values("mixSaturation", a.mixSaturation);
    r.values("mixLuminance", a.mixLuminance);
    r.nested("gradeShadows", a.gradeShadows);
    r.nested("gradeMidtones", a.gradeMidtones);
    r.nested("gradeHighlights", a.gradeHighlights);
    r.nested("gradeGlobal", a.gradeGlobal);
    r.number("gradeBlending", a.gradeBlending);
    r.number("gradeBalance", a.gradeBalance);
    r.number("sharpening", a.sharpening);
    r.number("noiseReduction", a.noiseReduction);
    r.number("skinEven", a.skinEven);
    r.nested("retouch", a.retouch);
    r.nested("portrait", a.portrait);
    r.nested("restore", a.restore);
    r.list("layers", a.layers);
    r.list("heals", a.heals);
    r.number("vignette", a.vignette);
    r.number("vignetteMidpoint", a.vignetteMidpoint);
    r.number("grain", a.grain);
    // Keeps the turns within 0..3 by taking the lowest two bits: 5 becomes 1. The cast to unsigned
    // makes negative turns wrap the right way, so -1 becomes 3, where a plain % 4 would leave -1.
    if (auto turns = json::find<std::int64_t>(j, "quarterTurns"))
        a.quarterTurns = static_cast<std::int64_t>(static_cast<std::uint64_t>(*turns) & 3u);
    r.flag("flipHorizontal", a.flipHorizontal);
    r.number("perspectiveVertical", a.perspectiveVertical);
    r.number("perspectiveHorizontal", a.perspectiveHorizontal);
    r.number("rotation", a.rotation);
    // Without a readable crop the field stays empty, and the photo falls back to the default
    // rectangle of the aspect read next.
    r.optionalNested("crop", a.crop);
    r.enumeration("cropAspect", a.cropAspect);
    r.enumeration("profile", a.profile);
    r.nested("people", a.people);
    r.nested("background", a.background);
    // The style has no default value to keep, so it is set only when a style was found and
    // otherwise stays absent.
    if (auto s = recipejson::findEnum<PhotoStyle>(j, "style")) a.style = *s;
    r.number("styleStrength", a.styleStrength);
    r.optionalText("expertNote", a.expertNote);
    // AppliedPreset::fromJson is strict, so a damaged record costs the recipe its preset entry,
    // while the settings around it are still read.
    r.optionalNested("preset", a.preset);
    r.optionalNested("backdrop", a.backdrop);
    r.nested("lens", a.lens);
    // Has to come after the lists are read, since it judges their final length.
    repairMixer(a.mixHue);
    repairMixer(a.mixSaturation);
    repairMixer(a.mixLuminance);
    return a;
}

// Text that is not JSON and JSON that is not an object both give nullopt, which withoutPreset
// relies on to keep the current settings when its stored recipe cannot be read.
std::optional<Adjustments> Adjustments::fromJsonText(std::string_view text) {
    // The parser gets its own copy of the text, so the view has to stay valid only for this call.
    auto j = json::parse(std::string(text));
    if (!j) return std::nullopt;
    return fromJson(*j);
}

}  // namespace qf

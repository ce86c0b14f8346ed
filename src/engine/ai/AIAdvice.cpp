/*
 * Reads a model's JSON reply into an AIAdvice and builds the schemas that describe such a reply.
 * fromJson() passes the fields through small typed readers that fall back on a default, so one bad
 * value does not lose the rest. buildSchema() makes the base schema, and the two variants are
 * copies of it altered by walk(). The key names are written out in both halves and have to agree,
 * or a value that was asked for is not read.
 */
#include "engine/ai/AIAdvice.h"

#include <algorithm>
#include <cmath>

#include "recipe/PhotoStyle.h"

namespace qf {

namespace {

using json::Json;

// An absent key and a value of another type both give an empty string; a number is not turned into
// text.
QString text(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// A number clamped to its range; 0 when absent, not a number or not finite.
double number(const Json& object, const char* key, double lo, double hi) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // Tested before the clamp, because std::clamp would let a NaN through. For exposure, held to
    // -2..2, a reply of 3.5 becomes 2, while the string "1.5" has already given 0.
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, lo, hi);
}

QStringList issuesOf(const Json& object) {
    const auto it = object.find("issues");
    if (it == object.end() || !it->is_array()) return {};
    QStringList out;
    for (const Json& e : *it) {
        // One entry that is not text discards the whole list, unlike mixerOf(), which keeps the
        // rows before a bad one.
        if (!e.is_string()) return {};
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

std::vector<AIAdvice::MixItem> mixerOf(const Json& object) {
    const auto it = object.find("mixer");
    if (it == object.end() || !it->is_array()) return {};
    std::vector<AIAdvice::MixItem> rows;
    for (const Json& row : *it) {
        if (!row.is_object()) break;  // the rows before it stand
        // A row without a usable band is kept with an empty name, and its missing sliders are 0.
        // The number of rows is not limited here; the limit of four stands only in the schema.
        rows.push_back({text(row, "band"), number(row, "hue", -60, 60), number(row, "saturation", -60, 60),
                        number(row, "luminance", -60, 60)});
    }
    return rows;
}

// Hues are clamped, not wrapped round: 370 becomes 360, not 10.
AIAdvice::Toning toningOf(const Json& object) {
    const auto it = object.find("toning");
    if (it == object.end() || !it->is_object()) return {};
    return {number(*it, "shadows_hue", 0, 360), number(*it, "shadows_saturation", 0, 40),
            number(*it, "highlights_hue", 0, 360), number(*it, "highlights_saturation", 0, 40)};
}

Json typed(const char* type) { return Json{{"type", type}}; }

Json buildSchema() {
    Json bandNames = Json::array();
    // Taken from bands() rather than written out again, so the names offered to the model follow
    // that list.
    for (const QString& band : AIAdvisor::bands()) bandNames.push_back(band.toStdString());
    Json styleNames = Json::array();
    for (std::string_view raw : EnumText<PhotoStyle>::raw) styleNames.push_back(std::string(raw));

    Json mixRow = typed("object");
    mixRow["properties"] = {{"band", {{"type", "string"}, {"enum", bandNames}}},
                            {"hue", typed("number")},
                            {"saturation", typed("number")},
                            {"luminance", typed("number")}};
    mixRow["required"] = {"band", "hue", "saturation", "luminance"};

    Json toning = typed("object");
    toning["properties"] = {{"shadows_hue", typed("number")},
                            {"shadows_saturation", typed("number")},
                            {"highlights_hue", typed("number")},
                            {"highlights_saturation", typed("number")}};
    toning["required"] = {"shadows_hue", "shadows_saturation", "highlights_hue", "highlights_saturation"};

    Json props = Json::object();
    for (const char* key : {"scene", "subject", "lighting", "color_cast"}) props[key] = typed("string");
    props["keep_mood"] = typed("boolean");
    props["issues"] = {{"type", "array"}, {"items", typed("string")}, {"maxItems", 4}};
    for (const char* key : {"warmth", "tint_bias", "exposure", "contrast", "highlights", "shadows", "whites",
                            "blacks", "clarity", "dehaze", "vibrance", "saturation"})
        props[key] = typed("number");
    props["mixer"] = {{"type", "array"}, {"items", mixRow}, {"maxItems", 4}};
    props["toning"] = toning;
    props["explanation"] = typed("string");
    props["style"] = {{"type", "string"}, {"enum", styleNames}};

    Json root = typed("object");
    Json required = Json::array();
    // Collected from the finished properties, so a property added above becomes required by
    // itself. This has to run before props is moved from below.
    for (const auto& [key, value] : props.items()) required.push_back(key);
    root["properties"] = std::move(props);
    root["required"] = std::move(required);
    return root;
}

// Visits a node, the values under its "properties" and the node under its "items".
template <typename Change>
void walk(Json& node, const Change& change) {
    // The node is changed before its children are visited. The map under "properties" is not
    // itself passed to change, only the values in it; a mixer row is reached from the root through
    // "properties", "mixer" and "items".
    change(node);
    if (const auto it = node.find("properties"); it != node.end() && it->is_object())
        for (auto& [key, value] : it->items()) walk(value, change);
    if (const auto it = node.find("items"); it != node.end()) walk(*it, change);
}

}  // namespace

std::optional<AIAdvice> AIAdvice::fromJson(const Json& j) {
    // Only a value that is not an object is refused; an empty object gives an advice with all its
    // defaults.
    if (!j.is_object()) return std::nullopt;
    AIAdvice a;
    a.scene = text(j, "scene");
    a.subject = text(j, "subject");
    a.lighting = text(j, "lighting");
    a.colorCast = text(j, "color_cast");
    if (const auto it = j.find("keep_mood"); it != j.end() && it->is_boolean()) a.keepMood = it->get<bool>();
    a.issues = issuesOf(j);
    // The schema gives these numbers a type but no limits, so the ranges are enforced here. Each
    // range contains 0, the value for a missing number, and several are lopsided, such as
    // highlights from -100 to 50.
    a.warmth = number(j, "warmth", -50, 50);
    a.tintBias = number(j, "tint_bias", -30, 30);
    a.exposure = number(j, "exposure", -2, 2);
    a.contrast = number(j, "contrast", -50, 60);
    a.highlights = number(j, "highlights", -100, 50);
    a.shadows = number(j, "shadows", -50, 100);
    a.whites = number(j, "whites", -60, 60);
    a.blacks = number(j, "blacks", -60, 60);
    a.clarity = number(j, "clarity", -40, 50);
    a.dehaze = number(j, "dehaze", -30, 50);
    a.vibrance = number(j, "vibrance", -50, 60);
    a.saturation = number(j, "saturation", -50, 40);
    a.mixer = mixerOf(j);
    a.toning = toningOf(j);
    a.explanation = text(j, "explanation");
    // Kept as the reply wrote it, without a check against the style names in the schema.
    a.style = text(j, "style");
    return a;
}

namespace AIAdvisor {

const QStringList& bands() { return AutoAdjust::adviceBands(); }

const Json& schema() {
    static const Json s = buildSchema();
    return s;
}

const Json& strictSchema() {
    static const Json s = [] {
        // A copy, so the edits leave the shared base schema as it was.
        Json doc = schema();
        walk(doc, [](Json& node) {
            node.erase("maxItems");
            // A node without a "type" yields null, which does not equal "object". The nodes closed
            // here are the root, the toning object and the mixer row.
            if (node.value("type", Json()) == "object") node["additionalProperties"] = false;
        });
        return doc;
    }();
    return s;
}

const Json& shortTextSchema() {
    static const Json s = [] {
        Json doc = schema();
        walk(doc, [](Json& node) {
            // Band and style are skipped, as their enum already bounds them; the entries of
            // "issues" are limited too, since walk() goes into "items".
            if (node.value("type", Json()) == "string" && !node.contains("enum")) node["maxLength"] = 300;
        });
        return doc;
    }();
    return s;
}

}  // namespace AIAdvisor

}  // namespace qf

/*
 * Converts points, brush strokes and mask layers to and from JSON, and builds new layers with a
 * label and a starting shape. Conversion nests: a layer hands its strokes, and a stroke its
 * points, to their own toJson and fromJson. Reading gathers the values as optionals first and
 * builds the object once the required ones are all there, so a caller gets a complete record or
 * nothing.
 */
#include "recipe/MaskLayer.h"

#include "core/Localization.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

using json::Json;

Json NPoint::toJson() const { return Json{{"x", x}, {"y", y}}; }

std::optional<NPoint> NPoint::fromJson(const Json& j) {
    auto x = json::find<double>(j, "x");
    auto y = json::find<double>(j, "y");
    if (!x || !y) return std::nullopt;
    return NPoint{*x, *y};
}

Json BrushStroke::toJson() const {
    Json j{{"points", recipejson::writeList(points)}, {"radius", radius}, {"erase", erase}};
    // Written when there is an offset and left out otherwise, because a stroke without a source
    // has its own meaning.
    if (source) j["source"] = source->toJson();
    return j;
}

std::optional<BrushStroke> BrushStroke::fromJson(const Json& j) {
    auto points = recipejson::findList<NPoint>(j, "points");
    auto radius = json::find<double>(j, "radius");
    auto erase = json::find<bool>(j, "erase");
    std::optional<NPoint> source;
    // The flag is kept apart from source because an empty source is allowed, whereas a false flag
    // rejects the stroke.
    const bool sourceRead =
        recipejson::readOptionalKey(j, "source", [](const Json& v) { return NPoint::fromJson(v); }, source);
    if (!points || !radius || !erase || !sourceRead) return std::nullopt;
    return BrushStroke{std::move(*points), *radius, *erase, source};
}

QString label(MaskLayer::Kind kind) {
    switch (kind) {
    case MaskLayer::Kind::linear: return qfTr("Dải chuyển");
    case MaskLayer::Kind::radial: return qfTr("Vùng tròn");
    case MaskLayer::Kind::brush: return qfTr("Cọ vẽ");
    case MaskLayer::Kind::bright: return qfTr("Vùng sáng (áo lễ, tường trắng)");
    case MaskLayer::Kind::sky: return qfTr("Bầu trời");
    }
    return {};
}

MaskLayer MaskLayer::make(Kind kind) {
    MaskLayer layer;
    layer.id = QUuid::createUuid();
    layer.kind = kind;
    layer.name = label(kind);
    switch (kind) {
    case Kind::linear:
        // The ramp runs straight down the middle of the frame, so the effect is full near the top
        // edge and gone at half height.
        layer.a = {0.5, 0.05};
        layer.b = {0.5, 0.5};
        break;
    case Kind::radial:
        layer.a = {0.5, 0.5};
        // Semi-axes, not diameters: around the centre (0.5, 0.5) the ellipse spans x 0.25 to 0.75
        // and y 0.2 to 0.8.
        layer.size = {0.25, 0.3};
        break;
    // This kind starts with a visible change, 0.4 EV darker; the other kinds start with a neutral
    // edit.
    case Kind::bright: layer.edit.exposure = -0.4; break;
    case Kind::brush:
    case Kind::sky: break;
    }
    return layer;
}

Json MaskLayer::toJson() const {
    Json j{{"id", uuidText(id)},
           {"kind", std::string(rawValue(kind))},
           {"name", recipejson::text(name)},
           {"visible", visible},
           {"invert", invert},
           {"edit", edit.toJson()},
           {"a", a.toJson()},
           {"b", b.toJson()},
           {"size", size.toJson()},
           {"feather", feather},
           {"strokes", recipejson::writeList(strokes)},
           {"brightFrom", brightFrom}};
    if (followEdges) j["followEdges"] = *followEdges;
    return j;
}

std::optional<MaskLayer> MaskLayer::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    using recipejson::findNested;
    auto id = recipejson::findUuid(j, "id");
    auto kind = recipejson::findEnum<Kind>(j, "kind");
    auto name = recipejson::findText(j, "name");
    auto visible = json::find<bool>(j, "visible");
    auto invert = json::find<bool>(j, "invert");
    auto edit = findNested<LocalEdit>(j, "edit");
    auto a = findNested<NPoint>(j, "a"), b = findNested<NPoint>(j, "b"), size = findNested<NPoint>(j, "size");
    auto feather = json::find<double>(j, "feather");
    auto strokes = recipejson::findList<BrushStroke>(j, "strokes");
    auto brightFrom = json::find<double>(j, "brightFrom");
    std::optional<bool> followEdges;
    const bool followRead =
        recipejson::readOptionalKey(j, "followEdges", [](const Json& v) { return json::as<bool>(v); }, followEdges);
    // Must stay ahead of the assignments below, which dereference these optionals without another
    // check.
    if (!id || !kind || !name || !visible || !invert || !edit || !a || !b || !size || !feather || !strokes ||
        !brightFrom || !followRead)
        return std::nullopt;
    MaskLayer layer;
    layer.id = *id;
    layer.kind = *kind;
    layer.name = *name;
    layer.visible = *visible;
    layer.invert = *invert;
    layer.edit = *edit;
    layer.a = *a;
    layer.b = *b;
    layer.size = *size;
    layer.feather = *feather;
    layer.strokes = std::move(*strokes);
    layer.brightFrom = *brightFrom;
    layer.followEdges = followEdges;
    return layer;
}

}  // namespace qf

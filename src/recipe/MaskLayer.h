#pragma once
// The records of local, painted and positioned edits: a normalised point, a
// brush stroke and a local adjustment layer. They are stored inside the recipe,
// so their JSON form is strict: a missing required key or a value of the wrong
// type fails the whole object (the recipe then decides what that costs).
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "recipe/EnumText.h"
#include "recipe/Hasher.h"
#include "recipe/LocalEdit.h"

namespace qf {

// A position on the photo, 0..1 from the top left. Values outside 0..1 are kept.
struct NPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const NPoint&, const NPoint&) = default;
    void hashInto(Hasher& h) const { h.addAll(x, y); }
    json::Json toJson() const;
    static std::optional<NPoint> fromJson(const json::Json& j);
};

struct BrushStroke {
    QList<NPoint> points;  // painting order; one point is a single dab
    double radius = 0;     // fraction of the frame's long edge
    bool erase = false;    // layer strokes: remove painted area
    // Heal strokes only: the clone offset in fractions of width and height from
    // the destination (top-left frame). Absent: fill from the surroundings.
    std::optional<NPoint> source;

    friend bool operator==(const BrushStroke& a, const BrushStroke& b) {
        return sameList(a.points, b.points) && a.radius == b.radius && a.erase == b.erase && a.source == b.source;
    }
    void hashInto(Hasher& h) const { h.addAll(points, radius, erase, source); }
    json::Json toJson() const;
    static std::optional<BrushStroke> fromJson(const json::Json& j);
};

struct MaskLayer {
    enum class Kind { linear, radial, brush, bright, sky };

    // The name that marks the agents' painted region.
    static QString aiRegionName() { return QStringLiteral("Vùng AI"); }

    // A new layer of that kind, with a fresh id and the kind's label as name.
    static MaskLayer make(Kind kind);

    QUuid id;
    Kind kind = Kind::brush;
    QString name;
    bool visible = true;
    bool invert = false;
    LocalEdit edit;
    NPoint a{0.5, 0.15};      // linear: start (full effect); radial: centre
    NPoint b{0.5, 0.55};      // linear: end (no effect)
    NPoint size{0.25, 0.25};  // radial: semi-axes as fractions of width and height
    double feather = 0.5;     // radial and brush: edge softness, 0..1
    QList<BrushStroke> strokes;
    double brightFrom = 0.75;  // bright: perceptual brightness where the mask is full
    std::optional<bool> followEdges;

    friend bool operator==(const MaskLayer& l, const MaskLayer& r) {
        return l.id == r.id && l.kind == r.kind && l.name == r.name && l.visible == r.visible &&
               l.invert == r.invert && l.edit == r.edit && l.a == r.a && l.b == r.b && l.size == r.size &&
               l.feather == r.feather && sameList(l.strokes, r.strokes) && l.brightFrom == r.brightFrom &&
               l.followEdges == r.followEdges;
    }
    void hashInto(Hasher& h) const {
        h.addAll(id, kind, name, visible, invert, edit, a, b, size, feather, strokes, brightFrom, followEdges);
    }
    json::Json toJson() const;
    static std::optional<MaskLayer> fromJson(const json::Json& j);
};

template <>
struct EnumText<MaskLayer::Kind> {
    static constexpr std::array<std::string_view, 5> raw{"linear", "radial", "brush", "bright", "sky"};
};

QString label(MaskLayer::Kind kind);

}  // namespace qf

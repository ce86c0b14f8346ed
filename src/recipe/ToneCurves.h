#pragma once
// Tone curves: four lists of control points (master, red, green, blue). Points
// are kept as stored, neither sorted nor clamped; the sampled curve interprets
// them. The JSON form reads strictly as a whole.
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "recipe/EnumText.h"
#include "recipe/Hasher.h"

namespace qf {

struct CurvePoint {
    double x = 0;  // input level, 0..1
    double y = 0;  // output level, 0..1

    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
    void hashInto(Hasher& h) const { h.addAll(x, y); }
    json::Json toJson() const;
    static std::optional<CurvePoint> fromJson(const json::Json& j);
};

enum class CurveChannel { master, red, green, blue };

template <>
struct EnumText<CurveChannel> {
    static constexpr std::array<std::string_view, 4> raw{"master", "red", "green", "blue"};
};

// "RGB" for master (shown as is), else the localised colour name.
QString label(CurveChannel channel);

struct ToneCurves {
    // The identity curve [(0, 0), (1, 1)].
    static QList<CurvePoint> identity();

    QList<CurvePoint> master = identity();
    QList<CurvePoint> red = identity();
    QList<CurvePoint> green = identity();
    QList<CurvePoint> blue = identity();

    QList<CurvePoint>& operator[](CurveChannel channel);
    const QList<CurvePoint>& operator[](CurveChannel channel) const;

    friend bool operator==(const ToneCurves& a, const ToneCurves& b) {
        return sameList(a.master, b.master) && sameList(a.red, b.red) && sameList(a.green, b.green) &&
               sameList(a.blue, b.blue);
    }
    void hashInto(Hasher& h) const { h.addAll(master, red, green, blue); }
    json::Json toJson() const;
    // Strict: all four keys, each an array of points with numeric x and y.
    static std::optional<ToneCurves> fromJson(const json::Json& j);
};

}  // namespace qf

/*
 * Converts the curves to and from JSON and maps each channel to its label and point list. Writing
 * spells out the four keys, while reading takes them from the channel names in EnumText, so
 * renaming a channel means changing both or saved curves stop reading.
 */
#include "recipe/ToneCurves.h"

#include "core/Localization.h"
#include "recipe/RecipeJson.h"

namespace qf {

using json::Json;

Json CurvePoint::toJson() const { return Json{{"x", x}, {"y", y}}; }

std::optional<CurvePoint> CurvePoint::fromJson(const Json& j) {
    auto x = json::find<double>(j, "x");
    auto y = json::find<double>(j, "y");
    if (!x || !y) return std::nullopt;
    return CurvePoint{*x, *y};
}

QString label(CurveChannel channel) {
    switch (channel) {
    case CurveChannel::master: return QStringLiteral("RGB");
    case CurveChannel::red: return qfTr("Đỏ");
    case CurveChannel::green: return qfTr("Lục");
    case CurveChannel::blue: return qfTr("Lam");
    }
    return {};
}

QList<CurvePoint> ToneCurves::identity() {
    // QList is implicitly shared, so the four default curves are cheap copies of this line until
    // one is edited.
    static const QList<CurvePoint> line{{0, 0}, {1, 1}};
    return line;
}

QList<CurvePoint>& ToneCurves::operator[](CurveChannel channel) {
    switch (channel) {
    case CurveChannel::red: return red;
    case CurveChannel::green: return green;
    case CurveChannel::blue: return blue;
    // Master shares the final return, so even a value outside the enum yields a valid reference.
    case CurveChannel::master: break;
    }
    return master;
}

const QList<CurvePoint>& ToneCurves::operator[](CurveChannel channel) const {
    // The cast only reuses the switch above; nothing is written.
    return const_cast<ToneCurves&>(*this)[channel];
}

Json ToneCurves::toJson() const {
    using recipejson::writeList;
    return Json{{"master", writeList(master)}, {"red", writeList(red)}, {"green", writeList(green)},
                {"blue", writeList(blue)}};
}

std::optional<ToneCurves> ToneCurves::fromJson(const Json& j) {
    ToneCurves out;
    for (CurveChannel c : allCases<CurveChannel>()) {
        // The names are whole string literals, so data() is null-terminated and works as a key.
        const Json* list = json::child(j, rawValue(c).data());
        if (!list) return std::nullopt;
        auto points = recipejson::readList<CurvePoint>(*list);
        if (!points) return std::nullopt;
        out[c] = std::move(*points);
    }
    return out;
}

}  // namespace qf

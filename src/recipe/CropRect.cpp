/*
 * Stores a crop rectangle as JSON and reads it back, and turns a crop ratio choice into a label
 * and a number. The reader either returns a complete rectangle or nothing, unlike the settings
 * that fall back key by key. The label and ratio switches each list every aspect, so a new one
 * needs a case in both.
 */
#include "recipe/CropRect.h"

#include "core/Localization.h"

namespace qf {

json::Json CropRect::toJson() const { return json::Json{{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

std::optional<CropRect> CropRect::fromJson(const json::Json& j) {
    auto x = json::find<double>(j, "x");
    auto y = json::find<double>(j, "y");
    auto w = json::find<double>(j, "w");
    auto h = json::find<double>(j, "h");
    // Tests whether each value was found, not whether it is zero, so x = 0 is accepted. Ranges are
    // not checked: a negative or oversized rectangle is returned as read.
    if (!x || !y || !w || !h) return std::nullopt;
    return CropRect{*x, *y, *w, *h};
}

QString label(CropAspect aspect) {
    switch (aspect) {
    case CropAspect::free: return qfTr("Tự do");
    case CropAspect::original: return qfTr("Như ảnh gốc");
    case CropAspect::square: return QStringLiteral("1 : 1");
    case CropAspect::r4x5: return qfTr("4 : 5 (dọc)");
    case CropAspect::r5x4: return QStringLiteral("5 : 4");
    case CropAspect::r2x3: return qfTr("2 : 3 (dọc)");
    case CropAspect::r3x2: return QStringLiteral("3 : 2");
    case CropAspect::r3x4: return qfTr("3 : 4 (dọc)");
    case CropAspect::r4x3: return QStringLiteral("4 : 3");
    case CropAspect::r9x16: return qfTr("9 : 16 (dọc)");
    case CropAspect::r16x9: return QStringLiteral("16 : 9");
    }
    return {};
}

std::optional<double> ratio(CropAspect aspect, double original) {
    switch (aspect) {
    case CropAspect::free: return std::nullopt;
    // Passed through unchanged, so the caller must give width divided by height, 1.5 for a 3000 ×
    // 2000 photo.
    case CropAspect::original: return original;
    case CropAspect::square: return 1.0;
    // Width over height: 4 / 5 = 0.8. Portrait ratios are below 1 and landscape ones above it.
    case CropAspect::r4x5: return 0.8;
    case CropAspect::r5x4: return 1.25;
    case CropAspect::r2x3: return 2.0 / 3.0;
    case CropAspect::r3x2: return 1.5;
    case CropAspect::r3x4: return 0.75;
    case CropAspect::r4x3: return 4.0 / 3.0;
    case CropAspect::r9x16: return 0.5625;
    case CropAspect::r16x9: return 16.0 / 9.0;
    }
    return std::nullopt;
}

}  // namespace qf

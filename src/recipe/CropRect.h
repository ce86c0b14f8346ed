#pragma once
// The crop rectangle (fractions of the frame laid out by the geometry step,
// origin at the top left) and the crop ratio the user chose.
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "recipe/EnumText.h"
#include "recipe/Hasher.h"

namespace qf {

struct CropRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    friend bool operator==(const CropRect&, const CropRect&) = default;
    void hashInto(Hasher& hasher) const { hasher.addAll(x, y, w, h); }
    json::Json toJson() const;
    // Strict: all four keys as numbers.
    static std::optional<CropRect> fromJson(const json::Json& j);
};

enum class CropAspect { free, original, square, r4x5, r5x4, r2x3, r3x2, r3x4, r4x3, r9x16, r16x9 };

template <>
struct EnumText<CropAspect> {
    static constexpr std::array<std::string_view, 11> raw{"free", "original", "square", "r4x5",  "r5x4", "r2x3",
                                                          "r3x2", "r3x4",     "r4x3",   "r9x16", "r16x9"};
};

QString label(CropAspect aspect);
// Width / height: nothing for free, `original` (the photo's own) for original,
// else the fixed ratio.
std::optional<double> ratio(CropAspect aspect, double original);

}  // namespace qf

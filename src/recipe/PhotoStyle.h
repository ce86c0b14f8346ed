#pragma once
// The nine built-in looks: fixed slider offsets, grading colours, mixer offsets
// and one master tone curve, all scaled by a strength, plus for some looks a
// warming of the white balance.
#include <QString>

#include <array>
#include <functional>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

struct Adjustments;

enum class PhotoStyle { natural, bright, vivid, warm, solemn, cinematic, film, pastel, mono };

template <>
struct EnumText<PhotoStyle> {
    static constexpr std::array<std::string_view, 9> raw{"natural",   "bright", "vivid",  "warm", "solemn",
                                                         "cinematic", "film",   "pastel", "mono"};
};

// Display name in the interface language; "Pastel" is never translated.
QString name(PhotoStyle style);
// One-line description in the interface language.
QString blurb(PhotoStyle style);

// Makes the white balance of a recipe warmer by an amount (see
// Adjustments::addWarmth for the rule the callers bind).
using WarmthFn = std::function<void(Adjustments&, double amount)>;

// Writes the look into `to`, scaled by `strength` (1 = full look). Only the
// fields the look names change; `style` and `styleStrength` are left to the
// caller. A look that warms calls `warm` with amount k × strength.
void apply(PhotoStyle style, Adjustments& to, double strength, const WarmthFn& warm);

}  // namespace qf

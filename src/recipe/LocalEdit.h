#pragma once
// Eight local slider values, applied through a mask layer or the people and
// background masks. JSON reads tolerantly (missing or bad keys read as 0).
#include <optional>

#include "core/Json.h"
#include "recipe/Hasher.h"

namespace qf {

struct LocalEdit {
    double exposure = 0;  // EV
    double contrast = 0;
    double temperature = 0;
    double saturation = 0;
    double clarity = 0;
    double highlights = 0;
    double shadows = 0;
    double tint = 0;

    // All eight exactly 0 (-0 counts as 0, NaN does not).
    bool isNeutral() const { return *this == LocalEdit{}; }

    friend bool operator==(const LocalEdit&, const LocalEdit&) = default;
    void hashInto(Hasher& h) const {
        h.addAll(exposure, contrast, temperature, saturation, clarity, highlights, shadows, tint);
    }
    json::Json toJson() const;
    static std::optional<LocalEdit> fromJson(const json::Json& j);
};

}  // namespace qf

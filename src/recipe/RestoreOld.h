#pragma once
// How one scanned old print is restored. Strengths are on 0..100 (the engine
// divides by 100; 0 or less switches an effect off); markSize only scales the
// mark radius. JSON reads key by key; only a non-object fails.
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "recipe/EnumText.h"
#include "recipe/Hasher.h"

namespace qf {

struct RestoreOld {
    enum class Tone { colour, grey, sepia };

    double amount = 0;     // colour recovery
    double scratches = 0;  // scratch and dust removal
    double markSize = 30;  // largest mark removed; read only when scratches > 0
    bool protectDetail = true;
    double yellow = 0;     // yellow cast removal (tone colour only)
    double contrast = 0;
    double grain = 0;
    double sharpen = 0;
    double faces = 0;
    Tone tone = Tone::colour;

    // Nothing to render: every strength exactly 0 and tone colour. markSize and
    // protectDetail are not looked at.
    bool isNeutral() const;

    friend bool operator==(const RestoreOld&, const RestoreOld&) = default;
    void hashInto(Hasher& h) const {
        h.addAll(amount, scratches, markSize, protectDetail, yellow, contrast, grain, sharpen, faces, tone);
    }
    json::Json toJson() const;
    static std::optional<RestoreOld> fromJson(const json::Json& j);
};

template <>
struct EnumText<RestoreOld::Tone> {
    static constexpr std::array<std::string_view, 3> raw{"colour", "grey", "sepia"};
};

}  // namespace qf

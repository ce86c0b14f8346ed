#pragma once
// The quick face fixes, each a strength on 0..100 (nothing clamps them here).
// JSON reads key by key (a bad key reads as 0); only a non-object fails.
#include <optional>

#include "core/Json.h"
#include "recipe/Hasher.h"

namespace qf {

struct FaceRetouch {
    double blemishes = 0;
    double eyes = 0;
    double underEyes = 0;
    double teeth = 0;

    friend bool operator==(const FaceRetouch&, const FaceRetouch&) = default;
    void hashInto(Hasher& h) const { h.addAll(blemishes, eyes, underEyes, teeth); }
    json::Json toJson() const;
    static std::optional<FaceRetouch> fromJson(const json::Json& j);
};

}  // namespace qf

#pragma once
// Background replacement settings: what counts as the subject, the new
// background, and how the subject is placed on it. JSON reads key by key from
// the initial values; only a non-object fails.
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "recipe/EnumText.h"
#include "recipe/Hasher.h"

namespace qf {

struct Backdrop {
    enum class Subject { objects, people };
    enum class Kind { transparent, color, blur, image };

    bool on = true;
    Subject subject = Subject::objects;
    Kind kind = Kind::transparent;
    double red = 1.0;  // solid colour, 0..1
    double green = 1.0;
    double blue = 1.0;
    double blur = 40;  // percent, kinds blur and image
    std::optional<QString> imagePath;
    QList<std::int64_t> toggled;  // instance indexes whose automatic keep decision is flipped
    QList<std::int64_t> whole;    // person instances kept whole (untrimmed)
    double edge = -10;            // signed percent: grow or shrink the subject mask
    double feather = 25;          // percent
    double offsetX = 0;           // fraction of the width, positive moves right
    double offsetY = 0;           // fraction of the height, positive moves UP
    double scale = 1.0;
    bool flip = false;
    double shadow = 0;              // percent
    double backgroundExposure = 0;  // EV

    // Whether instance `index` belongs to the subject: the automatic choice
    // (everything for objects, persons only for people) flipped by `toggled`.
    bool keeps(std::int64_t index, bool isPerson) const;

    friend bool operator==(const Backdrop& a, const Backdrop& b);
    void hashInto(Hasher& h) const;
    json::Json toJson() const;
    static std::optional<Backdrop> fromJson(const json::Json& j);
};

template <>
struct EnumText<Backdrop::Subject> {
    static constexpr std::array<std::string_view, 2> raw{"objects", "people"};
};
template <>
struct EnumText<Backdrop::Kind> {
    static constexpr std::array<std::string_view, 4> raw{"transparent", "color", "blur", "image"};
};

QString label(Backdrop::Subject subject);
QString label(Backdrop::Kind kind);

}  // namespace qf

/*
 * Decides which detected instances belong to the kept subject, and gives the backdrop settings
 * their equality, hash, JSON form and user-visible labels. Equality and hash cover the same
 * fields, so equal backdrops hash alike. The JSON writer and reader use the same keys, and the
 * enumerations travel as their raw texts. A new field has to be added to all four functions, since
 * none of them picks it up by itself.
 */
#include "recipe/Backdrop.h"

#include "core/Localization.h"
#include "recipe/RecipeJson.h"

namespace qf {

bool Backdrop::keeps(std::int64_t index, bool isPerson) const {
    const bool automatic = subject == Subject::objects || isPerson;
    // The inequality acts as exclusive or: a listed index reverses the automatic choice. With
    // people as the subject, a non-person at index 3 is dropped (false != false), but kept once 3
    // is in the list (false != true); a person at 3 is then dropped.
    return automatic != toggled.contains(index);
}

bool operator==(const Backdrop& a, const Backdrop& b) {
    // Written out by hand because a defaulted comparison would compare the two lists with QList's
    // own operator. A NaN in any number makes a backdrop unequal even to itself.
    return a.on == b.on && a.subject == b.subject && a.kind == b.kind && a.red == b.red && a.green == b.green &&
           a.blue == b.blue && a.blur == b.blur && a.imagePath == b.imagePath && sameList(a.toggled, b.toggled) &&
           sameList(a.whole, b.whole) && a.edge == b.edge && a.feather == b.feather && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.scale == b.scale && a.flip == b.flip && a.shadow == b.shadow &&
           a.backgroundExposure == b.backgroundExposure;
}

void Backdrop::hashInto(Hasher& h) const {
    // The order is part of the hash, since each value is mixed into the state left by the one
    // before. A field that equality ignored must not be fed here.
    h.addAll(on, subject, kind, red, green, blue, blur, imagePath, toggled, whole, edge, feather, offsetX, offsetY,
             scale, flip, shadow, backgroundExposure);
}

json::Json Backdrop::toJson() const {
    json::Json j{{"on", on},
                 {"subject", std::string(rawValue(subject))},
                 {"kind", std::string(rawValue(kind))},
                 {"red", red},
                 {"green", green},
                 {"blue", blue},
                 {"blur", blur},
                 {"toggled", recipejson::writeValues(toggled)},
                 {"whole", recipejson::writeValues(whole)},
                 {"edge", edge},
                 {"feather", feather},
                 {"offsetX", offsetX},
                 {"offsetY", offsetY},
                 {"scale", scale},
                 {"flip", flip},
                 {"shadow", shadow},
                 {"backgroundExposure", backgroundExposure}};
    // With no image path the key is left out altogether, not written as null.
    if (imagePath) j["imagePath"] = recipejson::text(*imagePath);
    return j;
}

std::optional<Backdrop> Backdrop::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    // Starts from the member initialisers, so a key that is absent leaves its default, such as 25
    // for feather. Numbers are not clamped here.
    Backdrop d;
    recipejson::FieldReader r(j);
    r.flag("on", d.on);
    r.enumeration("subject", d.subject);
    r.enumeration("kind", d.kind);
    r.number("red", d.red);
    r.number("green", d.green);
    r.number("blue", d.blue);
    r.number("blur", d.blur);
    r.optionalText("imagePath", d.imagePath);
    r.values("toggled", d.toggled);
    r.values("whole", d.whole);
    r.number("edge", d.edge);
    r.number("feather", d.feather);
    r.number("offsetX", d.offsetX);
    r.number("offsetY", d.offsetY);
    r.number("scale", d.scale);
    r.flag("flip", d.flip);
    r.number("shadow", d.shadow);
    r.number("backgroundExposure", d.backgroundExposure);
    return d;
}

QString label(Backdrop::Subject subject) {
    return subject == Backdrop::Subject::people ? qfTr("Chỉ người") : qfTr("Mọi vật nổi bật");
}

QString label(Backdrop::Kind kind) {
    switch (kind) {
    case Backdrop::Kind::transparent: return qfTr("Trong suốt");
    case Backdrop::Kind::color: return qfTr("Một màu");
    case Backdrop::Kind::blur: return qfTr("Nền cũ làm mờ");
    case Backdrop::Kind::image: return qfTr("Ảnh khác");
    }
    // Reached only by a value outside the enumerators; the result is then a null string. Without a
    // default case, the compiler can warn when a new kind has no label.
    return {};
}

}  // namespace qf

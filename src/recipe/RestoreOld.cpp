/*
 * Turns the old-print settings into JSON and back, and tells whether they ask for any work.
 * Writing and reading rely on the same key names, so a key changed on one side alone would no
 * longer be read back.
 */
#include "recipe/RestoreOld.h"

#include "recipe/RecipeJson.h"

namespace qf {

bool RestoreOld::isNeutral() const {
    return amount == 0 && scratches == 0 && yellow == 0 && contrast == 0 && grain == 0 && sharpen == 0 &&
           faces == 0 && tone == Tone::colour;
}

json::Json RestoreOld::toJson() const {
    return json::Json{{"amount", amount},   {"scratches", scratches}, {"markSize", markSize},
                      {"protectDetail", protectDetail}, {"yellow", yellow}, {"contrast", contrast},
                      {"grain", grain},     {"sharpen", sharpen},     {"faces", faces},
                      {"tone", std::string(rawValue(tone))}};
}

std::optional<RestoreOld> RestoreOld::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    // Starts from the defaults, so a field the reader leaves untouched keeps its own: markSize 30,
    // protectDetail true, the strengths 0.
    RestoreOld o;
    recipejson::FieldReader r(j);
    r.number("amount", o.amount);
    r.number("scratches", o.scratches);
    r.number("markSize", o.markSize);
    r.flag("protectDetail", o.protectDetail);
    r.number("yellow", o.yellow);
    r.number("contrast", o.contrast);
    r.number("grain", o.grain);
    r.number("sharpen", o.sharpen);
    r.number("faces", o.faces);
    r.enumeration("tone", o.tone);
    return o;
}

}  // namespace qf

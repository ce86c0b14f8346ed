/*
 * Stores the portrait settings and their parts as JSON, and answers from the slider values which
 * kinds of work they call for. The needs and edited queries read the settings without changing
 * them, so they can be asked in any order. Reading is tolerant for the large records, which start
 * from their defaults and take what the reader finds, but a clothes recolour or eye swap without
 * its position is refused. automatic goes the other way and derives a preset from the size of a
 * face.
 */
#include "recipe/Portrait.h"

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

using json::Json;
using recipejson::FieldReader;

// ---- Recolor

Json Recolor::toJson() const { return Json{{"hue", hue}, {"amount", amount}, {"lightness", lightness}}; }

std::optional<Recolor> Recolor::fromJson(const Json& j) {
    auto hue = json::find<double>(j, "hue");
    auto amount = json::find<double>(j, "amount");
    auto lightness = json::find<double>(j, "lightness");
    // Stricter than the records that contain it: one missing number refuses the whole colour, so a
    // hue is not paired with an amount it was not stored with.
    if (!hue || !amount || !lightness) return std::nullopt;
    return Recolor{*hue, *amount, *lightness};
}

// ---- ClothesRecolor

namespace {

// An id that is present and readable, else a new one.
QUuid readId(const Json& j) {
    // Stored data without a usable id still loads, but it then gets a different id at each read
    // until it is saved again.
    if (auto id = recipejson::findUuid(j, "id")) return *id;
    return QUuid::createUuid();
}

}  // namespace

const QList<LiturgicalColour>& ClothesRecolor::liturgical() {
    // Names are looked up once, when the table is first used.
    static const QList<LiturgicalColour> rows{
        {qfTr("Xanh lá – Mùa Thường niên"), 135, -30, 0.09},
        {qfTr("Tím – Mùa Vọng, Mùa Chay"), 280, -35, 0.06},
        {qfTr("Trắng – lễ trọng, Giáng Sinh, Phục Sinh"), 45, -100, 0.72},
        {qfTr("Đỏ – Thánh Thần, tử đạo, Lễ Lá"), 355, -10, 0.09},
        {qfTr("Hồng – Chúa Nhật III Mùa Vọng, IV Mùa Chay"), 345, -55, 0.32},
        {qfTr("Vàng – lễ trọng"), 43, -25, 0.38},
    };
    return rows;
}

// Takes hue, saturation and tone from the row and clears the lightness shift, so a leftover from
// an earlier colour does not alter the chosen one.
void ClothesRecolor::applyLiturgical(const LiturgicalColour& row) {
    color.hue = row.hue;
    saturation = row.saturation;
    tone = row.tone;
    color.lightness = 0;
    // An amount of 0 would leave the choice without effect, so it becomes 100; an amount already
    // set, say 60, is kept.
    if (color.amount == 0) color.amount = 100;
}

Json ClothesRecolor::toJson() const {
    Json j{{"id", uuidText(id)},
           {"point", point.toJson()},
           {"color", color.toJson()},
           {"tolerance", tolerance},
           {"saturation", saturation},
           {"grow", grow},
           {"feather", feather},
           {"keepPattern", keepPattern},
           {"strokes", recipejson::writeList(strokes)}};
    // Left out when unset, so that no tone and a tone of 0 remain different after a reload.
    if (tone) j["tone"] = *tone;
    return j;
}

std::optional<ClothesRecolor> ClothesRecolor::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    // The point is the one required key. It is checked before anything else is read, and a
    // recolour without it is refused because there is no default place to put it.
    auto point = recipejson::findNested<NPoint>(j, "point");
    if (!point) return std::nullopt;
    ClothesRecolor c;
    c.id = readId(j);
    c.point = *point;
    // From here on no result is checked: a field the reader does not fill keeps the value of a new
    // ClothesRecolor.
    FieldReader r(j);
    r.nested("color", c.color);
    r.number("tolerance", c.tolerance);
    r.number("saturation", c.saturation);
    r.number("grow", c.grow);
    r.number("feather", c.feather);
    r.flag("keepPattern", c.keepPattern);
    r.list("strokes", c.strokes);
    r.optionalNumber("tone", c.tone);
    return c;
}

// ---- EyeSwap

Json EyeSwap::toJson() const {
    Json j{{"id", uuidText(id)}, {"face", face.toJson()}, {"skip", skip}, {"nudgeX", nudgeX}, {"nudgeY", nudgeY}};
    // The key is present only when a source is chosen; needsFaces depends on that difference.
    if (from) j["from"] = recipejson::text(*from);
    return j;
}

std::optional<EyeSwap> EyeSwap::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    // As with the point of a clothes recolour, the swap is meaningless without knowing which face
    // it belongs to, so a missing position refuses it.
    auto face = recipejson::findNested<NPoint>(j, "face");
    if (!face) return std::nullopt;
    EyeSwap e;
    e.id = readId(j);
    e.face = *face;
    FieldReader r(j);
    r.optionalText("from", e.from);
    r.flag("skip", e.skip);
    r.number("nudgeX", e.nudgeX);
    r.number("nudgeY", e.nudgeY);
    return e;
}

// ---- Portrait: what the settings need

namespace {
// For sliders that work in one direction: 0 and negative values count as off, and so does NaN,
// since it fails every comparison with >.
bool anyAbove0(std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v > 0; });
}
// For sliders that work both ways, where -20 is as much an edit as 20. NaN counts as set here,
// unlike in anyAbove0.
bool anyNot0(std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v != 0; });
}
}  // namespace

// True when some setting works on a face. The body sliders belly, slim, waist, shoulders, arms and
// legs are absent, so a body change alone does not ask for faces. An eye swap counts once it has a
// source; one without is ignored.
bool Portrait::needsFaces() const {
    return anyAbove0({smooth, wrinkles, freckles, melasma, shine, contour, enlargeEyes, eyeColor.amount, gaze, glare,
                      lensCast, whites, irisClarity, brows, lashes, lipColor.amount, blackHair, hairColor.amount,
                      greyCover, hairShine}) ||
           anyNot0({skinWarmth, skinSaturation, lipSaturation, nose, faceSlim, chin, forehead, mouthWidth, noseLength,
                    eyeDistance}) ||
           openEyesFrom.has_value() ||
           std::any_of(eyeSwaps.begin(), eyeSwaps.end(), [](const EyeSwap& s) { return s.from.has_value(); });
}

// Any one of four reasons is enough: skin edits extended to the body, hair edits, a restriction to
// chosen people, or a shape change that must leave the background alone.
bool Portrait::needsPeople() const {
    // bodySkin by itself asks for nothing; one of the listed skin sliders has to be in use as
    // well.
    if (bodySkin && (anyAbove0({smooth, freckles, melasma}) || anyNot0({skinWarmth, skinSaturation}))) return true;
    if (anyAbove0({blackHair, hairColor.amount, greyCover, hairShine})) return true;
    if (!only.isEmpty()) return true;
    // Goes by warpsShape, not needsWarp, so enlarging the eyes with protectBackground on does not
    // ask for people.
    return protectBackground && warpsShape();
}

// Covers every slider that moves pixels. It is wider than warpsShape by four: enlargeEyes, gaze,
// legs and eyeDistance.
bool Portrait::needsWarp() const {
    return anyAbove0({enlargeEyes, gaze, belly, slim, waist, arms, legs}) ||
           anyNot0({faceSlim, chin, forehead, mouthWidth, noseLength, eyeDistance, nose, shoulders});
}

// The warps for which protectBackground matters. A new shape slider belongs in needsWarp too, and
// here only if needsPeople should react to it.
bool Portrait::warpsShape() const {
    return anyAbove0({belly, slim, waist, arms}) ||
           anyNot0({faceSlim, chin, forehead, mouthWidth, noseLength, nose, shoulders});
}

// Differs from needsFaces in asking whether anything was touched, so brush strokes and keepNatural
// count too. For pores, 60 is the untouched value, so 0 counts as an edit.
bool Portrait::skinEdited() const {
    return anyNot0({smooth, wrinkles, freckles, melasma, shine, skinWarmth, skinSaturation, contour}) ||
           !skinBrush.isEmpty() || pores != 60 || keepNatural;
}

// Covers the lips as well as the eyes. Any entry in eyeSwaps counts here, even one without a
// source, which needsFaces would pass over.
bool Portrait::eyesEdited() const {
    return anyNot0({enlargeEyes, eyeBalance, gaze, glare, lensCast, whites, irisClarity, brows, lashes,
                    lipSaturation}) ||
           eyeColor.amount > 0 || lipColor.amount > 0 || openEyesFrom.has_value() || !eyeSwaps.isEmpty();
}

// Builds a preset whose strengths follow the share of the frame a face covers. For 0.04 the factor
// is 0.5, so smooth is 17.5 rounded to 18 and enlargeEyes is 4.
PortraitPreset Portrait::automatic(double faceShare) {
    // A face covering 8 % of the frame or more gets full strength; the small
    // faces of group photos get at least 40 %.
    double k = faceShare / 0.08;
    // The lower limit also catches a share of 0. A share of 0.01 gives 0.125, raised to 0.4, so
    // smooth becomes 14; a share of 0.2 gives 2.5, cut to 1.
    k = k <= 0.4 ? 0.4 : std::min(k, 1.0);
    PortraitPreset out;
    out.portrait.smooth = std::round(35 * k);
    out.portrait.wrinkles = std::round(30 * k);
    out.portrait.freckles = std::round(25 * k);
    out.portrait.melasma = std::round(20 * k);
    out.portrait.shine = std::round(30 * k);
    out.portrait.enlargeEyes = std::round(8 * k);
    out.portrait.whites = std::round(25 * k);
    // Just the second value follows the face size; the others, and skinEven below, are the same
    // for every face.
    out.retouch = FaceRetouch{50, std::round(30 * k), 40, 30};
    out.skinEven = 30;
    return out;
}

// ---- Portrait: equality, hashing, JSON

bool operator==(const Portrait& a, const Portrait& b) {
    // Numbers are compared exactly, with no tolerance. A new field has to be added here, in
    // hashInto, in toJson and in fromJson: left out here, two differing portraits would pass as
    // equal.
    return sameList(a.only, b.only) && a.smooth == b.smooth && a.wrinkles == b.wrinkles &&
           a.freckles == b.freckles && a.melasma == b.melasma && a.bodySkin == b.bodySkin && a.pores == b.pores &&
           a.shine == b.shine && a.skinWarmth == b.skinWarmth && a.skinSaturation == b.skinSaturation &&
           a.contour == b.contour && a.keepNatural == b.keepNatural && sameList(a.skinBrush, b.skinBrush) &&
           a.enlargeEyes == b.enlargeEyes && a.eyeBalance == b.eyeBalance && a.eyeColor == b.eyeColor &&
           a.gaze == b.gaze && a.glare == b.glare && a.lensCast == b.lensCast && a.whites == b.whites &&
           a.irisClarity == b.irisClarity && a.brows == b.brows && a.lashes == b.lashes &&
           a.lipColor == b.lipColor && a.lipSaturation == b.lipSaturation && a.openEyesFrom == b.openEyesFrom &&
           sameList(a.eyeSwaps, b.eyeSwaps) && a.eyeBlend == b.eyeBlend && a.eyeFeather == b.eyeFeather &&
           a.blackHair == b.blackHair && a.hairColor == b.hairColor && a.greyCover == b.greyCover &&
           a.hairShine == b.hairShine && sameList(a.hairBrush, b.hairBrush) && sameList(a.clothes, b.clothes) &&
           a.nose == b.nose && a.faceSlim == b.faceSlim && a.chin == b.chin && a.forehead == b.forehead &&
           a.mouthWidth == b.mouthWidth && a.noseLength == b.noseLength && a.eyeDistance == b.eyeDistance &&
           a.protectBackground == b.protectBackground && a.belly == b.belly && a.slim == b.slim &&
           a.waist == b.waist && a.shoulders == b.shoulders && a.arms == b.arms && a.legs == b.legs;
}

void Portrait::hashInto(Hasher& h) const {
    // Takes in the same fields as operator==. Hashing a field that equality ignores would give
    // equal portraits different hashes. The order is part of the result, so moving a field changes
    // the hash.
    h.addAll(only, smooth, wrinkles, freckles, melasma, bodySkin, pores, shine, skinWarmth, skinSaturation, contour,
             keepNatural, skinBrush);
    h.addAll(enlargeEyes, eyeBalance, eyeColor, gaze, glare, lensCast, whites, irisClarity, brows, lashes);
    h.addAll(lipColor, lipSaturation, openEyesFrom, eyeSwaps, eyeBlend, eyeFeather);
    h.addAll(blackHair, hairColor, greyCover, hairShine, hairBrush, clothes);
    h.addAll(nose, faceSlim, chin, forehead, mouthWidth, noseLength, eyeDistance, protectBackground);
    h.addAll(belly, slim, waist, shoulders, arms, legs);
}

Json Portrait::toJson() const {
    using recipejson::writeList;
    // Values are written even when they are at their defaults, so a stored portrait does not
    // change its look if a default changes later.
    Json j{{"only", writeList(only)},
           {"smooth", smooth},
           {"wrinkles", wrinkles},
           {"freckles", freckles},
           {"melasma", melasma},
           {"bodySkin", bodySkin},
           {"pores", pores},
           {"shine", shine},
           {"skinWarmth", skinWarmth},
           {"skinSaturation", skinSaturation},
           {"contour", contour},
           {"keepNatural", keepNatural},
           {"skinBrush", writeList(skinBrush)},
           {"enlargeEyes", enlargeEyes},
           {"eyeBalance", eyeBalance},
           {"eyeColor", eyeColor.toJson()},
           {"gaze", gaze},
           {"glare", glare},
           {"lensCast", lensCast},
           {"whites", whites},
           {"irisClarity", irisClarity},
           {"brows", brows},
           {"lashes", lashes},
           {"lipColor", lipColor.toJson()},
           {"lipSaturation", lipSaturation},
           {"eyeSwaps", writeList(eyeSwaps)},
           {"eyeBlend", eyeBlend},
           {"eyeFeather", eyeFeather},
           {"blackHair", blackHair},
           {"hairColor", hairColor.toJson()},
           {"greyCover", greyCover},
           {"hairShine", hairShine},
           {"hairBrush", writeList(hairBrush)},
           {"clothes", writeList(clothes)},
           {"nose", nose},
           {"faceSlim", faceSlim},
           {"chin", chin},
           {"forehead", forehead},
           {"mouthWidth", mouthWidth},
           {"noseLength", noseLength},
           {"eyeDistance", eyeDistance},
           {"protectBackground", protectBackground},
           {"belly", belly},
           {"slim", slim},
           {"waist", waist},
           {"shoulders", shoulders},
           {"arms", arms},
           {"legs", legs}};
    // Kept out of the list above because it is optional: without a chosen source the key is
    // absent, and fromJson leaves the field empty.
    if (openEyesFrom) j["openEyesFrom"] = recipejson::text(*openEyesFrom);
    return j;
}

std::optional<Portrait> Portrait::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    // Starts from the defaults, and nothing below can turn the record down, so a portrait saved
    // before a slider existed still loads with that slider at its default.
    Portrait p;
    FieldReader r(j);
    // The keys must match those in toJson letter for letter; a mismatch raises no error, and the
    // setting would simply fall back to its default on reload.
    r.list("only", p.only);
    r.number("smooth", p.smooth);
    r.number("wrinkles", p.wrinkles);
    r.number("freckles", p.freckles);
    r.number("melasma", p.melasma);
    r.flag("bodySkin", p.bodySkin);
    r.number("pores", p.pores);
    r.number("shine", p.shine);
    r.number("skinWarmth", p.skinWarmth);
    r.number("skinSaturation", p.skinSaturation);
    r.number("contour", p.contour);
    r.flag("keepNatural", p.keepNatural);
    r.list("skinBrush", p.skinBrush);
    r.number("enlargeEyes", p.enlargeEyes);
    r.number("eyeBalance", p.eyeBalance);
    // Colours go through Recolor::fromJson, which wants all three numbers, so an incomplete one is
    // not read in part.
    r.nested("eyeColor", p.eyeColor);
    r.number("gaze", p.gaze);
    r.number("glare", p.glare);
    r.number("lensCast", p.lensCast);
    r.number("whites", p.whites);
    r.number("irisClarity", p.irisClarity);
    r.number("brows", p.brows);
    r.number("lashes", p.lashes);
    r.nested("lipColor", p.lipColor);
    r.number("lipSaturation", p.lipSaturation);
    r.optionalText("openEyesFrom", p.openEyesFrom);
    r.list("eyeSwaps", p.eyeSwaps);
    r.number("eyeBlend", p.eyeBlend);
    r.number("eyeFeather", p.eyeFeather);
    r.number("blackHair", p.blackHair);
    r.nested("hairColor", p.hairColor);
    r.number("greyCover", p.greyCover);
    r.number("hairShine", p.hairShine);
    r.list("hairBrush", p.hairBrush);
    r.list("clothes", p.clothes);
    r.number("nose", p.nose);
    r.number("faceSlim", p.faceSlim);
    r.number("chin", p.chin);
    r.number("forehead", p.forehead);
    r.number("mouthWidth", p.mouthWidth);
    r.number("noseLength", p.noseLength);
    r.number("eyeDistance", p.eyeDistance);
    r.flag("protectBackground", p.protectBackground);
    r.number("belly", p.belly);
    r.number("slim", p.slim);
    r.number("waist", p.waist);
    r.number("shoulders", p.shoulders);
    r.number("arms", p.arms);
    r.number("legs", p.legs);
    return p;
}

}  // namespace qf

/*
 * Condenses a photo's statistics and capture settings into a comparable value, and turns that
 * value into display text and JSON. The constructor drops camera values that cannot be true of a
 * shot, and reading JSON passes shutter, aperture and kelvin through the same filter, so the text
 * helpers can divide by a stored shutter time. Absent optional fields are left out when writing
 * and come back as absent when reading. Groups are condensed field by field with the median helper
 * that also picks the face luma.
 */
#include "engine/presets/PresetReference.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Localization.h"

namespace qf {

namespace {

// A camera value that can be true of a shot: finite and above zero.
std::optional<double> positive(std::optional<double> v) {
    // NaN and infinity need the finite test, because an infinite value would pass the comparison
    // with zero.
    if (v && std::isfinite(*v) && *v > 0) return v;
    return std::nullopt;
}

// The digits of a text such as "ISO 400" as a number; 0 when there are none,
// when a digit is not an ASCII one, or when they do not fit.
std::int64_t isoFromText(const QString& text) {
    std::int64_t value = 0;
    bool any = false;
    for (const QChar c : text) {
        if (!c.isDigit()) continue;
        const char16_t u = c.unicode();
        if (u < '0' || u > '9') return 0;
        // Tests before multiplying, since signed overflow is undefined: with 922337203685477580
        // read so far, a further 7 still fits but an 8 returns 0.
        if (value > (std::numeric_limits<std::int64_t>::max() - (u - '0')) / 10) return 0;
        value = value * 10 + (u - '0');
        any = true;
    }
    return any ? value : 0;
}

// Takes a copy so that sorting leaves the caller's data alone. The list must not be empty. An even
// count gives the higher middle value: 1, 2, 3, 4 gives 3, so the result is a value that occurred,
// never an average.
template <typename T>
T upperMedian(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Missing, null and impossible numbers all read as absent; only a value that is not a number
// clears ok. It never sets ok to true, so several reads can share one flag.
std::optional<double> readPositive(const json::Json& j, const char* key, bool& ok) {
    const json::Json* v = json::child(j, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number()) {
        ok = false;
        return std::nullopt;
    }
    return positive(v->get<double>());
}

}  // namespace

PresetReference::PresetReference(const ImageStats& stats, const PhotoInfo& info, std::optional<double> asShot) {
    std::vector<double> lumas;
    for (const FaceInfo& face : stats.faces)
        if (face.rect.width() > 0.015) lumas.push_back(face.luma);
    // With no face wide enough the field stays absent, which differs from a luma of 0.
    if (!lumas.empty()) faceLuma = upperMedian(lumas);
    // The numeric ISO wins over the text even when it is negative, which becomes 0, the mark for
    // unknown.
    iso = info.isoValue ? std::max<std::int64_t>(*info.isoValue, 0) : info.iso ? isoFromText(*info.iso) : 0;
    p5 = stats.p5;
    p50 = stats.p50;
    p95 = stats.p95;
    castR = stats.castR;
    castB = stats.castB;
    saturation = stats.meanSaturation;
    sky = stats.sky;
    shutter = positive(info.shutterSeconds);
    aperture = positive(info.fNumber);
    flash = info.flashFired;
    focal = info.focalMM;
    kelvin = positive(asShot);
}

std::optional<PresetReference> PresetReference::median(const std::vector<PresetReference>& references) {
    if (references.empty()) return std::nullopt;
    // Takes a member pointer and deduces its type, so the ISO is sorted as a whole number and the
    // measures as doubles. Each field is sorted on its own, so the result may match no single
    // photo in the group.
    auto field = [&](auto member) {
        std::vector<std::remove_cvref_t<decltype(references.front().*member)>> values;
        values.reserve(references.size());
        for (const PresetReference& r : references) values.push_back(r.*member);
        return upperMedian(std::move(values));
    };
    PresetReference out;
    out.p5 = field(&PresetReference::p5);
    out.p50 = field(&PresetReference::p50);
    out.p95 = field(&PresetReference::p95);
    out.castR = field(&PresetReference::castR);
    out.castB = field(&PresetReference::castB);
    out.saturation = field(&PresetReference::saturation);
    out.sky = field(&PresetReference::sky);
    out.iso = field(&PresetReference::iso);
    return out;
}

// Needs a time above zero. 0.004 gives "1/250s", and 0.6 gives "1/2s" because 1.67 rounds to 2.
QString PresetReference::shutterText(double seconds) {
    if (seconds >= 1) return QString::fromStdString(formatFixed(seconds, 1)) + u's';
    // Rounded as a double: a very short stored time cannot overflow a whole number.
    return QStringLiteral("1/") + QString::fromStdString(formatFixed(std::round(1.0 / seconds), 0)) + u's';
}

QString PresetReference::apertureText(double fNumber) {
    QString text = QStringLiteral("f/") + QString::fromStdString(formatFixed(fNumber, 1));
    return text.remove(QStringLiteral(".0"));
}

QString PresetReference::settingsText() const {
    QStringList pieces;
    if (shutter) pieces << shutterText(*shutter);
    if (aperture) pieces << apertureText(*aperture);
    if (iso >= 1) pieces << QStringLiteral("ISO %1").arg(iso);
    // Comparing the optional with true skips both an absent flag and a known "did not fire".
    if (flash == true) pieces << QStringLiteral("flash");
    return pieces.join(QStringLiteral(" · "));
}

json::Json PresetReference::toJson() const {
    json::Json j{{"p5", p5},       {"p50", p50},       {"p95", p95},        {"castR", castR},
                 {"castB", castB}, {"saturation", saturation}, {"sky", sky}, {"iso", iso}};
    if (faceLuma) j["faceLuma"] = *faceLuma;
    if (shutter) j["shutter"] = *shutter;
    if (aperture) j["aperture"] = *aperture;
    if (flash) j["flash"] = *flash;
    if (focal) j["focal"] = *focal;
    if (kelvin) j["kelvin"] = *kelvin;
    return j;
}

std::optional<PresetReference> PresetReference::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    PresetReference r;
    // Pairs each required key with the field it fills; the first one that does not read rejects
    // the whole object.
    for (auto [key, field] : {std::pair{"p5", &r.p5}, {"p50", &r.p50}, {"p95", &r.p95}, {"castR", &r.castR},
                              {"castB", &r.castB}, {"saturation", &r.saturation}, {"sky", &r.sky}}) {
        const auto v = json::find<double>(j, key);
        if (!v) return std::nullopt;
        *field = *v;
    }
    const auto iso = json::find<std::int64_t>(j, "iso");
    if (!iso) return std::nullopt;
    r.iso = *iso;
    bool ok = true;
    if (const json::Json* v = json::child(j, "faceLuma"); v && !v->is_null()) {
        if (!v->is_number()) return std::nullopt;
        r.faceLuma = v->get<double>();
    }
    if (const json::Json* v = json::child(j, "focal"); v && !v->is_null()) {
        if (!v->is_number()) return std::nullopt;
        r.focal = v->get<double>();
    }
    if (const json::Json* v = json::child(j, "flash"); v && !v->is_null()) {
        if (!v->is_boolean()) return std::nullopt;
        r.flash = v->get<bool>();
    }
    r.shutter = readPositive(j, "shutter", ok);
    r.aperture = readPositive(j, "aperture", ok);
    r.kelvin = readPositive(j, "kelvin", ok);
    // Checked once after the three reads: text under "shutter" rejects the object, while a shutter
    // of 0 only leaves the field absent.
    if (!ok) return std::nullopt;
    return r;
}

}  // namespace qf

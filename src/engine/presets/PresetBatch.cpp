/*
 * Compares photos through values derived once per fingerprint and held in Shot, then builds sets
 * of matching photos from pairwise tests. examine() holds the strict rules: differences() collects
 * its texts, while same() stops at the first hit, and mainGroup() uses that to find the seed with
 * the most matches. groups() relies on the separate alikeShots() test and splits a whole batch by
 * taking out one set after another. Both return the median fingerprint of a set as its base.
 * adjustments() stands apart and words the change between two recipes.
 */
#include "engine/presets/PresetBatch.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"

namespace qf {

QString title(ShotDifference kind) {
    switch (kind) {
    case ShotDifference::scene: return qfTr("Khác bối cảnh (trong nhà / ngoài trời / thiếu sáng)");
    case ShotDifference::flash: return qfTr("Khác đèn flash");
    case ShotDifference::shutter: return qfTr("Khác tốc độ chụp");
    case ShotDifference::aperture: return qfTr("Khác khẩu độ");
    case ShotDifference::iso: return qfTr("Khác ISO");
    case ShotDifference::brightness: return qfTr("Khác độ sáng");
    case ShotDifference::lightColor: return qfTr("Khác màu ánh sáng");
    case ShotDifference::contrast: return qfTr("Khác độ tương phản");
    case ShotDifference::colorfulness: return qfTr("Khác độ rực màu");
    }
    // Reached only by a value that is not an enumerator; shortTitle() then returns an empty text
    // too.
    return {};
}

QString shortTitle(ShotDifference kind) {
    QString text = title(kind);
    // The literal prefixes are tried when the translated one does not open the title. At most one
    // is removed, so "Khác đèn flash" becomes "Đèn flash".
    for (const QString& prefix : {qfTr("Khác "), QStringLiteral("Khác "), QStringLiteral("Different ")}) {
        if (text.startsWith(prefix)) {
            text.remove(0, prefix.size());
            break;
        }
    }
    if (!text.isEmpty()) {
        // The first character, which may be a surrogate pair.
        const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
        text = text.left(first).toUpper() + text.mid(first);
    }
    return text;
}

namespace PresetBatch {

namespace {

// What the rules read of one fingerprint, worked out once.
struct Shot {
    // Not owned: the fingerprint must outlive the Shot.
    const PresetReference* r;
    bool outdoors;
    bool lowLight;
    double warmth;
    double contrast;
    double plainTone;                   // (p50 + p95) / 2
    double logPlainTone, logFaceTone;   // log2(tone + 0.01)
    std::optional<double> level;        // exposure value at ISO 100
    std::optional<double> mired;

    explicit Shot(const PresetReference& ref) : r(&ref) {
        outdoors = ref.sky > 0.08;
        lowLight = ref.p50 < 0.3 || ref.iso >= 3200;
        warmth = std::log2(std::max(ref.castR, 0.01) / std::max(ref.castB, 0.01));
        contrast = ref.p95 - ref.p5;
        plainTone = (ref.p50 + ref.p95) / 2;
        logPlainTone = std::log2(plainTone + 0.01);
        // The 0 only fills the field when there is no face; brightnessGap() reads it just when
        // both shots have one.
        logFaceTone = ref.faceLuma ? std::log2(*ref.faceLuma + 0.01) : 0;
        // Aperture 4 and shutter 0.008 at ISO 400 give log2(2000) - log2(4), about 8.97. Missing
        // or non-positive values leave the level absent, and an ISO below 1 counts as 1 to keep
        // the logarithm finite.
        if (ref.shutter && ref.aperture && *ref.shutter > 0 && *ref.aperture > 0)
            level = std::log2(*ref.aperture * *ref.aperture / *ref.shutter) -
                    std::log2(std::max<double>(double(ref.iso), 1) / 100);
        // Reciprocal kelvin makes one threshold fit both warm and cool light: 25 mired is 2500 K
        // against 2667 K, but 5000 K against 5714 K.
        if (ref.kelvin) mired = 1'000'000 / *ref.kelvin;
    }
};

// The brightness gap of a over b in stops, both sides measured alike.
double brightnessGap(const Shot& a, const Shot& b) {
    const bool faces = a.r->faceLuma && b.r->faceLuma;
    return 2.2 * (faces ? a.logFaceTone - b.logFaceTone : a.logPlainTone - b.logPlainTone);
}

QString decimalEV(double value, int decimals, bool sign) {
    QString text = formatDecimal(std::abs(value), decimals);
    if (sign) text.prepend(value < 0 ? u'-' : u'+');
    return text + QStringLiteral(" EV");
}

// A kelvin value rounded to the nearest 50, as a whole number's text.
QString kelvin50(double k) { return QString::fromStdString(formatFixed(std::round(k / 50) * 50, 0)); }

// Runs the nine tests in kind order. `report(kind, text)` is given the text as a
// callable, so callers that only ask whether there is a difference build
// none; it returns false to stop.
template <typename Emit>
void examine(const Shot& s, const Shot& b, Emit report) {
    // Flash, shutter, aperture, ISO and set temperature are compared only when both sides have a
    // value, so missing metadata is not reported as a difference. The scene tests form one else-if
    // chain, which keeps them to a single report.
    const PresetReference& sr = *s.r;
    const PresetReference& br = *b.r;
    // 1. Scene.
    if (s.outdoors != b.outdoors) {
        if (!report(ShotDifference::scene, [&] {
                return s.outdoors ? qfTr("ngoài trời (chuẩn: trong nhà)") : qfTr("trong nhà (chuẩn: ngoài trời)");
            }))
            return;
    } else if (br.sky < 0.01 && sr.sky > 0.04) {
        // Both shots count as indoors here, since the base has almost no sky, so this catches a
        // sky share above 0.04 and up to 0.08. It works one way only: a shot without the base's
        // patch of sky is not reported, which makes the argument order matter.
        if (!report(ShotDifference::scene, [] { return qfTr("có mảng trời / cửa sáng (chuẩn: không có)"); })) return;
    } else if (s.lowLight != b.lowLight) {
        if (!report(ShotDifference::scene, [&] { return s.lowLight ? qfTr("thiếu sáng") : qfTr("đủ sáng hơn hẳn"); }))
            return;
    }
    // 2. Flash.
    if (sr.flash && br.flash && *sr.flash != *br.flash) {
        if (!report(ShotDifference::flash, [&] { return *sr.flash ? qfTr("có flash") : qfTr("không flash"); })) return;
    }
    // 3. Shutter.
    if (sr.shutter && br.shutter) {
        // The floor keeps the ratio finite. The limit is 0.6 stops: 1/100 against 1/160 differs by
        // 0.68 and is reported, 1/100 against 1/125 by 0.32 and is not.
        const double st = std::max(*sr.shutter, 1e-9), bt = std::max(*br.shutter, 1e-9);
        if (std::abs(std::log2(bt / st)) >= 0.6 &&
            !report(ShotDifference::shutter, [&] {
                return fill(qfTr("%@ (chuẩn %@)"),
                            {PresetReference::shutterText(st), PresetReference::shutterText(bt)});
            }))
            return;
    }
    // 4. Aperture.
    if (sr.aperture && br.aperture) {
        // Light follows the square of the aperture, hence the factor 2: 2.8 against 3.5 is 0.64
        // stops and is reported, 2.8 against 3.2 is 0.39 and is not.
        const double sa = std::max(*sr.aperture, 1e-9), ba = std::max(*br.aperture, 1e-9);
        if (std::abs(2 * std::log2(sa / ba)) >= 0.6 &&
            !report(ShotDifference::aperture, [&] {
                return fill(qfTr("%@ (chuẩn %@)"),
                            {PresetReference::apertureText(sa), PresetReference::apertureText(ba)});
            }))
            return;
    }
    // 5. ISO.
    if (sr.iso >= 1 && br.iso >= 1 && std::abs(std::log2(double(sr.iso) / double(br.iso))) >= 0.6 &&
        !report(ShotDifference::iso, [&] {
            return fill(qfTr("ISO %lld (chuẩn ISO %lld)"), {QString::number(sr.iso), QString::number(br.iso)});
        }))
        return;
    // 6. Brightness.
    if (const double g = brightnessGap(s, b); std::abs(g) > 0.7 &&
        !report(ShotDifference::brightness, [&] {
            return (g > 0 ? qfTr("sáng hơn ") : qfTr("tối hơn ")) + decimalEV(std::abs(g), 1, false);
        }))
        return;
    // 7. Light colour.
    const bool temperaturePart = s.mired && b.mired && std::abs(*s.mired - *b.mired) > 25;
    const bool colourPart = std::abs(s.warmth - b.warmth) > 0.2;
    // Both parts share one report, so the kind appears at most once. The kelvin values exist
    // whenever temperaturePart is true, because mired is derived from them.
    if ((temperaturePart || colourPart) && !report(ShotDifference::lightColor, [&] {
            QString text;
            if (temperaturePart)
                text = fill(qfTr("máy đặt %lldK (chuẩn %lldK)"), {kelvin50(*sr.kelvin), kelvin50(*br.kelvin)});
            if (colourPart) {
                if (!text.isEmpty()) text += QStringLiteral(", ");
                text += s.warmth > b.warmth ? qfTr("ánh sáng vàng hơn") : qfTr("ánh sáng xanh hơn");
            }
            return text;
        }))
        return;
    // 8. Contrast.
    if (std::abs(s.contrast - b.contrast) > 0.3 && !report(ShotDifference::contrast, [&] {
            return s.contrast > b.contrast ? qfTr("tương phản mạnh hơn") : qfTr("tương phản nhẹ hơn");
        }))
        return;
    // 9. Colourfulness.
    if (std::abs(sr.saturation - br.saturation) > 0.15) {
        report(ShotDifference::colorfulness,
             [&] { return sr.saturation > br.saturation ? qfTr("màu rực hơn") : qfTr("màu nhạt hơn"); });
    }
}

bool same(const Shot& s, const Shot& b) {
    bool none = true;
    // The assignment yields false, which stops examine() at the first difference; the text
    // callable is never run.
    examine(s, b, [&](ShotDifference, auto&&) { return none = false; });
    return none;
}

// Shutter, aperture and ISO are not compared one by one: a faster shutter offset by a higher ISO
// leaves the level unchanged. A missing level or temperature is passed over, but a known flash
// state and an unknown one do not match, unlike in examine().
bool alikeShots(const Shot& a, const Shot& b) {
    if (a.outdoors != b.outdoors || a.lowLight != b.lowLight) return false;
    if (a.r->flash != b.r->flash) return false;
    if (a.level && b.level && std::abs(*a.level - *b.level) > 1) return false;
    if (std::abs(brightnessGap(a, b)) > 1) return false;
    if (a.mired && b.mired && std::abs(*a.mired - *b.mired) > 30) return false;
    return std::abs(a.warmth - b.warmth) <= 0.25;
}

// Keeps the order of the list, so an index into the result is also an index into `shots`. Each
// Shot points into that list, which must stay unchanged while the result is in use.
std::vector<Shot> shotsOf(const Fingerprints& shots) {
    std::vector<Shot> out;
    out.reserve(std::size_t(shots.size()));
    for (const auto& entry : shots) out.emplace_back(entry.second);
    return out;
}

}  // namespace

QList<Difference> differences(const PresetReference& shot, const PresetReference& base) {
    QList<Difference> out;
    // Returning true lets all nine tests run, and calling text() here is what builds the wording.
    examine(Shot(shot), Shot(base), [&](ShotDifference kind, auto&& text) {
        out.push_back({kind, text()});
        return true;
    });
    return out;
}

bool noDifferences(const PresetReference& shot, const PresetReference& base) { return same(Shot(shot), Shot(base)); }

bool alike(const PresetReference& a, const PresetReference& b) { return alikeShots(Shot(a), Shot(b)); }

std::optional<MainGroup> mainGroup(const Fingerprints& shots) {
    if (shots.isEmpty()) return std::nullopt;
    const std::vector<Shot> derived = shotsOf(shots);
    std::vector<std::size_t> best;
    std::size_t bestSeed = 0;
    std::vector<std::size_t> members;
    for (std::size_t seed = 0; seed < derived.size(); ++seed) {
        members.clear();
        for (std::size_t i = 0; i < derived.size(); ++i)
            if (same(derived[i], derived[seed])) members.push_back(i);
        // The strict comparison lets the earliest seed win a tie, which keeps the result stable
        // for a given row order. A shot has no difference from itself, so the first seed already
        // fills `best`.
        if (members.size() > best.size()) {
            best = members;
            bestSeed = seed;
        }
    }
    std::vector<PresetReference> references;
    MainGroup out;
    for (std::size_t i : best) {
        references.push_back(shots[qsizetype(i)].second);
        out.members.insert(shots[qsizetype(i)].first);
    }
    // Members were matched against the seed, not against this median, so a member can still show a
    // difference from the returned base.
    out.base = PresetReference::median(references).value_or(shots[qsizetype(bestSeed)].second);
    return out;
}

QList<Group> groups(const Fingerprints& shots) {
    const std::vector<Shot> derived = shotsOf(shots);
    std::vector<std::size_t> remaining(derived.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;

    QList<Group> out;
    std::vector<std::size_t> best, members;
    while (!remaining.empty()) {
        best.clear();
        std::size_t bestSeed = 0;
        // Alikeness is tested against the seed only. With warmths 0, 0.2 and 0.4 and all else
        // equal, the middle seed collects all three, although the outer two differ by more than
        // 0.25.
        for (std::size_t seed : remaining) {
            members.clear();
            for (std::size_t i : remaining)
                if (alikeShots(derived[i], derived[seed])) members.push_back(i);
            if (members.size() > best.size()) {
                best = members;
                bestSeed = seed;
            }
        }
        // A shot whose warmth is not a number is not even alike with itself. When only such shots
        // remain, this ends the loop and they stay out of the groups.
        if (best.empty()) break;

        std::vector<PresetReference> references;
        for (std::size_t i : best) references.push_back(shots[qsizetype(i)].second);
        Group group{PresetReference::median(references).value_or(shots[qsizetype(bestSeed)].second), {}};
        std::vector<std::pair<QString, QString>> named;  // file name, path
        for (std::size_t i : best) named.emplace_back(QFileInfo(shots[qsizetype(i)].first).fileName(),
                                                      shots[qsizetype(i)].first);
        // Files of the same name in different folders keep their batch order. The comparison is
        // plain text, so IMG_10 comes before IMG_2.
        std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, path] : named) group.members.push_back(path);
        out.push_back(std::move(group));

        // The binary search needs `best` in ascending order. It is, because `remaining` starts
        // ascending, erasing keeps its order, and members are collected along it.
        std::erase_if(remaining, [&](std::size_t i) { return std::binary_search(best.begin(), best.end(), i); });
    }
    return out;
}

QString adjustments(const Adjustments& fresh, const Adjustments& old, bool isRAW) {
    QStringList rows;
    if (const double d = fresh.exposure - old.exposure; std::abs(d) >= 0.1)
        rows << qfTr("phơi sáng ") + decimalEV(d, 2, true);
    // Cuts toward zero instead of rounding: 3.9 becomes 3 and -18.7 becomes -18.
    auto whole = [](double v) { return QString::fromStdString(formatFixed(std::trunc(v), 0)); };
    if (isRAW) {
        // A RAW shows the new temperature itself after any change, while other photos show the
        // shift and need at least 3 points.
        if (fresh.rawTemperature && fresh.rawTemperature != old.rawTemperature)
            rows << fill(qfTr("nhiệt độ màu %lldK"), {whole(*fresh.rawTemperature)});
    } else if (const double d = fresh.temperature - old.temperature; std::abs(d) >= 3) {
        rows << (d > 0 ? fill(qfTr("ấm hơn %lld"), {whole(d)}) : fill(qfTr("mát hơn %lld"), {whole(-d)}));
    }
    // Only lowered highlights and raised shadows are listed, from 8 points on, and the text gives
    // the new value, not the change: from -10 to -18 it shows -18.
    if (fresh.highlights <= old.highlights - 8) rows << fill(qfTr("cứu vùng sáng %lld"), {whole(fresh.highlights)});
    if (fresh.shadows >= old.shadows + 8) rows << fill(qfTr("mở vùng tối +%lld"), {whole(fresh.shadows)});
    if (const double d = fresh.people.exposure - old.people.exposure; std::abs(d) >= 0.1)
        rows << (d > 0 ? qfTr("làm sáng người ") : qfTr("giảm sáng người ")) + decimalEV(d, 2, true);
    return rows.isEmpty() ? qfTr("chỉ chỉnh nhỏ") : rows.join(QStringLiteral(", "));
}

}  // namespace PresetBatch

}  // namespace qf

// Shot fingerprints and the comparison rules of batch preset runs.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>
#include <limits>

#include "engine/presets/PresetBatch.h"

using namespace qf;
namespace PB = qf::PresetBatch;

namespace {

// Every field set here is equal on both sides of a comparison, while shutter, aperture, flash,
// kelvin and face luma stay absent. A case therefore adds only the field it studies, and changing
// a default here shifts the expectations of the tables below.
PresetReference shot(double p50 = 0.5, double sky = 0, std::int64_t iso = 400) {
    PresetReference r;
    r.p5 = 0.05;
    r.p50 = p50;
    r.p95 = 0.9;
    r.castR = 1;
    r.castB = 1;
    r.saturation = 0.3;
    r.sky = sky;
    r.iso = iso;
    return r;
}

// Joins kind and wording as "kind: text", so one list comparison covers the kind, the message and
// the order of the differences.
QStringList texts(const QList<PB::Difference>& list) {
    QStringList out;
    for (const auto& [kind, text] : list) out << QString::fromUtf8(rawValue(kind)) + ": " + text;
    return out;
}

}  // namespace

// Times under a second read as 1/n (0.5 gives 1/2s) and longer ones as seconds with one decimal.
// Absent parts leave no separator behind, an ISO of 0 counts as absent, and a flash that did not
// fire reads the same as an unknown one.
TEST(PresetReference, SettingsText) {
    struct Case {
        std::optional<double> shutter, aperture;
        std::int64_t iso;
        std::optional<bool> flash;
        // Null means the exact digits are not pinned, only the start and the end of the label.
        const char* text;
    } cases[] = {
        {{}, {}, 0, {}, ""},
        {1.0 / 250, 2.8, 400, true, "1/250s · f/2.8 · ISO 400 · flash"},
        {1.0 / 250, 2.8, 400, false, "1/250s · f/2.8 · ISO 400"},
        {1.0, 11, 0, {}, "1.0s · f/11"},
        {2.0, 2, 0, {}, "2.0s · f/2"},
        {0.5, {}, 0, {}, "1/2s"},
        // A time far too short for a whole number still gives a label.
        {1e-300, {}, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        PresetReference r;
        r.shutter = c.shutter;
        r.aperture = c.aperture;
        r.iso = c.iso;
        r.flash = c.flash;
        // Focal length and kelvin are set in every case although no expected label shows them,
        // which keeps them out of the text.
        r.focal = 50;
        r.kelvin = 5200;
        if (c.text)
            EXPECT_EQ(r.settingsText(), QString::fromUtf8(c.text));
        else
            EXPECT_TRUE(r.settingsText().startsWith("1/99999") && r.settingsText().endsWith("s"));
    }
}

TEST(PresetReference, FromAnalysisAndInfo) {
    ImageStats stats;
    stats.p5 = 0.1, stats.p50 = 0.4, stats.p95 = 0.8, stats.castR = 1.1, stats.castB = 0.9;
    stats.meanSaturation = 0.25, stats.sky = 0.2;
    // The expected 0.5 is the middle of 0.3, 0.5 and 0.9. A mean would give about 0.57 and the
    // brightest face 0.9.
    stats.faces = {{QRectF(0, 0, 0.015, 0.1), 0.9, 0, 0}, {QRectF(0, 0, 0.2, 0.2), 0.3, 0, 0},
                   {QRectF(0.5, 0, 0.2, 0.2), 0.5, 0, 0}};
    PhotoInfo info;
    info.iso = "ISO 800";
    info.shutterSeconds = 0.01;
    info.fNumber = 0;  // not a real f-number: kept absent
    info.flashFired = true;
    PresetReference r(stats, info, std::nullopt);
    EXPECT_EQ(r.faceLuma, 0.5);
    EXPECT_EQ(r.iso, 800);
    EXPECT_EQ(r.saturation, 0.25);
    EXPECT_EQ(r.shutter, 0.01);
    EXPECT_FALSE(r.aperture);
    EXPECT_FALSE(r.kelvin);
    // A kelvin of zero is treated like a missing one, not stored as a value.
    EXPECT_EQ(PresetReference(stats, info, 0.0).kelvin, std::nullopt);
    EXPECT_EQ(PresetReference(stats, info, 5600.0).kelvin, 5600.0);

    // The only face left is 0.01 wide, too small to count, so the face brightness is absent rather
    // than 0.9.
    stats.faces = {{QRectF(0, 0, 0.01, 0.1), 0.9, 0, 0}};
    info.iso = "ISO ---";
    PresetReference none(stats, info, std::nullopt);
    EXPECT_FALSE(none.faceLuma);
    EXPECT_EQ(none.iso, 0);
    // Digits that overflow the integer give 0, the same as text without digits, instead of a
    // wrapped or clamped number.
    info.iso = "ISO 99999999999999999999999";
    EXPECT_EQ(PresetReference(stats, info, std::nullopt).iso, 0);
    // The numeric ISO is enough by itself: the text still holds the overflowing digits.
    info.isoValue = 1600;
    EXPECT_EQ(PresetReference(stats, info, std::nullopt).iso, 1600);
}

// The median is taken field by field, and with an even count the upper middle value wins: 0.2 and
// 0.6 give 0.6, not 0.4. An empty list has no median.
TEST(PresetReference, MedianAndJson) {
    EXPECT_FALSE(PresetReference::median({}));
    PresetReference a = shot(0.2), b = shot(0.6, 0.3, 1600);
    a.shutter = 0.01, a.flash = true, a.kelvin = 5000, a.faceLuma = 0.4;
    const auto one = PresetReference::median({a});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->p50, 0.2);
    // Optional fields are dropped from a median even when a single shot supplies them all.
    EXPECT_FALSE(one->shutter || one->flash || one->kelvin || one->faceLuma);
    const auto two = PresetReference::median({a, b});
    EXPECT_EQ(two->p50, 0.6);
    EXPECT_EQ(two->sky, 0.3);
    EXPECT_EQ(two->iso, 1600);

    const auto back = PresetReference::fromJson(a.toJson());
    EXPECT_EQ(back, a);
    // Absent optionals are left out of the JSON altogether, so a reader has to accept the missing
    // key. ISO is different: without it nothing loads.
    EXPECT_FALSE(a.toJson().contains("aperture"));
    json::Json j = a.toJson();
    j.erase("iso");
    EXPECT_FALSE(PresetReference::fromJson(j));
    j = a.toJson();
    j["shutter"] = -1;  // a stored time of zero or less means nothing
    j["kelvin"] = 0;
    j["iso"] = 1e30;    // not a whole number that fits
    EXPECT_FALSE(PresetReference::fromJson(j));
    // Only the ISO changes here, and the object loads. A bad ISO rejects the whole reference,
    // while a bad shutter or kelvin just clears that one field.
    j["iso"] = 100;
    const auto odd = PresetReference::fromJson(j);
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->shutter);
    EXPECT_FALSE(odd->kelvin);
}

// In each case s is the shot being judged and b the base it is measured against, which the
// messages call "chuẩn".
TEST(PresetBatch, DifferencesTable) {
    struct Case {
        const char* what;
        std::function<void(PresetReference& s, PresetReference& b)> setUp;
        QStringList want;
    };
    // Near misses sit beside hits to fix the thresholds: sky 0.06 against 0.005 is reported but
    // against 0.02 is not, and 5600K against 5200K is silent while 6500K is not. One cause can
    // give two entries, as ISO 6400 does for scene and iso. EV uses a decimal comma, shutter and
    // aperture a point.
    const std::vector<Case> cases = {
        {"itself", [](auto&, auto&) {}, {}},
        {"flash on one side only", [](auto& s, auto&) { s.flash = true; }, {}},
        {"window", [](auto& s, auto& b) { b.sky = 0.005, s.sky = 0.06; },
         {"scene: có mảng trời / cửa sáng (chuẩn: không có)"}},
        {"some sky both", [](auto& s, auto& b) { b.sky = 0.02, s.sky = 0.06; }, {}},
        {"outdoors", [](auto& s, auto&) { s.sky = 0.2; }, {"scene: ngoài trời (chuẩn: trong nhà)"}},
        {"high ISO", [](auto& s, auto& b) { s.iso = 6400, b.iso = 800; },
         {"scene: thiếu sáng", "iso: ISO 6400 (chuẩn ISO 800)"}},
        {"ISO unknown", [](auto& s, auto& b) { s.iso = 0, b.iso = 800; }, {}},
        {"shutter", [](auto& s, auto& b) { s.shutter = 1.0 / 250, b.shutter = 1.0 / 80; },
         {"shutter: 1/250s (chuẩn 1/80s)"}},
        {"long shutter", [](auto& s, auto& b) { s.shutter = 2.0, b.shutter = 0.5; }, {"shutter: 2.0s (chuẩn 1/2s)"}},
        {"aperture", [](auto& s, auto& b) { s.aperture = 2.8, b.aperture = 4.0; }, {"aperture: f/2.8 (chuẩn f/4)"}},
        {"flash", [](auto& s, auto& b) { s.flash = true, b.flash = false; }, {"flash: có flash"}},
        {"brighter", [](auto& s, auto&) { s.p50 = 0.9, s.p95 = 1.0; }, {"brightness: sáng hơn 1,0 EV"}},
        {"kelvin near", [](auto& s, auto& b) { s.kelvin = 5600, b.kelvin = 5200; }, {}},
        {"kelvin far and warmer",
         [](auto& s, auto& b) { s.kelvin = 6500, b.kelvin = 5200, s.castR = 1.3, s.castB = 0.9; },
         {"lightColor: máy đặt 6500K (chuẩn 5200K), ánh sáng vàng hơn"}},
        {"bluer", [](auto& s, auto&) { s.castB = 1.3; }, {"lightColor: ánh sáng xanh hơn"}},
        {"contrast", [](auto& s, auto&) { s.p5 = 0.4; }, {"contrast: tương phản nhẹ hơn"}},
        {"colour", [](auto& s, auto&) { s.saturation = 0.5; }, {"colorfulness: màu rực hơn"}},
    };
    for (const Case& c : cases) {
        PresetReference s = shot(), b = shot();
        c.setUp(s, b);
        EXPECT_EQ(texts(PB::differences(s, b)), c.want) << c.what;
        // The yes/no shortcut has to agree with the full list in every case.
        EXPECT_EQ(PB::noDifferences(s, b), c.want.isEmpty()) << c.what;
    }
}

TEST(PresetBatch, BrightnessUsesFacesOnlyWhenBothHaveThem) {
    PresetReference s = shot(), b = shot();
    s.faceLuma = 0.9;
    b.faceLuma = 0.2;
    EXPECT_EQ(PB::differences(s, b).size(), 1);
    b.faceLuma.reset();
    EXPECT_TRUE(PB::differences(s, b).isEmpty());
}

// Stricter than the difference list, where a flash value known on one side only is ignored.
TEST(PresetBatch, Alike) {
    PresetReference a = shot(), b = shot();
    EXPECT_TRUE(PB::alike(a, a));
    b.flash = false;
    EXPECT_FALSE(PB::alike(a, b));  // present against absent
    b.flash.reset();
    // Equal shutters isolate the aperture: f/2.8 to f/8 is about three stops, while f/2.8 to f/3.2
    // below is about 0.4 and still alike. The swapped call shows that order does not matter.
    a.shutter = 1.0 / 100, a.aperture = 2.8;
    b.shutter = 1.0 / 100, b.aperture = 8;  // three stops apart
    EXPECT_FALSE(PB::alike(a, b));
    EXPECT_FALSE(PB::alike(b, a));
    b.aperture = 3.2;
    EXPECT_TRUE(PB::alike(a, b));
    b.kelvin = 6500, a.kelvin = 5200;
    EXPECT_FALSE(PB::alike(a, b));
}

TEST(PresetBatch, Grouping) {
    EXPECT_TRUE(PB::groups({}).isEmpty());
    EXPECT_FALSE(PB::mainGroup({}));

    const PresetReference indoor = shot(), outdoor = shot(0.5, 0.3);
    // Listed as c, a, b, yet the members come back sorted by path.
    const PB::Fingerprints three{{"/p/c.jpg", indoor}, {"/p/a.jpg", indoor}, {"/p/b.jpg", indoor}};
    const auto one = PB::groups(three);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].members, (QStringList{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}));

    // The larger group comes first even though the first path belongs to the smaller one, and each
    // group's base carries its own kind of sky.
    const PB::Fingerprints mixed{{"/p/1.jpg", outdoor}, {"/p/2.jpg", indoor}, {"/p/3.jpg", indoor},
                                 {"/p/4.jpg", outdoor}, {"/p/5.jpg", indoor}};
    const auto split = PB::groups(mixed);
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(split[0].members, (QStringList{"/p/2.jpg", "/p/3.jpg", "/p/5.jpg"}));
    EXPECT_EQ(split[1].members, (QStringList{"/p/1.jpg", "/p/4.jpg"}));
    EXPECT_EQ(split[1].base.sky, 0.3);
    const auto main = PB::mainGroup(mixed);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->members, (QSet<QString>{"/p/2.jpg", "/p/3.jpg", "/p/5.jpg"}));
}

TEST(PresetBatch, AdjustmentSummary) {
    Adjustments old, fresh;
    EXPECT_EQ(PB::adjustments(fresh, old, false), "chỉ chỉnh nhỏ");
    // From -10 to -17 is a change of 7 and counts as small; -18 makes it 8 and is named. The
    // summary then prints the new value, -18, not the change of -8.
    old.highlights = -10;
    fresh.highlights = -17;
    EXPECT_EQ(PB::adjustments(fresh, old, false), "chỉ chỉnh nhỏ");
    fresh.highlights = -18;
    fresh.exposure = 0.35;
    // Printed as 4: the fraction is cut off, not rounded. The raw temperature 5650.7 below becomes
    // 5650K in the same way.
    fresh.temperature = -4.7;
    fresh.shadows = 12;
    fresh.people.exposure = -0.2;
    EXPECT_EQ(PB::adjustments(fresh, old, false),
              "phơi sáng +0,35 EV, mát hơn 4, cứu vùng sáng -18, mở vùng tối +12, giảm sáng người -0,20 EV");
    fresh = old;
    fresh.rawTemperature = 5650.7;
    EXPECT_EQ(PB::adjustments(fresh, old, true), "nhiệt độ màu 5650K");
    // With the same raw temperature on both sides the summary falls back to the small-change text,
    // so the value is named only when it changed.
    old.rawTemperature = 5650.7;
    EXPECT_EQ(PB::adjustments(fresh, old, true), "chỉ chỉnh nhỏ");
}

TEST(ShotDifference, Titles) {
    EXPECT_EQ(shortTitle(ShotDifference::scene), "Bối cảnh (trong nhà / ngoài trời / thiếu sáng)");
    EXPECT_EQ(shortTitle(ShotDifference::iso), "ISO");
    EXPECT_EQ(shortTitle(ShotDifference::lightColor), "Màu ánh sáng");
    EXPECT_EQ(fromRaw<ShotDifference>("colorfulness"), ShotDifference::colorfulness);
    // Raw names match by exact case: "flash" is a kind, "Flash" is not.
    EXPECT_FALSE(fromRaw<ShotDifference>("Flash"));
}

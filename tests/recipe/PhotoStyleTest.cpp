/*
 * Checks apply(), which writes a PhotoStyle look into an Adjustments recipe at a given strength
 * and passes warming to a function supplied by the caller. The table from fullStrengthLooks()
 * holds the expected edits; the full-strength test compares whole recipes against it, and the
 * strength-zero test uses it to learn which fields a look touches. WarmthLog stands in for the
 * real warming there, while later tests use Adjustments::warmthFor. Offsets add to what the recipe
 * holds, whereas color wheels and curves are set outright.
 */
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <functional>
#include <vector>

#include "core/AppLanguage.h"
#include "recipe/Adjustments.h"
#include "recipe/ColorBand.h"

using namespace qf;

namespace {

// Records each warming call instead of changing the white balance.
struct WarmthLog {
    std::vector<double> amounts;
    WarmthFn fn() {
        // The lambda captures this, so the log must stay in place and outlive the returned
        // function.
        return [this](Adjustments&, double amount) { amounts.push_back(amount); };
    }
};

// The band's raw value is its index in the mixer list, so the list must already reach that far.
void mix(QList<double>& list, ColorBand band, double value) { list[rawValue(band)] = value; }

struct StyleCase {
    PhotoStyle style;
    // Empty means the warming function must not be called, which differs from a call with 0.
    std::vector<double> warmth;                  // amounts at strength 1
    std::function<void(Adjustments&)> expected;  // the look written into a neutral recipe
};

// The looks at full strength on a neutral recipe: exactly the numbers of each
// look, and nothing else changed.
const std::vector<StyleCase>& fullStrengthLooks() {
    using B = ColorBand;
    static const std::vector<StyleCase> cases{
        {PhotoStyle::natural, {}, [](Adjustments& a) { a.vibrance = 5; }},
        {PhotoStyle::bright, {4},
         [](Adjustments& a) {
             a.exposure = 0.25;
             a.shadows = 22;
             a.whites = 10;
             a.blacks = 6;
             a.contrast = -4;
             a.highlights = -15;
             a.vibrance = 10;
             a.clarity = -3;
             mix(a.mixSaturation, B::orange, -6);
             mix(a.mixLuminance, B::orange, 8);
             mix(a.mixSaturation, B::blue, -8);
             mix(a.mixLuminance, B::blue, 6);
             // The points replace the master curve. Strength scales the distance of y from x,
             // which is 0.025 at the first point, and leaves x alone.
             a.curves.master = {{0, 0.025}, {0.25, 0.27}, {0.75, 0.78}, {1, 1}};
         }},
        {PhotoStyle::vivid, {},
         [](Adjustments& a) {
             a.vibrance = 20;
             a.saturation = 8;
             a.clarity = 10;
             a.contrast = 8;
             a.highlights = -8;
             a.shadows = 6;
             a.whites = 4;
             mix(a.mixSaturation, B::orange, -8);
             mix(a.mixSaturation, B::blue, 12);
             mix(a.mixLuminance, B::blue, -6);
             mix(a.mixSaturation, B::green, 10);
             mix(a.mixSaturation, B::red, 6);
             a.curves.master = {{0, 0.01}, {0.25, 0.235}, {0.75, 0.78}, {1, 1}};
         }},
        {PhotoStyle::warm, {14},
         [](Adjustments& a) {
             a.vibrance = 10;
             a.highlights = -8;
             a.shadows = 8;
             mix(a.mixSaturation, B::orange, -6);
             mix(a.mixLuminance, B::orange, 5);
             // Wheel values are hue, saturation and luminance. Strength scales the saturation
             // only; the luminance is left as the recipe had it, here 0.
             a.gradeHighlights = {40, 16, 0};
             a.gradeShadows = {25, 8, 0};
         }},
        {PhotoStyle::solemn, {5},
         [](Adjustments& a) {
             a.contrast = 12;
             a.highlights = -18;
             a.blacks = -10;
             a.saturation = -12;
             a.clarity = 8;
             a.vignette = -18;
             a.gradeShadows = {220, 6, 0};
             a.gradeHighlights = {42, 10, 0};
             a.curves.master = {{0, 0}, {0.3, 0.27}, {0.7, 0.72}, {1, 0.98}};
         }},
        {PhotoStyle::cinematic, {},
         [](Adjustments& a) {
             a.saturation = -12;
             a.contrast = 10;
             a.highlights = -12;
             a.vignette = -12;
             a.gradeShadows = {195, 26, 0};
             a.gradeHighlights = {35, 20, 0};
             mix(a.mixSaturation, B::orange, 5);
             mix(a.mixLuminance, B::orange, 5);
             mix(a.mixHue, B::green, 15);
             mix(a.mixSaturation, B::green, -20);
             mix(a.mixHue, B::blue, -10);
             mix(a.mixSaturation, B::blue, -10);
             a.curves.master = {{0, 0.05}, {0.25, 0.22}, {0.75, 0.78}, {1, 0.96}};
         }},
        {PhotoStyle::film, {6},
         [](Adjustments& a) {
             a.saturation = -16;
             a.contrast = -6;
             a.grain = 22;
             a.gradeHighlights = {48, 12, 0};
             a.gradeShadows = {165, 10, 0};
             mix(a.mixHue, B::green, -12);
             mix(a.mixSaturation, B::green, -15);
             a.curves.master = {{0, 0.08}, {0.3, 0.3}, {0.7, 0.72}, {1, 0.94}};
         }},
        {PhotoStyle::pastel, {},
         [](Adjustments& a) {
             a.exposure = 0.2;
             a.contrast = -18;
             a.highlights = -12;
             a.shadows = 18;
             a.vibrance = 6;
             a.saturation = -14;
             a.clarity = -8;
             a.gradeHighlights = {330, 8, 0};
             a.gradeShadows = {200, 6, 0};
             a.curves.master = {{0, 0.07}, {0.5, 0.53}, {1, 0.97}};
         }},
        {PhotoStyle::mono, {},
         [](Adjustments& a) {
             // Vibrance 0 and saturation −100 are set rather than added, and StrengthZero expects
             // them at strength 0 too.
             a.vibrance = 0;
             a.saturation = -100;
             a.contrast = 18;
             a.clarity = 12;
             a.whites = 8;
             a.blacks = -8;
             mix(a.mixLuminance, B::orange, 12);
             mix(a.mixLuminance, B::red, 6);
             mix(a.mixLuminance, B::blue, -18);
             a.curves.master = {{0, 0}, {0.25, 0.21}, {0.75, 0.8}, {1, 1}};
         }},
    };
    return cases;
}

}  // namespace

TEST(PhotoStyle, NineLooksInOrderWithExactRawValues) {
    const auto all = allCases<PhotoStyle>();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(rawValue(all[0]), "natural");
    EXPECT_EQ(rawValue(all[8]), "mono");
    EXPECT_EQ(fromRaw<PhotoStyle>("cinematic"), PhotoStyle::cinematic);
    // Raw values match by exact case, and unknown text yields no value instead of a default look.
    EXPECT_EQ(fromRaw<PhotoStyle>("Cinematic"), std::nullopt);
    EXPECT_EQ(fromRaw<PhotoStyle>(""), std::nullopt);
    EXPECT_EQ(name(PhotoStyle::vivid), QStringLiteral("Rực rỡ"));
    EXPECT_EQ(blurb(PhotoStyle::mono), QStringLiteral("Đen trắng tương phản; hợp chân dung, khoảnh khắc"));
}

TEST(PhotoStyle, PastelIsNeverTranslated) {
    // A table that translates every key it is asked for.
    struct Everything : QTranslator {
        QString translate(const char*, const char* source, const char*, int) const override {
            return QStringLiteral("EN ") + QString::fromUtf8(source);
        }
    } english;
    // The translator applies to the whole application, so it has to be removed again before other
    // tests compare names.
    QCoreApplication::installTranslator(&english);
    // The name comes back unchanged though the table would translate anything, while the blurb
    // below does pass through translation.
    EXPECT_EQ(name(PhotoStyle::pastel), QStringLiteral("Pastel"));
    EXPECT_EQ(name(PhotoStyle::natural), QStringLiteral("EN Tự nhiên"));
    EXPECT_TRUE(blurb(PhotoStyle::pastel).startsWith(QStringLiteral("EN ")));
    QCoreApplication::removeTranslator(&english);
}

TEST(PhotoStyle, FullStrengthWritesEachLooksNumbersAndNothingElse) {
    for (const StyleCase& c : fullStrengthLooks()) {
        Adjustments a, expected;
        c.expected(expected);
        WarmthLog log;
        // The log only records the amount, so the recipe's white balance must stay neutral and the
        // warming is compared by itself.
        apply(c.style, a, 1.0, log.fn());
        EXPECT_EQ(a, expected) << rawValue(c.style) << "\n got " << a.toJsonText() << "\nwant "
                               << expected.toJsonText();
        EXPECT_EQ(log.amounts, c.warmth) << rawValue(c.style);
    }
}

TEST(PhotoStyle, StrengthScalesAndRounds) {
    // At 1.5 the offsets are scaled, then rounded half away from zero.
    Adjustments a;
    WarmthLog log;
    apply(PhotoStyle::bright, a, 1.5, log.fn());
    EXPECT_EQ(a.exposure, 0.4);  // 0.375 to the nearest 0.05
    EXPECT_EQ(a.highlights, -23);  // -22.5
    EXPECT_EQ(a.clarity, -5);      // -4.5
    EXPECT_EQ(a.shadows, 33);
    EXPECT_EQ(a.mixSaturation[rawValue(ColorBand::orange)], -9);
    // Curve heights keep three decimals: 0 + 0.025 × 1.5 = 0.0375 becomes 0.038, and 0.25 + 0.02 ×
    // 1.5 gives 0.28.
    EXPECT_EQ(a.curves.master[0].y, 0.038);
    EXPECT_EQ(a.curves.master[1].y, 0.28);
    EXPECT_EQ(a.curves.master[2].y, 0.795);
    EXPECT_EQ(log.amounts, std::vector<double>{6});

    Adjustments c;
    apply(PhotoStyle::cinematic, c, 1.5, {});
    EXPECT_EQ(c.gradeShadows.saturation, 39);
    // The hue is set as it stands and not scaled; the saturation above is, 26 × 1.5 = 39.
    EXPECT_EQ(c.gradeShadows.hue, 195);
    EXPECT_EQ(c.mixHue[rawValue(ColorBand::green)], 23);  // 22.5

    Adjustments v;
    v.vibrance = 12.4;
    apply(PhotoStyle::natural, v, 1.0, {});
    // The sum is rounded, not just the offset: 12.4 + 5 = 17.4 becomes 17.
    EXPECT_EQ(v.vibrance, 17);
}

TEST(PhotoStyle, StrengthZero) {
    for (const StyleCase& c : fullStrengthLooks()) {
        Adjustments a;
        // Odd starting values make side effects visible: 10.4 shows rounding and −120 lies below
        // the slider's limit.
        a.contrast = 10.4;
        a.vignette = -120;
        a.gradeShadows = {10, 30, 7};
        a.mixSaturation[1] = 3.3;
        apply(c.style, a, 0, {});
        const bool mono = c.style == PhotoStyle::mono;
        Adjustments look;
        c.expected(look);
        // A nonzero value in the full-strength look means that the look writes this field. Only
        // then is rounding expected, so other looks are skipped.
        if (look.contrast != 0) {
            EXPECT_EQ(a.contrast, 10) << rawValue(c.style);  // only rounded
        }
        if (look.vignette != 0) {
            EXPECT_EQ(a.vignette, -100) << rawValue(c.style);  // only limited
        }
        // Index 1 is orange, which several looks adjust. Unlike the sliders, a mixer entry is not
        // rounded when the scaled offset is 0.
        EXPECT_EQ(a.mixSaturation[1], 3.3) << rawValue(c.style);  // mixer entries unchanged
        if (look.gradeShadows.hue != 0) {
            EXPECT_EQ(a.gradeShadows.hue, look.gradeShadows.hue) << rawValue(c.style);
            // The wheel is replaced rather than added to, so the recipe's own saturation of 30
            // goes to 0 with the strength.
            EXPECT_EQ(a.gradeShadows.saturation, 0) << rawValue(c.style);
            EXPECT_EQ(a.gradeShadows.luminance, 7) << rawValue(c.style);  // never touched
        }
        for (const CurvePoint& p : a.curves.master) EXPECT_EQ(p.y, p.x) << rawValue(c.style);  // straight
        if (mono) {
            EXPECT_EQ(a.vibrance, 0);
            EXPECT_EQ(a.saturation, -100);
        }
    }
    Adjustments p;
    apply(PhotoStyle::pastel, p, 0, {});
    // The look's three points are still written at strength 0, with 0.53 and the two ends pulled
    // back to the diagonal.
    EXPECT_TRUE(sameList(p.curves.master, QList<CurvePoint>{{0, 0}, {0.5, 0.5}, {1, 1}}));
}

TEST(PhotoStyle, LimitsAndGrain) {
    Adjustments a;
    a.contrast = 98;
    apply(PhotoStyle::cinematic, a, 1.0, {});  // +10
    // 98 + 10 = 108 is cut to 100.
    EXPECT_EQ(a.contrast, 100);
    a.highlights = -97;
    apply(PhotoStyle::solemn, a, 1.5, {});  // -18 × 1.5
    // −97 − 27 = −124 stops at −100.
    EXPECT_EQ(a.highlights, -100);

    Adjustments film;
    apply(PhotoStyle::film, film, 0, {});
    EXPECT_EQ(film.grain, 0);
    // Grain runs from 0 to 100, unlike sliders that reach down to −100.
    film.grain = -5;
    apply(PhotoStyle::film, film, 0, {});
    EXPECT_EQ(film.grain, 0);  // never negative
    film.grain = 95;
    apply(PhotoStyle::film, film, 1.0, {});
    EXPECT_EQ(film.grain, 100);
}

TEST(PhotoStyle, TwiceAddsOffsetsButSetsWheelsAndCurveOnce) {
    Adjustments once, twice;
    apply(PhotoStyle::cinematic, once, 1.0, {});
    apply(PhotoStyle::cinematic, twice, 1.0, {});
    apply(PhotoStyle::cinematic, twice, 1.0, {});
    // Offsets add up, −12 twice giving −24, whereas the shadow wheel stays at saturation 26 and
    // does not reach 52.
    EXPECT_EQ(twice.saturation, 2 * once.saturation);
    EXPECT_EQ(twice.mixHue[rawValue(ColorBand::green)], 30);
    EXPECT_EQ(twice.gradeShadows, once.gradeShadows);
    EXPECT_TRUE(sameList(twice.curves.master, once.curves.master));
}

TEST(PhotoStyle, WarmingGoesThroughTheGivenOperation) {
    Adjustments raw;
    raw.rawTint = 4;
    apply(PhotoStyle::warm, raw, 1.0, Adjustments::warmthFor(true, 5000));
    // 1,000,000 / 5000 = 200 mired; 186 mired is about 5376 K, so the expected 5400 includes
    // rounding.
    EXPECT_EQ(raw.rawTemperature, 5400.0);  // 200 − 14 mired
    EXPECT_EQ(raw.rawTint, 4.0);
    EXPECT_EQ(raw.temperature, 0);

    Adjustments jpeg;
    apply(PhotoStyle::film, jpeg, 0.5, Adjustments::warmthFor(false, 5000));
    // With false, the scaled amount 6 × 0.5 = 3 lands on the temperature slider.
    EXPECT_EQ(jpeg.temperature, 3);

    // A look without warming leaves the white balance exactly as it was.
    Adjustments keep;
    keep.rawTemperature = 4321.5;
    keep.temperature = -7.25;
    for (PhotoStyle s : {PhotoStyle::natural, PhotoStyle::vivid, PhotoStyle::cinematic, PhotoStyle::pastel,
                         PhotoStyle::mono}) {
        Adjustments a = keep;
        apply(s, a, 1.5, Adjustments::warmthFor(true, 5000));
        EXPECT_EQ(a.rawTemperature, 4321.5) << rawValue(s);
        EXPECT_EQ(a.temperature, -7.25) << rawValue(s);
    }
}

TEST(PhotoStyle, ShortMixerListsAreLeftAlone) {
    Adjustments a;
    a.mixSaturation = {1, 2};
    apply(PhotoStyle::vivid, a, 1.0, {});  // touches red (0) and orange, green, blue (1, 3, 5)
    // Red becomes 1 + 6 = 7 and orange 2 − 8 = −6; green and blue lie past the end and are skipped
    // without growing the list.
    EXPECT_TRUE(sameList(a.mixSaturation, QList<double>{7, -6}));
}

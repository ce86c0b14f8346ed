/*
 * Pins down the recipe value type and the LUT key drawn from it: neutral values, equality and
 * hashing, copies, removal of a preset, warmth steps and the small enum helpers. Most tables hold
 * a lambda that edits a fresh recipe, and the loop compares the result and prints the row's name
 * on a mismatch. Equality follows floating-point rules: -0.0 equals 0.0 and must hash alike, while
 * NaN equals nothing. The qftest samples hold fixed values and ids, so two recipes built apart can
 * still compare equal.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>

#include "RecipeSamples.h"
#include "recipe/Adjustments.h"
#include "recipe/ColorBand.h"
#include "recipe/LUTKey.h"

using namespace qf;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(Adjustments, NeutralRecipeHoldsTheNeutralValues) {
    const Adjustments& n = Adjustments::neutral();
    // Other tests here edit a default-constructed recipe and compare it with neutral(), so the two
    // have to be the same value.
    EXPECT_EQ(Adjustments(), n);
    EXPECT_FALSE(n.style.has_value());
    EXPECT_EQ(n.styleStrength, 100);
    EXPECT_EQ(n.gradeBlending, 50);
    EXPECT_EQ(n.vignetteMidpoint, 50);
    EXPECT_EQ(n.cropAspect, CropAspect::original);
    EXPECT_EQ(n.profile, ColorProfile::camera);
    // Eight entries, indices 0 to 7, in step with colorBandFromRaw, which takes 0 and refuses 8.
    EXPECT_EQ(n.mixHue.size(), 8);
    EXPECT_EQ(n.portrait.pores, 60);
    EXPECT_EQ(n.restore.markSize, 30);
    EXPECT_EQ(n.lens.purpleLo, 250);
    EXPECT_EQ(n.lens.greenHi, 165);
    EXPECT_EQ(n.lens.vignetteMid, 50);
    EXPECT_FALSE(n.lens.profile.has_value());
    // Walks the enum instead of naming the curves, so a channel added to allCases is checked as
    // well.
    for (CurveChannel c : allCases<CurveChannel>()) EXPECT_TRUE(sameList(n.curves[c], ToneCurves::identity()));
}

// Each case changes one thing; `equal` says whether the result still equals the neutral recipe.
struct NeutralCase {
    const char* name;
    std::function<void(Adjustments&)> change;
    bool equal;
};

TEST(Adjustments, EqualityIsExactFieldByField) {
    // Presence counts by itself: rawTint set to 0 or a Backdrop with its initial values differs
    // from the absent one. There is no tolerance either, as 1e-300 shows, and a field that has no
    // effect yet, such as styleStrength without a style, still counts.
    const NeutralCase cases[] = {
        {"crop of the whole frame", [](Adjustments& a) { a.crop = CropRect{0, 0, 1, 1}; }, false},
        {"exposure -0", [](Adjustments& a) { a.exposure = -0.0; }, true},
        {"mixer entry -0", [](Adjustments& a) { a.mixHue[3] = -0.0; }, true},
        {"curve point -0", [](Adjustments& a) { a.curves.blue[0].y = -0.0; }, true},
        {"portrait stroke list emptied", [](Adjustments& a) { a.portrait.skinBrush.clear(); }, true},
        {"styleStrength 100 without style", [](Adjustments& a) { a.styleStrength = 100; }, true},
        {"styleStrength 0 without style", [](Adjustments& a) { a.styleStrength = 0; }, false},
        {"tiny exposure", [](Adjustments& a) { a.exposure = 1e-300; }, false},
        {"rawTint present as 0", [](Adjustments& a) { a.rawTint = 0.0; }, false},
        {"empty expert note", [](Adjustments& a) { a.expertNote = QString(); }, false},
        {"restore markSize only", [](Adjustments& a) { a.restore.markSize = 31; }, false},
        {"lens profile forced on", [](Adjustments& a) { a.lens.profile = true; }, false},
        {"backdrop with initial values", [](Adjustments& a) { a.backdrop = Backdrop{}; }, false},
        {"portrait eye swap", [](Adjustments& a) { a.portrait.eyeSwaps.push_back(EyeSwap{}); }, false},
        {"layer added", [](Adjustments& a) { a.layers.push_back(MaskLayer::make(MaskLayer::Kind::sky)); }, false},
    };
    for (const auto& c : cases) {
        Adjustments a;
        c.change(a);
        EXPECT_EQ(a == Adjustments::neutral(), c.equal) << c.name;
        // Unequal recipes may share a hash, so only equal ones are checked. The -0 rows matter
        // most: -0.0 and 0.0 compare equal but differ in their bits, and a hash over raw bits
        // would separate them.
        if (c.equal) {
            EXPECT_EQ(hashOf(a), hashOf(Adjustments::neutral())) << c.name;
        }
    }
}

TEST(Adjustments, NaNEqualsNothingNotEvenACopyOfItself) {
    const std::function<void(Adjustments&)> placements[] = {
        [](Adjustments& a) { a.exposure = kNaN; },
        [](Adjustments& a) { a.mixLuminance[0] = kNaN; },  // shared list storage must not short-cut
        [](Adjustments& a) { a.curves.master[1].x = kNaN; },
        [](Adjustments& a) { a.rawTemperature = kNaN; },
        [](Adjustments& a) { a.heals = {qftest::stroke(kNaN)}; },
    };
    for (const auto& place : placements) {
        Adjustments a;
        place(a);
        // Copied Qt lists share one buffer, and QList's own == returns true for a shared buffer
        // without looking at the elements. Equality must therefore walk the elements, or a NaN
        // inside a list would pass as equal.
        const Adjustments copy = a;
        EXPECT_FALSE(a == copy);
        // Rules out a short-cut through the object's address too. As a consequence, a recipe
        // holding NaN can't be found again once it is a key in a hash set.
        EXPECT_FALSE(a == a);
        EXPECT_FALSE(a == Adjustments::neutral());
    }
}

TEST(Adjustments, CurvePointOrderMatters) {
    Adjustments a, b;
    a.curves.master = {{0, 0}, {0.5, 0.6}, {1, 1}};
    // The same three points with the first two swapped: lists compare position by position,
    // without sorting by x first.
    b.curves.master = {{0.5, 0.6}, {0, 0}, {1, 1}};
    EXPECT_FALSE(a == b);
}

TEST(Adjustments, EqualRecipesHashAlikeAndWorkAsSetKeys) {
    Adjustments a = qftest::fullyEdited();
    Adjustments b = qftest::fullyEdited();
    b.mixLuminance[1] = -0.0;  // 0 in a
    // Leaves the value as the sample has it, which the equality below depends on.
    b.portrait.only[0].x = 0.4;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    std::unordered_set<Adjustments> set{a, Adjustments::neutral()};
    EXPECT_EQ(set.size(), 2u);
    // b was never inserted. It is found through a, which takes both an equal hash and ==.
    EXPECT_TRUE(set.contains(b));
    // A billionth is enough to miss the key, because neither the hash nor == rounds.
    b.exposure += 1e-9;
    EXPECT_FALSE(set.contains(b));
}

TEST(Adjustments, CopiesAreIndependent) {
    Adjustments a;
    Adjustments b = a;
    // The lists of a and b may share storage until one is written, so this append must detach b's
    // curve and leave the two points in a.
    b.curves.green.push_back({0.5, 0.5});
    b.mixHue[2] = 10;
    EXPECT_EQ(a, Adjustments::neutral());
    EXPECT_EQ(a.curves.green.size(), 2);
    EXPECT_EQ(b.curves.red.size(), 2);  // each curve is its own value
}

TEST(LUTKey, IdentityOnlyWhenTheCubeFieldsAreNeutral) {
    // Here `equal` says whether the key is the identity, not whether the recipe is neutral:
    // exposure 1 edits the recipe but stays out of the key. Fields are measured against their
    // neutral values rather than zero, so gradeBlending 49 counts because neutral is 50. A NaN is
    // never the identity.
    const NeutralCase cases[] = {
        {"neutral", [](Adjustments&) {}, true},
        {"exposure", [](Adjustments& a) { a.exposure = 1; }, true},
        {"temperature", [](Adjustments& a) { a.temperature = 20; }, true},
        {"clarity", [](Adjustments& a) { a.clarity = 30; }, true},
        {"layers", [](Adjustments& a) { a.layers = {MaskLayer::make(MaskLayer::Kind::radial)}; }, true},
        {"contrast -0", [](Adjustments& a) { a.contrast = -0.0; }, true},
        {"gradeBlending 49", [](Adjustments& a) { a.gradeBlending = 49; }, false},
        {"vibrance", [](Adjustments& a) { a.vibrance = 1; }, false},
        {"red curve", [](Adjustments& a) { a.curves.red[1].y = 0.9; }, false},
        {"mixer NaN", [](Adjustments& a) { a.mixSaturation[7] = kNaN; }, false},
        {"grade global luminance", [](Adjustments& a) { a.gradeGlobal.luminance = 3; }, false},
    };
    for (const auto& c : cases) {
        Adjustments a;
        c.change(a);
        EXPECT_EQ(LUTKey::from(a).isIdentity(), c.equal) << c.name;
    }
    // The keys come from two recipes built apart, so the hash has to depend on values and not on
    // storage.
    EXPECT_EQ(hashOf(LUTKey::from(qftest::fullyEdited())), hashOf(LUTKey::from(qftest::fullyEdited())));
}

TEST(Adjustments, WithoutPreset) {
    Adjustments earlier;
    earlier.exposure = 0.25;
    Adjustments withPreset = qftest::fullyEdited();
    // Relies on the sample carrying a preset record, since the optional is dereferenced without a
    // check.
    withPreset.preset->on = true;
    withPreset.preset->after.reset();
    // `before` holds a whole recipe as bytes. With the preset on, that decoded recipe replaces
    // everything, so the result is just exposure 0.25 and none of the sample's edits remain.
    withPreset.preset->before = AppliedPreset::recipeBytes(earlier);
    EXPECT_EQ(withPreset.withoutPreset(), earlier);

    // On, but `before` does not decode: the recipe itself without its record.
    Adjustments broken = withPreset;
    broken.preset->before = QByteArray("[1, 2");
    Adjustments expected = broken;
    expected.preset.reset();
    EXPECT_EQ(broken.withoutPreset(), expected);

    // Off: only the record goes, whatever `before` holds.
    Adjustments off = withPreset;
    off.preset->on = false;
    expected = off;
    expected.preset.reset();
    EXPECT_EQ(off.withoutPreset(), expected);

    // With no record to remove, the recipe comes back unchanged.
    EXPECT_EQ(Adjustments::neutral().withoutPreset(), Adjustments::neutral());
}

TEST(Adjustments, AddWarmth) {
    struct Case {
        const char* name;
        bool isRAW;
        std::optional<double> rawTemperature;
        double temperature;
        double amount;
        std::optional<double> expectRawTemperature;
        double expectTemperature;
    };
    // RAW rows go from kelvin to mired (1e6 / k), subtract the amount, go back to kelvin and round
    // to a step of 50. At 11000 that is 90.9 - 20 = 70.9 mired, about 14103 K, held to 12000.
    // Other rows add on the slider itself: 10.4 + 4 = 14.4 gives 14, -3.5 gives -4, and 111 is
    // held to 100. Amount 0 must leave an absent rawTemperature absent instead of writing the
    // as-shot value.
    const Case cases[] = {
        {"zero does nothing", true, std::nullopt, 0, 0, std::nullopt, 0},
        {"non-RAW adds and rounds", false, std::nullopt, 10.4, 4, std::nullopt, 14},
        {"non-RAW half away from zero", false, std::nullopt, -3, -0.5, std::nullopt, -4},
        {"non-RAW limited", false, std::nullopt, 97, 14, std::nullopt, 100},
        // 1e6/5000 = 200 mired, -14 → 186 → 5376.3 → 5400
        {"RAW from as shot", true, std::nullopt, 0, 14, 5400, 0},
        // 1e6/6500 = 153.85 − 6 = 147.85 → 6763.9 → 6750
        {"RAW from its own temperature", true, 6500, 0, 6, 6750, 0},
        {"RAW beyond 12000", true, 11000, 0, 20, 12000, 0},
        // k raised to 1000 → 1000 mired, min(…, 500) → 2000
        {"RAW very low", true, 300, 0, 4, 2000, 0},
        {"RAW cooler", true, 5000, 0, -10, 4750, 0},  // 210 mired → 4761.9 → 4750
    };
    for (const auto& c : cases) {
        Adjustments a;
        a.rawTemperature = c.rawTemperature;
        a.temperature = c.temperature;
        a.rawTint = 3;
        // warmthFor returns a function that edits the recipe in place. The 5000 is the as-shot
        // temperature, used only where the recipe has no rawTemperature of its own.
        Adjustments::warmthFor(c.isRAW, 5000)(a, c.amount);
        EXPECT_EQ(a.rawTemperature, c.expectRawTemperature) << c.name;
        EXPECT_EQ(a.temperature, c.expectTemperature) << c.name;
        // Warmth moves the temperature alone; a tint set beforehand has to survive.
        EXPECT_EQ(a.rawTint, 3.0) << c.name;
    }
}

TEST(RecipeValues, CropAspectRatios) {
    // Only `original` passes the given frame ratio through. `free` has no ratio at all, and the
    // fixed shapes ignore the 1.5 and return width over height, so 4 by 5 is 0.8.
    EXPECT_EQ(ratio(CropAspect::original, 1.5), 1.5);
    EXPECT_EQ(ratio(CropAspect::free, 1.5), std::nullopt);
    EXPECT_EQ(ratio(CropAspect::r4x5, 1.5), 0.8);
    EXPECT_EQ(ratio(CropAspect::r16x9, 1.5), 1.7777777777777777);
    EXPECT_EQ(ratio(CropAspect::r2x3, 1.5), 2.0 / 3.0);
    const auto all = allCases<CropAspect>();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[0], CropAspect::free);
    EXPECT_EQ(all[1], CropAspect::original);
    EXPECT_EQ(all[2], CropAspect::square);
    EXPECT_EQ(label(CropAspect::r4x5), QStringLiteral("4 : 5 (dọc)"));
}

TEST(RecipeValues, RawValuesMatchExactly) {
    EXPECT_EQ(colorBandFromRaw(0), ColorBand::red);
    EXPECT_EQ(colorBandFromRaw(8), std::nullopt);
    EXPECT_EQ(colorBandFromRaw(-1), std::nullopt);
    // Text must match the stored spelling exactly, including case and the leading r; anything else
    // gives nullopt instead of a nearest guess.
    EXPECT_EQ(fromRaw<CropAspect>("r4x5"), CropAspect::r4x5);
    EXPECT_EQ(fromRaw<CropAspect>("R4x5"), std::nullopt);
    EXPECT_EQ(fromRaw<CropAspect>("4x5"), std::nullopt);
    EXPECT_EQ(fromRaw<ColorProfile>("apple"), ColorProfile::apple);
    EXPECT_EQ(fromRaw<CurveChannel>("Master"), std::nullopt);
    const auto channels = allCases<CurveChannel>();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(channels, (std::array{CurveChannel::master, CurveChannel::red, CurveChannel::green,
                                    CurveChannel::blue}));
    EXPECT_EQ(centerHue(ColorBand::purple), 270);
}

TEST(RecipeValues, LocalEditIsNeutralOnlyWhenEveryValueIsZero) {
    LocalEdit zeros;
    EXPECT_TRUE(zeros.isNeutral());
    LocalEdit negativeZeros{-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0};
    EXPECT_TRUE(negativeZeros.isNeutral());
    for (int i = 0; i < 8; ++i) {
        LocalEdit e;
        // The failure message prints i, which is a position in this array. The edit is fresh on
        // each round, so a single field is off zero.
        double* fields[] = {&e.exposure, &e.contrast,   &e.temperature, &e.saturation,
                            &e.clarity,  &e.highlights, &e.shadows,     &e.tint};
        *fields[i] = 0.0001;
        // There is no threshold below which an edit counts as nothing. NaN must count as an edit
        // too, which a check such as abs(v) > 0 would miss.
        EXPECT_FALSE(e.isNeutral()) << i;
        *fields[i] = kNaN;
        EXPECT_FALSE(e.isNeutral()) << i;
    }
}

TEST(RecipeValues, CurveSubscriptWritesOnlyItsChannel) {
    ToneCurves curves;
    // Assigns through the reference the subscript returns; the other three curves must keep their
    // identity points.
    curves[CurveChannel::green] = {{0, 0.1}, {1, 0.9}};
    EXPECT_EQ(curves.green.size(), 2);
    EXPECT_EQ(curves.green[0].y, 0.1);
    EXPECT_TRUE(sameList(curves.master, ToneCurves::identity()));
    EXPECT_TRUE(sameList(curves.red, ToneCurves::identity()));
    EXPECT_TRUE(sameList(curves.blue, ToneCurves::identity()));
}

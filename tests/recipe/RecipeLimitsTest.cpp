#include <gtest/gtest.h>

#include <cmath>

#include "core/Localization.h"
#include "recipe/BrushPath.h"
#include "recipe/RecipeLimits.h"
#include "HandMadeRecipes.h"

using qf::Adjustments;
using qf::BrushStroke;
using qf::ClothesRecolor;
using qf::MaskLayer;
using qf::NPoint;
namespace limits = qf::RecipeLimits;

namespace {

BrushStroke strokeOf(qsizetype points) {
    BrushStroke s;
    s.radius = 0.02;
    for (qsizetype i = 0; i < points; ++i) s.points.push_back({0.5, double(i % 100) / 100});
    return s;
}

}  // namespace

TEST(RecipeLimits, RealEditsPassAndEachLineIsRefusedJustPastIt) {
    Adjustments heavy;
    for (int i = 0; i < 60; ++i) heavy.heals.push_back(strokeOf(3));
    for (int i = 0; i < 8; ++i) {
        MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
        for (int s = 0; s < 40; ++s) layer.strokes.push_back(strokeOf(300));
        heavy.layers.push_back(layer);
    }
    EXPECT_FALSE(limits::excess(heavy).has_value());
    EXPECT_FALSE(limits::excess(Adjustments::neutral()).has_value());

    struct Case {
        const char* what;
        Adjustments recipe;
        bool refused;
    };
    auto heals = [](qsizetype n) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.heals.push_back(strokeOf(1));
        return a;
    };
    auto layers = [](qsizetype n) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.layers.push_back(MaskLayer::make(MaskLayer::Kind::radial));
        return a;
    };
    auto longStroke = [](qsizetype points) {
        Adjustments a;
        MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
        layer.strokes.push_back(strokeOf(points));
        a.layers.push_back(layer);
        return a;
    };
    auto skinStrokes = [](qsizetype n) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.portrait.skinBrush.push_back(strokeOf(1));
        return a;
    };
    auto hairStrokes = [](qsizetype n) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.portrait.hairBrush.push_back(strokeOf(1));
        return a;
    };
    auto garmentStrokes = [](qsizetype n) {
        Adjustments a;
        ClothesRecolor garment;
        for (qsizetype i = 0; i < n; ++i) garment.strokes.push_back(strokeOf(1));
        a.portrait.clothes.push_back(garment);
        return a;
    };
    auto manyPoints = [] {
        Adjustments a;
        for (int l = 0; l < 20; ++l) {
            MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
            for (int s = 0; s < 11; ++s) layer.strokes.push_back(strokeOf(1000));
            a.layers.push_back(layer);
        }
        return a;  // 220 000 points
    };
    const Case cases[] = {
        {"as many heal spots as allowed", heals(limits::maxHeals), false},
        {"one heal spot more", heals(limits::maxHeals + 1), true},
        {"as many layers as allowed", layers(limits::maxLayers), false},
        {"one layer more", layers(limits::maxLayers + 1), true},
        {"a stroke of 20000 points", longStroke(limits::maxPointsPerStroke), false},
        {"a stroke of 20001 points", longStroke(limits::maxPointsPerStroke + 1), true},
        {"1001 skin strokes", skinStrokes(limits::maxStrokesPerList + 1), true},
        {"1000 hair strokes", hairStrokes(limits::maxStrokesPerList), false},
        {"1001 hair strokes", hairStrokes(limits::maxStrokesPerList + 1), true},
        {"1001 strokes of one garment", garmentStrokes(limits::maxStrokesPerList + 1), true},
        {"220000 points in all", manyPoints(), true},
    };
    for (const Case& c : cases) {
        const auto why = limits::excess(c.recipe);
        EXPECT_EQ(why.has_value(), c.refused) << c.what;
        if (why) EXPECT_FALSE(why->isEmpty()) << c.what;
    }
}

namespace {

// A stroke of `points` points going back and forth between a and b.
BrushStroke backAndForth(qsizetype points, double radius, NPoint a, NPoint b) {
    BrushStroke s;
    s.radius = radius;
    for (qsizetype i = 0; i < points; ++i) s.points.push_back(i % 2 ? b : a);
    return s;
}

// `a` with `n` large heals in the middle, each of a radius of its own, so
// each reads the whole frame for its surroundings: the heals as far as they
// read, short of the line for it (48 frames).
Adjustments withWholeFrameHeals(Adjustments a, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) a.heals.push_back(backAndForth(1, 0.07 + 1e-4 * double(i), {0.5, 0.5}, {0.5, 0.5}));
    return a;
}

}  // namespace

// Strokes that cost far more than their size: a radius of a thousand frames,
// points far apart, hundreds of large heals, hundreds of garments. Each stays
// inside the count lines above; each is refused before any drawing, while the
// heaviest real edits (the largest brush scribbled over the whole frame, wire
// removals across it) pass.
TEST(RecipeLimits, StrokesAreMeasuredByTheWorkTheyAskNotOnlyCounted) {
    auto heals = [](qsizetype n, const BrushStroke& s) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.heals.push_back(s);
        return a;
    };
    auto layers = [](qsizetype n, qsizetype strokes, const BrushStroke& s) {
        Adjustments a;
        for (qsizetype l = 0; l < n; ++l) {
            MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
            for (qsizetype i = 0; i < strokes; ++i) layer.strokes.push_back(s);
            a.layers.push_back(layer);
        }
        return a;
    };
    auto garments = [](qsizetype n) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) a.portrait.clothes.push_back(ClothesRecolor());
        return a;
    };
    // n one-point heals in the middle, each of a radius whose surroundings
    // cover the frame; of n radii or of one, with clone sources or without.
    const qsizetype maxReadingHeals = qsizetype(limits::maxHealReach);
    auto surroundings = [](qsizetype n, bool oneRadius, bool cloned) {
        Adjustments a;
        for (qsizetype i = 0; i < n; ++i) {
            BrushStroke s = backAndForth(1, 0.07 + (oneRadius ? 0 : 1e-4 * double(i)), {0.5, 0.5}, {0.5, 0.5});
            if (cloned) s.source = NPoint{0.03, 0};
            a.heals.push_back(s);
        }
        return a;
    };
    auto realHeavy = [&] {
        // 60 spots, 10 wires across the frame, and on a layer 20 strokes of
        // the largest brush, each crossing the whole frame five times.
        Adjustments a = heals(60, backAndForth(3, 0.03, {0.3, 0.3}, {0.31, 0.3}));
        for (int i = 0; i < 10; ++i) a.heals.push_back(backAndForth(2, 0.01, {0, 0.1 * i}, {1, 1 - 0.1 * i}));
        a.layers = layers(1, 20, backAndForth(6, 0.25, {0.02, 0.02}, {0.98, 0.98})).layers;
        return a;
    };
    // Thin strokes back and forth across the frame, corner to corner: a few
    // strokes of a hundred points each, covering little, yet every segment
    // lays thousands of dabs. Up to the dabs line, and one stroke over it.
    const BrushStroke thin = backAndForth(100, 0.001, {0, 0}, {1, 1});
    const qsizetype thinAllowed =
        qsizetype(limits::maxDabsInAll / qf::BrushPath::dabCount(thin.points, thin.radius * 1024, 1024, 1024));
    const Adjustments thinOver = layers(1, thinAllowed + 1, thin);
    const NPoint centre{0.5, 0.5};
    struct Case {
        const char* what;
        Adjustments recipe;
        bool refused;
    };
    const Case cases[] = {
        {"the heaviest real edits", realHeavy(), false},
        {"thin strokes across the frame up to the dabs line", layers(1, thinAllowed, thin), false},
        {"one thin stroke more", thinOver, true},
        {"a spot of the largest brush", heals(1, backAndForth(1, 0.25, centre, centre)), false},
        {"a spot of radius 0.5", heals(1, backAndForth(1, limits::maxBrushRadius, centre, centre)), false},
        {"a spot of radius 1000", heals(1, backAndForth(1, 1000, centre, centre)), true},
        {"a spot of radius 0.51", heals(1, backAndForth(1, 0.51, centre, centre)), true},
        {"a hair stroke of radius 2",
         [] {
             Adjustments a;
             a.portrait.hairBrush.push_back(backAndForth(2, 2, {0.1, 0.1}, {0.2, 0.2}));
             return a;
         }(),
         true},
        {"as many garments as allowed", garments(limits::maxGarments), false},
        {"one garment more", garments(limits::maxGarments + 1), true},
        {"200 garments", garments(200), true},
        {"5001 strokes in all", layers(6, 834, backAndForth(1, 0.01, centre, centre)), true},
        {"5000 points far apart", layers(1, 1, backAndForth(5000, 0.001, {-30, -30}, {30, 30})), true},
        {"500 heals of 400 points at radius 0.4", heals(500, backAndForth(400, 0.4, {0.1, 0.1}, {0.9, 0.9})), true},
        {"as many layers as allowed of 20 strokes at radius 0.4",
         layers(limits::maxLayers, 20, backAndForth(100, 0.4, {0.1, 0.1}, {0.9, 0.9})), true},
        {"500 one-point heals at radius 0.3", heals(500, backAndForth(1, 0.3, centre, centre)), true},
        {"500 one-point heals at radius 0.02", heals(500, backAndForth(1, 0.02, centre, centre)), false},
        {"8 full-frame heals", heals(8, backAndForth(1, limits::maxBrushRadius, centre, centre)), false},
        {"9 full-frame heals", heals(9, backAndForth(1, limits::maxBrushRadius, centre, centre)), true},
        // Each of these small heals reads the whole frame for the average
        // colour of its surroundings; heals of one radius read it once.
        {"heals of distinct radii reading the frame up to the line", surroundings(maxReadingHeals, false, false), false},
        {"one such heal more", surroundings(maxReadingHeals + 1, false, false), true},
        {"many more such heals of one radius", surroundings(maxReadingHeals + 100, true, false), false},
        {"half as many with clone sources", surroundings(maxReadingHeals / 2, false, true), false},
        {"one heal with a clone source more", surroundings(maxReadingHeals / 2 + 1, false, true), true},
    };
    for (const Case& c : cases) {
        // At a line, a recipe may still be too heavy for the whole budget
        // (every garment, heals reading the whole frame); that refusal is
        // not the line's.
        std::optional<QString> why = limits::excess(c.recipe);
        if (why && why->startsWith(QStringLiteral("Bản chỉnh sửa gộp lại"))) why.reset();
        const limits::BrushWork work = limits::brushWork(c.recipe);
        EXPECT_EQ(why.has_value(), c.refused) << c.what << ": " << work.dabs << " dabs, " << work.pixels
                                             << " pixels, " << work.healArea << " frames of heals";
        if (why) EXPECT_FALSE(why->isEmpty()) << c.what;
    }
    // The thin strokes cross the dabs line alone (far from every count, the
    // pixels and the heals), and the sentence says the strokes are too long.
    const limits::BrushWork thinWork = limits::brushWork(thinOver);
    EXPECT_GT(thinWork.dabs, limits::maxDabsInAll);
    EXPECT_LT(thinWork.pixels, limits::maxBrushWork / 10);
    EXPECT_LT(thinAllowed + 1, limits::maxStrokesPerList / 10);
    EXPECT_LT((thinAllowed + 1) * thin.points.size(), limits::maxPointsInAll / 10);
    EXPECT_EQ(thinWork.healArea, 0);
    EXPECT_EQ(thinWork.healReach, 0);
    const QString thinWhy = limits::excess(thinOver).value_or(QString());
    EXPECT_TRUE(thinWhy.contains(QStringLiteral("quá dài"))) << thinWhy.toStdString();

    // Heals past the heal area's line, or past their surroundings' line, are
    // told so, with the measure and the line, as the count lines are.
    const QString fullFrames =
        limits::excess(heals(9, backAndForth(1, limits::maxBrushRadius, centre, centre))).value_or(QString());
    EXPECT_EQ(fullFrames, qfTr("Các điểm sửa vết của bản chỉnh sửa phủ quá rộng (%1 lần khung ảnh, tối đa %2 lần).")
                              .arg(QStringLiteral("9"), QStringLiteral("8")));
    const QString reading = limits::excess(surroundings(maxReadingHeals + 1, false, false)).value_or(QString());
    EXPECT_TRUE(reading.startsWith(QStringLiteral("Các điểm sửa vết của bản chỉnh sửa đọc quá rộng")))
        << reading.toStdString();
    EXPECT_TRUE(reading.contains(QStringLiteral("tối đa 48 lần"))) << reading.toStdString();
}

// What the sentences say is read by people: numbers in plain digits in the
// interface language, never "1e+05", and a radius too large to be worth its
// digits is left out.
TEST(RecipeLimits, SentencesShowNumbersInPlainDigits) {
    const QString point = qf::uiLocale().decimalPoint();
    auto spot = [](double radius) {
        Adjustments a;
        a.heals.push_back(backAndForth(1, radius, {0.5, 0.5}, {0.5, 0.5}));
        return *limits::excess(a);
    };
    struct Case {
        double radius;
        QString shown;
    } cases[] = {
        {1000, QStringLiteral("100000%")},
        {0.51, QStringLiteral("51%")},
        {0.5055, QStringLiteral("50") + point + QStringLiteral("55%")},
        {1234.5678, QStringLiteral("123456") + point + QStringLiteral("78%")},
    };
    for (const Case& c : cases) {
        const QString why = spot(c.radius);
        EXPECT_TRUE(why.contains(c.shown)) << c.radius << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("50%"))) << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("e+"))) << why.toStdString();
    }
    for (const double absurd : {1e300, double(NAN), double(INFINITY)}) {
        const QString why = spot(absurd);
        EXPECT_TRUE(why.contains(QStringLiteral("50%"))) << why.toStdString();
        EXPECT_LT(why.size(), 120) << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("e+")) || why.contains(QStringLiteral("nan")) ||
                     why.contains(QStringLiteral("inf")))
            << why.toStdString();
    }
    Adjustments many;
    for (qsizetype i = 0; i < limits::maxHeals + 1; ++i) many.heals.push_back(strokeOf(1));
    EXPECT_TRUE(limits::excess(many)->contains(QString::number(limits::maxHeals + 1) + QStringLiteral(", ")));
}

// The limits count the dabs the painter lays, step for step.
TEST(RecipeLimits, DabsAreCountedAsTheyAreLaid) {
    struct Case {
        QList<NPoint> points;
        double r;
    } cases[] = {
        {{{0.1, 0.2}, {0.1015, 0.2}}, 10},
        {{{0.1, 0.2}, {0.2, 0.2}, {0.2, 0.9}}, 10},
        {{{0.5, 0.5}, {0.5, 0.5}}, 1},
        {{{NAN, 0.5}, {0.5, 0.5}, {INFINITY, 0.2}, {0.7, 0.1}}, 3},
        {{{0.5, 0.5}, {400, 0.5}}, 0.2},
        {{}, 5},
        {{{0.5, 0.5}, {0.6, 0.6}}, NAN},
    };
    for (const Case& c : cases) {
        std::int64_t walked = 0;
        qf::BrushPath::forEachDab(c.points, c.r, 1024, 683, [&](double, double) { ++walked; });
        EXPECT_EQ(qf::BrushPath::dabCount(c.points, c.r, 1024, 683), walked) << c.points.size() << " points";
    }
}

// Work of every kind draws on one budget of time of the whole recipe, each
// by the work it asks of the editor's preview, the same on every photo: a
// recipe that stays inside every line but asks more than a person ever
// makes with the panels (every layer and every garment beside heals that
// each read the whole frame, as many as their line allows; every line at
// once; a wire following edges laid back and forth hundreds of times) is
// refused with a sentence of its own, saying how far over it is. What the
// panels make (every garment, every layer, every setting far up at once,
// every layer beside every garment and heal spot: the garments read their
// input once, whatever lies before them) is not. Hidden layers and layers
// that change nothing cost nothing.
TEST(RecipeLimits, TheWholeRecipeHasOneBudget) {
    auto recipe = [](qsizetype layers, qsizetype garments, qsizetype heals, bool edited = true, bool visible = true) {
        Adjustments a;
        for (qsizetype i = 0; i < layers; ++i) {
            MaskLayer layer = MaskLayer::make(MaskLayer::Kind::bright);
            layer.edit = qf::LocalEdit{};
            if (edited) layer.edit.clarity = 30;
            layer.visible = visible;
            a.layers.push_back(layer);
        }
        for (qsizetype i = 0; i < garments; ++i) a.portrait.clothes.push_back(ClothesRecolor());
        for (qsizetype i = 0; i < heals; ++i) a.heals.push_back(backAndForth(1, 0.01, {0.5, 0.5}, {0.5, 0.5}));
        return a;
    };
    // Layers of brushes following edges: each dab compares every pixel
    // within its radius and the layer's feather reach, which a wide stroke
    // beside a fine wire lends the wire.
    auto following = [](qsizetype layers, qsizetype wirePoints, bool follow = true) {
        Adjustments a;
        for (qsizetype i = 0; i < layers; ++i) {
            MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
            layer.followEdges = follow;
            layer.edit.exposure = 0.5;
            layer.strokes.push_back(backAndForth(1, 0.5, {0.5, 0.5}, {0.5, 0.5}));
            if (wirePoints > 0) layer.strokes.push_back(backAndForth(wirePoints, 0.005, {0.02, 0.5}, {0.98, 0.5}));
            a.layers.push_back(layer);
        }
        return a;
    };
    // Heals at their count line, 40 of them each reading the whole frame for
    // its surroundings (a radius of its own): the count and the surroundings
    // each ask their own work, and both are charged.
    auto countAndSurroundings = [] {
        Adjustments a;
        for (qsizetype i = 0; i < limits::maxHeals; ++i)
            a.heals.push_back(backAndForth(1, i < 40 ? 0.07 + 1e-4 * double(i) : 0.003, {0.5, 0.5}, {0.5, 0.5}));
        return a;
    };
    // Every setting the recipe holds moved far (each kind of settings is
    // charged once).
    auto everySetting = [] {
        Adjustments a = Adjustments::fromJsonText(R"({"temperature":40,"exposure":1,"contrast":50,
            "highlights":-80,"shadows":80,"texture":80,"clarity":80,"dehaze":60,"sharpening":100,
            "noiseReduction":100,"skinEven":100,"grain":60,"rotation":5,"perspectiveVertical":30,
            "people":{"exposure":1},"background":{"exposure":-1},"retouch":{"blemishes":100},
            "portrait":{"smooth":100,"wrinkles":100,"enlargeEyes":50,"lipSaturation":50,"blackHair":50,
                        "faceSlim":50,"slim":40},
            "restore":{"scratches":100,"amount":100,"grain":100,"sharpen":100},
            "lens":{"distortion":50,"caRed":50,"purple":100},"backdrop":{}})")
                            .value();
        return a;
    };
    // Scratch and dust removal (the automatic restoration sets it for
    // specked prints), beside `garments` garments.
    auto marks = [](qsizetype garments) {
        Adjustments a;
        a.restore.scratches = 60;
        for (qsizetype i = 0; i < garments; ++i) a.portrait.clothes.push_back(ClothesRecolor());
        return a;
    };
    // Garments brought to a tone (a liturgical colour): their means are read
    // on a copy of the photo first.
    auto toned = [](qsizetype garments) {
        Adjustments a;
        for (qsizetype i = 0; i < garments; ++i) {
            ClothesRecolor g;
            g.tone = 0.3;
            a.portrait.clothes.push_back(g);
        }
        return a;
    };
    struct Case {
        const char* what;
        Adjustments recipe;
        int percent;  // of the budget when over it, else 0
    };
    const Case cases[] = {
        {"half the layers", recipe(limits::maxLayers / 2, 0, 0), 0},
        {"every layer", recipe(limits::maxLayers, 0, 0), 0},
        {"every layer following edges with a wide stroke", following(limits::maxLayers, 0), 0},
        {"a layer following edges with a short wire", following(1, 2), 0},
        {"a layer following edges with a long wire beside a wide stroke", following(1, 400), 143},
        {"the same wire in a layer not following edges", following(1, 400, false), 0},
        {"every garment", recipe(0, limits::maxGarments, 0), 0},
        {"every garment brought to a tone", toned(limits::maxGarments), 0},
        {"three garments beside two layers and heals", recipe(2, 3, 40), 0},
        {"every heal spot", recipe(0, 0, limits::maxHeals), 0},
        {"the heals at their count line, 40 reading the whole frame", countAndSurroundings(), 0},
        {"every setting far up", everySetting(), 0},
        {"the old-print marks beside every garment", marks(limits::maxGarments), 0},
        {"half the layers and 200 heal spots", recipe(limits::maxLayers / 2, 0, 200), 0},
        {"every layer and every garment", recipe(limits::maxLayers, limits::maxGarments, 0), 0},
        {"every layer, every garment and every heal spot",
         recipe(limits::maxLayers, limits::maxGarments, limits::maxHeals), 0},
        {"every layer and every garment beside heals reading the whole frame 48 times",
         withWholeFrameHeals(recipe(limits::maxLayers, limits::maxGarments, 0), 48), 110},
        {"every line at once",
         withWholeFrameHeals(recipe(limits::maxLayers, limits::maxGarments, limits::maxHeals - 47), 47), 119},
        {"hidden layers beside every garment and those heals",
         withWholeFrameHeals(recipe(limits::maxLayers, limits::maxGarments, 0, true, false), 48), 0},
        {"layers that change nothing beside every garment and those heals",
         withWholeFrameHeals(recipe(limits::maxLayers, limits::maxGarments, 0, false), 48), 0},
    };
    for (const Case& c : cases) {
        const auto why = limits::excess(c.recipe);
        EXPECT_EQ(why.has_value(), c.percent > 0) << c.what << ": cost " << limits::recipeCost(c.recipe);
        if (why)
            EXPECT_TRUE(why->contains(QStringLiteral("(cần %1% sức dựng cho phép").arg(qf::formatInteger(c.percent))))
                << c.what << ": " << why->toStdString();
    }
}

// What people make with the panels is never refused, on any photo: the
// budget is drawn on the editor's preview, so a 48-megapixel camera's photo
// is held to the same line as a 24-megapixel one (both refused skin
// smoothing with a touch of clarity, the automatic portrait and a third
// garment when the line was drawn at the photo's own size). Each takes well
// under half the budget, leaving room for a heavier hand.
TEST(RecipeLimits, WhatThePanelsMakeIsNeverRefused) {
    const auto recipes = qf::handmade::recipes([](int i) { return NPoint{0.1 + 0.15 * (i % 2), 0.2 + 0.12 * i}; });
    ASSERT_GT(recipes.size(), 30u);
    for (const qf::handmade::HandMade& h : recipes) {
        const auto why = limits::excess(h.recipe);
        EXPECT_FALSE(why.has_value()) << h.name << ": " << why.value_or(QString()).toStdString();
        EXPECT_LT(limits::recipeCost(h.recipe), 0.5) << h.name;
    }
    // Twenty brush layers of three strokes beside the automatic portrait,
    // six garments and sixty heal spots, all at once.
    Adjustments heavy = recipes[2].recipe;
    qf::handmade::brushLayers(heavy, 20);
    qf::handmade::healSpots(heavy, 60);
    qf::handmade::garments(heavy, 2, [](int i) { return NPoint{0.1, 0.2 + 0.1 * i}; });
    EXPECT_FALSE(limits::excess(heavy).has_value()) << limits::recipeCost(heavy);
}

// A recipe no panel makes is refused before any work, with the sentence of
// the line it crosses: five hundred of the heal brush's largest spots beside
// six garments brought to a tone and every layer cross the heal area; as
// many small spots of forty sizes spread over the whole frame (each size
// reads the frame around all of its spots) cross the budget of the whole
// recipe.
TEST(RecipeLimits, ARecipeNoPanelMakesIsRefusedNamingItsLine) {
    auto noPanel = [](double healRadius, int sizes, double from, double to) {
        Adjustments a;
        for (qsizetype i = 0; i < limits::maxLayers; ++i) {
            MaskLayer l = MaskLayer::make(MaskLayer::Kind::bright);
            l.edit.clarity = 30;
            a.layers.push_back(l);
        }
        for (qsizetype i = 0; i < limits::maxGarments; ++i) {
            ClothesRecolor g;
            g.tone = 0.3;
            a.portrait.clothes.push_back(g);
        }
        for (qsizetype i = 0; i < limits::maxHeals; ++i) {
            BrushStroke s;
            s.radius = healRadius + 1e-4 * double(i % sizes);
            s.points.push_back(
                {from + (to - from) * double(i % 25) / 25, from + (to - from) * double(i / 25) / 20});
            a.heals.push_back(s);
        }
        return a;
    };
    const QString largest = limits::excess(noPanel(0.25, 1, 0.25, 0.75)).value_or(QString());
    EXPECT_TRUE(largest.startsWith(QString::fromUtf8("Các điểm sửa vết của bản chỉnh sửa phủ quá rộng"))) << largest.toStdString();
    const QString small = limits::excess(noPanel(0.005, 40, 0.02, 0.98)).value_or(QString());
    EXPECT_TRUE(small.startsWith(QString::fromUtf8("Bản chỉnh sửa gộp lại quá nặng"))) << small.toStdString();
}

// A refusal for the whole recipe's weight advises taking away only what the
// recipe holds: never heal spots from a recipe that has none. Settings are
// named when they are a good part of the weight (a few sliders moved are
// not). Layers and garments alone, or garments and heals alone, stay under
// the budget whatever they hold: settings far up take those over it.
TEST(RecipeLimits, TheAdviceNamesOnlyWhatTheRecipeHolds) {
    auto layers = [](Adjustments& a, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            MaskLayer l = MaskLayer::make(MaskLayer::Kind::bright);
            l.edit.clarity = 30;
            a.layers.push_back(l);
        }
    };
    auto garments = [](Adjustments& a, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            ClothesRecolor g;
            g.tone = 0.3;
            a.portrait.clothes.push_back(g);
        }
    };
    // At every line of the heals: as many as allowed, 47 reading the whole
    // frame around them.
    auto heals = [](Adjustments& a) {
        for (qsizetype i = 47; i < limits::maxHeals; ++i) a.heals.push_back(backAndForth(1, 0.01, {0.5, 0.5}, {0.5, 0.5}));
        a = withWholeFrameHeals(a, 47);
    };
    // The portrait's skin, shape and eyes and the old-print marks far up: a
    // good part of the budget.
    auto farUp = [](Adjustments& a) {
        a.portrait.smooth = 100, a.portrait.faceSlim = 50, a.portrait.slim = 40, a.portrait.enlargeEyes = 50;
        a.restore.scratches = 100;
    };
    // A few sliders moved: clarity, texture, dehaze, the face fixes and the
    // people and background, under a tenth of the budget.
    auto aFew = [](Adjustments& a) {
        a.clarity = 20, a.texture = 20, a.dehaze = 20, a.retouch.blemishes = 30, a.people.exposure = 0.5;
    };
    Adjustments layersAndGarments;
    layers(layersAndGarments, limits::maxLayers);
    garments(layersAndGarments, limits::maxGarments);
    farUp(layersAndGarments);
    Adjustments garmentsAndHeals;
    garments(garmentsAndHeals, limits::maxGarments);
    heals(garmentsAndHeals);
    aFew(garmentsAndHeals);
    Adjustments wire;  // one layer following edges: a wide stroke and a long wire
    {
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
        l.followEdges = true;
        l.edit.exposure = 0.5;
        l.strokes.push_back(backAndForth(1, 0.5, {0.5, 0.5}, {0.5, 0.5}));
        l.strokes.push_back(backAndForth(400, 0.005, {0.02, 0.5}, {0.98, 0.5}));
        wire.layers.push_back(l);
    }
    Adjustments everything = layersAndGarments;
    heals(everything);
    const struct {
        const char* what;
        Adjustments recipe;
        const char* advice;
    } cases[] = {
        {"layers, garments and settings far up", layersAndGarments,
         "hãy bớt lớp, vùng đổi màu trang phục hoặc thiết lập đã chỉnh."},
        {"garments and heals beside a few settings", garmentsAndHeals,
         "hãy bớt vùng đổi màu trang phục hoặc điểm sửa vết."},
        {"a wire following edges", wire, "hãy bớt lớp hoặc nét cọ."},
        {"everything", everything, "hãy bớt lớp, vùng đổi màu trang phục, điểm sửa vết hoặc thiết lập đã chỉnh."},
    };
    for (const auto& c : cases) {
        const QString why = limits::excess(c.recipe).value_or(QString());
        EXPECT_TRUE(why.startsWith(QString::fromUtf8("Bản chỉnh sửa gộp lại quá nặng"))) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(why.endsWith(QString::fromUtf8(": ") + QString::fromUtf8(c.advice))) << c.what << ": " << why.toStdString();
    }
}

#include <gtest/gtest.h>

#include "recipe/RecipeLimits.h"

using qf::Adjustments;
using qf::BrushStroke;
using qf::ClothesRecolor;
using qf::MaskLayer;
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
        {"500 heal spots", heals(limits::maxHeals), false},
        {"501 heal spots", heals(limits::maxHeals + 1), true},
        {"100 layers", layers(limits::maxLayers), false},
        {"101 layers", layers(limits::maxLayers + 1), true},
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

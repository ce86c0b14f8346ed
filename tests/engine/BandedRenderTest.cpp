// Every kind of recipe, rendered whole and in bands forced small by a tight
// memory bound, gives the same photo: equal within float rounding, no seam
// where one band meets the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Context.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Bitmap;
using imaging::Image;

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The largest difference of two renders, and the row (from the top) where it is.
std::pair<float, int> largestDifference(const Bitmap& a, const Bitmap& b) {
    std::pair<float, int> worst{0.0f, -1};
    for (int y = 0; y < a.height; ++y) {
        const float *pa = a.row<float>(y), *pb = b.row<float>(y);
        for (int i = 0; i < 4 * a.width; ++i) {
            const float d = std::isfinite(pa[i]) && std::isfinite(pb[i]) ? std::abs(pa[i] - pb[i]) : 1.0f;
            if (d > worst.first) worst = {d, y};
        }
    }
    return worst;
}

}  // namespace

TEST(BandedRender, EveryKindOfRecipeRendersTheSameInBands) {
    const auto file = qftest::sharedFile("faces/astronaut.png");
    if (!file) GTEST_SKIP() << "shared test data absent";
    const imaging::Context plain;
    const auto source = std::make_shared<ImageSource>(*file, plain, 2400);
    const Image base = source->previewBase(Adjustments::neutral());
    ASSERT_TRUE(base);

    // Each recipe with the bound it is rendered within, in frames of the
    // photo's working values: the smallest its longest reaches leave room for.
    // Clarity and sharpening after heals and layers have them worked out band
    // by band, as the inputs of filters that read around them.
    auto recipe = [](const std::string& json) { return Adjustments::fromJsonText(json).value_or(Adjustments{}); };
    auto stroke = [](std::initializer_list<NPoint> points, double radius) {
        BrushStroke s;
        s.points = points;
        s.radius = radius;
        return s;
    };
    Adjustments heal = recipe(R"({"clarity":30,"sharpening":40})");
    heal.heals = {stroke({{0.3, 0.4}, {0.5, 0.45}}, 0.03), stroke({{0.7, 0.6}}, 0.02)};
    heal.heals[0].source = NPoint{0.1, -0.05};
    Adjustments layer = recipe(R"({"clarity":30,"sharpening":40})");
    MaskLayer edges = MaskLayer::make(MaskLayer::Kind::brush), linear = MaskLayer::make(MaskLayer::Kind::linear);
    edges.followEdges = true;
    edges.feather = 0.6;
    edges.edit.exposure = 0.8;
    edges.edit.clarity = 30;
    edges.strokes = {stroke({{0.2, 0.3}, {0.8, 0.6}}, 0.15)};
    linear.a = {0.5, 0.1};
    linear.b = {0.5, 0.6};
    linear.edit.exposure = -0.5;
    layer.layers = {edges, linear};
    const struct {
        const char* name;
        double frames;
        Adjustments recipe;
    } cases[] = {
        {"heal", 3, heal},
        {"layer", 2, layer},
        {"restore", 1, recipe(R"({"restore":{"grain":60,"amount":40,"faces":50,"sharpen":40,"tone":"sepia","yellow":30,"contrast":30}})")},
        {"portrait", 1, recipe(R"({"portrait":{"smooth":100,"wrinkles":100,"enlargeEyes":30,"faceSlim":40,"slim":40,"whites":50},
                                  "noiseReduction":100,"clarity":40,"texture":30})")},
        {"backdrop", 1, recipe(R"({"backdrop":{"kind":"blur","blur":40,"feather":25,"shadow":30}})")},
        // Two garments on the suit, one brought to a tone (its mean a
        // statistic of the whole frame): the retouched photo is worked out
        // while the chain is built, within the same bound.
        {"garment", 4, recipe(R"({"portrait":{"clothes":[{"point":{"x":0.3,"y":0.85},"tone":0.4},
                                                          {"point":{"x":0.7,"y":0.9},"color":{"hue":30,"amount":80}}]}})")},
        {"fully-edited", 8, recipe(fileText(qftest::dataFile("recipe/fully-edited.json")))},
    };
    // Within the bound, every render the chain makes while it is built (of a
    // photo opened afresh, so nothing is taken from the first) and the render
    // of its result are made in bands. The recursive and reduced blurs start
    // from the edges of what each band reads, as they do for a window of the
    // photo, so values agree to a few parts in ten thousand, far below one
    // level of an 8-bit file.
    const std::size_t frame = std::size_t(base.extent().width * base.extent().height) * 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipeline pipeline;
        const Image out = SourceRender::develop(*source, pipeline, c.recipe, base, true);
        ASSERT_TRUE(out);
        const imaging::Rect E = out.extent().integral();
        imaging::RenderStats whole;
        const auto expected = plain.render(out, E, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &whole);
        ASSERT_TRUE(expected);
        EXPECT_EQ(whole.bands, 1);

        const std::size_t bound = std::size_t(c.frames * double(frame));
        const imaging::Context::MemoryCap cap(bound);
        const auto fresh = std::make_shared<ImageSource>(*file, plain, 2400);
        Pipeline again;
        const Image banded = SourceRender::develop(*fresh, again, c.recipe, fresh->previewBase(Adjustments::neutral()), true);
        imaging::RenderStats st;
        const auto tiled = plain.render(banded, E, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &st);
        ASSERT_TRUE(tiled);
        EXPECT_LE(st.peakBytes, bound);
        if (whole.peakBytes > bound) {
            EXPECT_GT(st.bands, 1);
        }
        const auto [worst, row] = largestDifference(*tiled, *expected);
        EXPECT_LT(worst, 5e-4f) << "at row " << row << " of " << expected->height << ", in " << st.bands << " bands";
    }
}

// A render the chain makes while it is built (a small copy measured, a mask
// held) that cannot be made in any band leaves its step out: the chain says
// memory ran out instead of passing the photo on without that step.
TEST(BandedRender, ChainWhoseOwnRenderCannotFitSaysMemoryRanOut) {
    const auto file = qftest::sharedFile("faces/astronaut.png");
    if (!file) GTEST_SKIP() << "shared test data absent";
    const imaging::Context plain;
    auto recipe = [](const std::string& json) { return Adjustments::fromJsonText(json).value_or(Adjustments{}); };
    const struct {
        const char* name;
        Adjustments recipe;
        bool rendersWhileBuilt;
    } cases[] = {
        {"sliders", recipe(R"({"exposure":0.5,"clarity":30})"), false},
        {"restore", recipe(R"({"restore":{"amount":60,"scratches":100}})"), true},
        {"portrait", recipe(R"({"portrait":{"smooth":100}})"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = std::make_shared<ImageSource>(*file, plain, 2400);
        const Image base = source->previewBase(Adjustments::neutral());
        ASSERT_TRUE(base);
        source->prepareDetections(c.recipe);  // found before: not among the chain's own renders
        const imaging::Context::MemoryCap cap(4096);
        Pipeline pipeline;
        if (c.rendersWhileBuilt) {
            EXPECT_THROW(SourceRender::develop(*source, pipeline, c.recipe, base, true), std::bad_alloc);
        } else {
            EXPECT_TRUE(SourceRender::develop(*source, pipeline, c.recipe, base, true));
        }
    }
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "engine/StandInModels.h"
#include "engine/ondevice/Inpainter.h"
#include "imaging/Context.h"
#include "imaging/Kernel.h"

using namespace qf;
using imaging::Color;
using imaging::Image;
using imaging::Rect;

namespace {

Image photo(const Color& c, double w, double h) { return Image::constantColor(c).cropped({0, 0, w, h}); }
Image marks(const Rect& r) { return Image::constantColor(Color::white()).cropped(r); }

imaging::Pixel at(const Image& image, double x, double y) {
    const imaging::Context context;
    return *context.readPixel(image, {x, y});
}

}  // namespace

TEST(Inpainter, TheSquareAroundTheMark) {
    const Rect e{0, 0, 6000, 4000};
    struct Case {
        const char* label;
        Rect marked;
        Rect square;
    };
    const Case cases[] = {
        {"small mark: a quarter of the shorter side", {2950, 1950, 100, 100}, {2500, 1500, 1000, 1000}},
        {"wide mark: the whole height", {2000, 1950, 2000, 100}, {1000, 0, 4000, 4000}},
        {"at the left edge: starts at the edge", {0, 1950, 100, 100}, {0, 1500, 1000, 1000}},
        {"at the top right corner", {5900, 3900, 100, 100}, {5000, 3000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Inpainter::square(c.marked, e), c.square);
    }
    EXPECT_DOUBLE_EQ(800.0 / Inpainter::square(cases[0].marked, e).width, 0.8);
    // No usable extent, no square.
    EXPECT_TRUE(Inpainter::square({0, 0, 1, 1}, {0, 0, 0, 100}).isEmpty());
    EXPECT_TRUE(Inpainter::square({0, 0, 0.1, 0.1}, {0, 0, 0.5, 0.5}).isEmpty());

    // The marked area found on the 256-pixel raster, and nothing for a mask
    // no brighter than 60 of 255.
    const auto bounds = Inpainter::maskBounds(marks({1000, 1000, 500, 400}), e);
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->x, 1000, 24);
    EXPECT_NEAR(bounds->y, 1000, 24);
    EXPECT_NEAR(bounds->width, 500, 48);
    EXPECT_NEAR(bounds->height, 400, 48);
    EXPECT_FALSE(Inpainter::maskBounds(Image::constantColor(Color::gray(0.04f)).cropped(e), e));
}

TEST(Inpainter, WithoutTheModelThereIsNoFill) {
    EXPECT_FALSE(Inpainter::isInstalled());
    const Image p = photo(Color::white(), 64, 48);
    EXPECT_FALSE(Inpainter::shared().fill(p, marks({10, 10, 10, 10}), "64x48|1"));
}

TEST(Inpainter, StandInGraphFillsTheMarkAndKeepsResultsByWhatItSaw) {
    qftest::StandInModels model("inpainter", {{"LaMa/inpaint.onnx", "inpaint.onnx"}});
    ASSERT_TRUE(Inpainter::isInstalled());
    Inpainter::compileDownloaded();
    Inpainter& inpainter = Inpainter::shared();
    inpainter.clearCache();

    // The stand-in paints the marked area mid grey and keeps the rest.
    const Image red = photo(Color::fromSRGB(1, 0, 0), 1200, 900);
    const Image mark = marks({500, 400, 120, 80});
    const Image filled = inpainter.fill(red, mark, "k");
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled.extent(), red.extent());
    const auto centre = at(filled, 560, 440);
    EXPECT_NEAR(centre.r, centre.g, 0.03);  // grey, not red
    EXPECT_NEAR(centre.g, 0.214, 0.03);     // sRGB 0.5 in linear light
    const auto away = at(filled, 100, 100);
    EXPECT_NEAR(away.r, 1.0, 0.01);
    EXPECT_NEAR(away.g, 0.0, 0.01);
    EXPECT_EQ(inpainter.cachedResults(), 1u);

    // The same pixels: served from the cache, whatever key the caller gives.
    EXPECT_TRUE(inpainter.fill(red, mark, "another key"));
    EXPECT_EQ(inpainter.cachedResults(), 1u);
    // Another photo of the same size with the same strokes: its own fill.
    const Image blue = photo(Color::fromSRGB(0, 0, 1), 1200, 900);
    const Image other = inpainter.fill(blue, mark, "k");
    ASSERT_TRUE(other);
    EXPECT_EQ(inpainter.cachedResults(), 2u);
    const auto edge = at(other, 500 + 130, 440);  // just outside the mark, inside the square
    EXPECT_LT(edge.r, 0.02);
    EXPECT_GT(edge.b, 0.9);

    // A mask that marks nothing gives the photo back, keeping nothing.
    EXPECT_TRUE(inpainter.fill(red, Image::constantColor(Color::black()).cropped(red.extent()), "k").isSameAs(red));
    EXPECT_EQ(inpainter.cachedResults(), 2u);
    // No extent: no result.
    EXPECT_FALSE(inpainter.fill(Image::empty(), mark, "k"));

    inpainter.clearCache();
    EXPECT_EQ(inpainter.cachedResults(), 0u);
    EXPECT_TRUE(inpainter.fill(red, mark, "k"));
    // Removed: nothing, even for pixels filled before.
    Inpainter::remove();
    EXPECT_FALSE(Inpainter::isInstalled());
    EXPECT_FALSE(inpainter.fill(red, mark, "k"));
}

TEST(Inpainter, AGraphThatCannotRunGivesNothing) {
    qftest::StandInModels model("inpainter", {{"LaMa/inpaint.onnx", "broken.onnx"}});
    ASSERT_TRUE(Inpainter::isInstalled());
    EXPECT_FALSE(Inpainter::shared().fill(photo(Color::white(), 400, 300), marks({100, 100, 50, 50}), "k"));
    EXPECT_THROW(Inpainter::compileDownloaded(), ModelError);
}

// Deleting the model while a fill runs (the window's "Xóa" during a render):
// the delete never waits for the fill, the fill ends as it would, and nothing
// fills afterwards.
TEST(Inpainter, RemovingTheModelNeverWaitsForAFillInProgress) {
    qftest::StandInModels model("inpainter", {{"LaMa/inpaint.onnx", "inpaint.onnx"}});
    Inpainter::compileDownloaded();
    Inpainter& inpainter = Inpainter::shared();
    inpainter.clearCache();

    // A photo whose pixels wait for the test: the fill renders it while it
    // holds the model.
    std::promise<void> entered, release;
    std::future<void> inside = entered.get_future();
    const std::shared_future<void> go = release.get_future().share();
    std::atomic<bool> once{false};
    const Image red = photo(Color::fromSRGB(1, 0, 0), 1200, 900);
    const imaging::ColorKernel waiting =
        imaging::ColorKernel::perPixel<1>("waiting", [&](imaging::Point, const imaging::Pixel& p) {
            if (!once.exchange(true)) entered.set_value();
            go.wait();
            return p;
        });
    const Image held = waiting.apply(red.extent(), {red});
    const Image mark = marks({500, 400, 120, 80});
    auto filling = std::async(std::launch::async, [&] { return inpainter.fill(held, mark, "held"); });
    inside.wait();

    auto removing = std::async(std::launch::async, [] { Inpainter::remove(); });
    const bool returned = removing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    EXPECT_TRUE(returned) << "the delete waited for the fill";
    EXPECT_TRUE(filling.get());
    removing.get();
    EXPECT_FALSE(Inpainter::isInstalled());
    EXPECT_FALSE(inpainter.fill(red, mark, "k"));
    EXPECT_EQ(inpainter.cachedResults(), 0u);
}

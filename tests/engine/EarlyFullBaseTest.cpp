// A headless render's early full-size develop: the base it hands out is
// exactly the one the opened photo develops for the recipe; a recipe with
// other RAW settings, a second request or a file that is not RAW gets the
// opened photo's own develop.
#include <gtest/gtest.h>

#include "engine/source/EarlyFullBase.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;

namespace {

const imaging::Context& context() {
    static const imaging::Context c;
    return c;
}

std::vector<std::uint8_t> pixelsOf(const Image& image) {
    auto bitmap = context().render(image, image.extent(), imaging::PixelFormat::RGBAf);
    EXPECT_TRUE(bitmap);
    if (!bitmap) return {};
    return bitmap->bytes;
}

}  // namespace

TEST(EarlyFullBase, HandsOutTheOpenedPhotosOwnBaseForItsRawSettingsOnce) {
    auto file = qftest::sharedFile("raw/colorchart.dng");
    if (!file) GTEST_SKIP() << "shared test data absent";
    Adjustments recipe;
    recipe.exposure = 0.4;
    recipe.noiseReduction = 30;
    Adjustments warmer = recipe;
    warmer.rawTemperature = 8000;

    struct Case {
        const char* what;
        Adjustments early, asked;
        bool served;
    };
    const Case cases[] = {
        {"same RAW settings", recipe, recipe, true},
        {"other RAW settings", warmer, recipe, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto early = EarlyFullBase::start(*file, c.early);
        ASSERT_TRUE(early.valid());
        auto source = std::make_shared<ImageSource>(*file, context(), 600);
        EarlyFullBase render(source, std::move(early));
        const int opened = source->baseDevelopments();
        const Image base = render.fullBase(c.asked);
        EXPECT_EQ(source->baseDevelopments(), opened + (c.served ? 0 : 1));
        EXPECT_EQ(base.extent(), (imaging::Rect{0, 0, 1734, 1156}));
        EXPECT_EQ(pixelsOf(base), pixelsOf(source->fullBase(c.asked)));
        // The early base serves one request only.
        render.fullBase(c.asked);
        EXPECT_EQ(source->baseDevelopments(), opened + (c.served ? 2 : 3));
    }
}

TEST(EarlyFullBase, StartsNothingForAFileThatIsNotRaw) {
    auto file = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!file) GTEST_SKIP() << "shared test data absent";
    auto early = EarlyFullBase::start(*file, Adjustments{});
    EXPECT_FALSE(early.valid());
    EarlyFullBase render(std::make_shared<ImageSource>(*file, context(), 600), std::move(early));
    EXPECT_EQ(render.fullBase(Adjustments{}).extent(), (imaging::Rect{0, 0, 640, 480}));
}

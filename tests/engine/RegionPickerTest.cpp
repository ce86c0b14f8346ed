// Garment region picking: the fill follows the garment's colour from the tap
// (a top-left point), stops at skin and at brightness steps of neutral
// cloth, keeps inside the tapped person, and works on a copy 640 px long.
#include <gtest/gtest.h>

#include <QPainter>

#include "DetectTestImages.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/RegionPicker.h"
#include "imaging/Context.h"

using qf::NPoint;
using qf::imaging::Bitmap;
using qf::imaging::Image;
using qf::imaging::Rect;
namespace RegionPicker = qf::RegionPicker;

namespace {

const qf::imaging::Context context;
constexpr int W = 640, H = 480;

// A rust-coloured shirt in the upper left (too red to pass for skin), a bare
// arm of a close colour to its right, and the shirt's colour again beyond the
// arm (rows from the top).
const QRect shirt(60, 40, 240, 200), arm(300, 40, 60, 200), beyond(360, 40, 80, 200);

QImage garmentPicture() {
    QImage picture(W, H, QImage::Format_RGBA8888);
    picture.fill(QColor(70, 90, 140));
    QPainter painter(&picture);
    painter.fillRect(shirt, QColor(200, 100, 70));
    painter.fillRect(arm, QColor(205, 120, 90));
    painter.fillRect(beyond, QColor(200, 100, 70));
    painter.end();
    return picture;
}

// The mask's value at a pixel given with rows from the top.
float at(const Image& mask, int x, int row) {
    const auto p = context.readPixel(mask, {x + 0.5, mask.extent().height - row - 0.5});
    return p ? p->r : -1;
}

std::vector<std::uint8_t> fillOf(const Bitmap& rgba, const NPoint& p, double tolerance,
                                 const std::uint8_t* people = nullptr) {
    return RegionPicker::fill(rgba.bytes.data(), rgba.width, rgba.height, people, p, tolerance);
}

}  // namespace

TEST(RegionPicker, SkinTest) {
    struct Case {
        double r, g, b;
        bool skin;
    };
    for (const Case& c : {Case{0.85, 0.64, 0.52, true}, Case{0.55, 0.38, 0.3, true}, Case{0.2, 0.3, 0.8, false},
                          Case{0.5, 0.5, 0.5, false}, Case{0.1, 0.07, 0.05, false}, Case{0.9, 0.1, 0.1, false}})
        EXPECT_EQ(RegionPicker::isSkin(c.r, c.g, c.b), c.skin) << c.r << " " << c.g << " " << c.b;
}

TEST(RegionPicker, TheFillFollowsTheGarmentAndStopsAtSkin) {
    const Image picture = qf::maskbits::imageOf(detecttest::rgba8Of(garmentPicture())).translated(300, -20);
    const Image mask = RegionPicker::mask(picture, NPoint{0.2, 0.2}, 40, context, Image());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask.extent(), (Rect{0, 0, W, H}));  // the working frame, from the origin
    EXPECT_GT(at(mask, 180, 140), 0.95f);          // the shirt, where the tap (top left) is
    EXPECT_LT(at(mask, 180, 400), 0.05f);          // the background below it
    EXPECT_LT(at(mask, 340, 140), 0.05f);          // the arm, close in colour but skin
    EXPECT_LT(at(mask, 400, 140), 0.05f);          // the shirt's colour beyond the arm: no fill through skin

    // Tapping the arm itself spreads over skin like over any colour.
    const Image onSkin = RegionPicker::mask(picture, NPoint{330.0 / W, 0.3}, 40, context, Image());
    EXPECT_GT(at(onSkin, 340, 60), 0.95f);
    EXPECT_GT(at(onSkin, 400, 140), 0.95f);
}

TEST(RegionPicker, InsideATappedPersonTheFillStaysInThePerson) {
    const Image picture = qf::maskbits::imageOf(detecttest::rgba8Of(garmentPicture()));
    // The person covers only the left 180 columns.
    Bitmap people = qf::maskbits::black(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 180; ++x) people.row<std::uint8_t>(y)[x] = 255;
    const Image person = qf::maskbits::imageOf(people);

    const Image inside = RegionPicker::mask(picture, NPoint{0.15, 0.3}, 40, context, person);
    EXPECT_GT(at(inside, 120, 140), 0.95f);
    EXPECT_LT(at(inside, 250, 140), 0.05f);
    // A tap outside every person fills freely.
    const Image outside = RegionPicker::mask(picture, NPoint{0.4, 0.3}, 40, context, person);
    EXPECT_GT(at(outside, 120, 140), 0.95f);
    EXPECT_GT(at(outside, 250, 140), 0.95f);

    // A person over the top rows only, on a mask half the picture's size: the
    // tap is looked up in it where the fill reads it (rows from the top).
    Bitmap top = qf::maskbits::black(W / 2, H / 2);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < W / 2; ++x) top.row<std::uint8_t>(y)[x] = 255;
    const Image upper = RegionPicker::mask(picture, NPoint{0.15, 0.1}, 40, context, qf::maskbits::imageOf(top));
    EXPECT_GT(at(upper, 120, 100), 0.95f);
    EXPECT_LT(at(upper, 120, 200), 0.05f);
    const Image lower = RegionPicker::mask(picture, NPoint{0.15, 0.4}, 40, context, qf::maskbits::imageOf(top));
    EXPECT_GT(at(lower, 120, 100), 0.95f);
    EXPECT_GT(at(lower, 120, 200), 0.95f);
}

// The garments of one recipe are picked together, reading the picture and
// the people mask once: each gets the mask it gets picked alone, in order,
// inside the person and out of it, on skin and off it.
TEST(RegionPicker, GarmentsPickedTogetherGetTheMasksTheyGetAlone) {
    const Image picture = qf::maskbits::imageOf(detecttest::rgba8Of(garmentPicture())).translated(300, -20);
    Bitmap people = qf::maskbits::black(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 180; ++x) people.row<std::uint8_t>(y)[x] = 255;
    const Image person = qf::maskbits::imageOf(people);
    const std::vector<RegionPicker::Tap> taps = {
        {NPoint{0.15, 0.3}, 40}, {NPoint{0.4, 0.3}, 40}, {NPoint{330.0 / W, 0.3}, 40}, {NPoint{0.2, 0.9}, 70}};
    const std::vector<Image> together = RegionPicker::masks(picture, taps, context, person);
    ASSERT_EQ(together.size(), taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const Image alone = RegionPicker::mask(picture, taps[i].point, taps[i].tolerance, context, person);
        ASSERT_TRUE(alone && together[i]) << i;
        const auto a = qf::maskbits::renderGrey(alone, alone.extent(), context);
        const auto b = qf::maskbits::renderGrey(together[i], together[i].extent(), context);
        ASSERT_TRUE(a && b) << i;
        EXPECT_EQ(a->bytes, b->bytes) << "tap " << i;
    }
    // No taps, no masks.
    EXPECT_TRUE(RegionPicker::masks(picture, {}, context, person).empty());
}

TEST(RegionPicker, NeutralClothStopsAtBrightnessStepsColourfulClothDoesNot) {
    auto halves = [](QColor left, QColor right) {
        QImage picture(40, 20, QImage::Format_RGBA8888);
        picture.fill(left);
        QPainter painter(&picture);
        painter.fillRect(QRect(20, 0, 20, 20), right);
        painter.end();
        return detecttest::rgba8Of(picture);
    };
    // A 20 % brightness step: grey stops there, red follows the colour.
    const auto grey = fillOf(halves(QColor(100, 100, 100), QColor(120, 120, 120)), NPoint{0.2, 0.5}, 100);
    EXPECT_EQ(grey[10 * 40 + 5], 255);
    EXPECT_EQ(grey[10 * 40 + 30], 0);
    const auto red = fillOf(halves(QColor(120, 20, 20), QColor(144, 24, 24)), NPoint{0.2, 0.5}, 100);
    EXPECT_EQ(red[10 * 40 + 30], 255);
}

TEST(RegionPicker, TheSeedIsClampedToThePicture) {
    // A lone pixel in the bottom-right corner: a tap at (1, 1) selects it alone.
    Bitmap tiny(4, 3, qf::imaging::PixelFormat::RGBA8);
    std::fill(tiny.bytes.begin(), tiny.bytes.end(), std::uint8_t(255));
    std::uint8_t* last = tiny.row<std::uint8_t>(2) + 4 * 3;
    last[0] = 200, last[1] = 20, last[2] = 20;
    const auto selected = fillOf(tiny, NPoint{1, 1}, 10);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), 255), 1);
    EXPECT_EQ(selected.back(), 255);
}

TEST(RegionPicker, TheWorkingCopyIs640PixelsLong) {
    for (auto [w, h, ww, wh] : {std::tuple{6000., 4000., 640., 426.}, std::tuple{4000., 6000., 426., 640.}}) {
        const Image picture = Image::constantColor(qf::imaging::Color::gray(0.4f)).cropped({0, 0, w, h});
        const Image mask = RegionPicker::mask(picture, NPoint{0.5, 0.5}, 40, context, Image());
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask.extent(), (Rect{0, 0, ww, wh}));
    }
}

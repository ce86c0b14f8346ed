// The people mask: fitting a mask onto any frame (feathered on a coarse grid
// on a large one), its coverage, the analysis size, and the mask of real
// people against pictures without anyone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DetectTestImages.h"
#include "RenderTestImages.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/PersonMask.h"
#include "imaging/Context.h"
#include "engine/render/ImageHelpers.h"
#include "imaging/Filters.h"
#include "support/TestData.h"

using qf::imaging::Bitmap;
using qf::imaging::Image;
using qf::imaging::Rect;
namespace PersonMask = qf::PersonMask;
using detecttest::maskWith;

namespace {

const qf::imaging::Context context;

float valueAt(const Image& image, double x, double y) {
    const auto p = context.readPixel(image, {x, y});
    return p ? p->r : -1;
}

}  // namespace

TEST(PersonMask, FittedStretchesEachDirectionOntoTheRectangle) {
    // White in the top-left quarter of a 40 × 20 mask, so a flip or a swap of
    // the axes shows.
    const Image mask = qf::maskbits::imageOf(maskWith(40, 20, {QRect(0, 0, 20, 10)}));
    const Rect target{100, 50, 400, 300};
    const Image fitted = PersonMask::fitted(mask, target, false);
    EXPECT_EQ(fitted.extent(), target);
    EXPECT_NEAR(valueAt(fitted, 150, 320), 1.0, 1e-3);  // top left of the target (y up)
    EXPECT_NEAR(valueAt(fitted, 150, 80), 0.0, 1e-3);   // bottom left
    EXPECT_NEAR(valueAt(fitted, 450, 320), 0.0, 1e-3);  // top right

    // Feathered: still the target's extent, a soft edge, and a thin line
    // eroded away entirely.
    const Image soft = PersonMask::fitted(mask, target, true);
    EXPECT_EQ(soft.extent(), target);
    EXPECT_NEAR(valueAt(soft, 150, 320), 1.0, 1e-3);
    const float edge = valueAt(soft, 300, 200);  // the corner of the white quarter
    EXPECT_GT(edge, 0.02f);
    EXPECT_LT(edge, 0.6f);
    // On 2400 × 1800 the erosion radius is 3.6 px: a 5-pixel line goes.
    const Image line = qf::maskbits::imageOf(maskWith(2400, 1800, {QRect(0, 898, 2400, 5)}));
    EXPECT_NEAR(valueAt(PersonMask::fitted(line, Rect{0, 0, 2400, 1800}, false), 1200, 900.5), 1.0, 1e-3);
    EXPECT_LT(valueAt(PersonMask::fitted(line, Rect{0, 0, 2400, 1800}, true), 1200, 900.5), 0.01f);
    EXPECT_FALSE(PersonMask::fitted(Image(), target, true));
}

TEST(PersonMask, CoverageIsTheMeanOfTheMask) {
    EXPECT_NEAR(PersonMask::coverage(qf::maskbits::imageOf(maskWith(40, 20, {QRect(0, 0, 20, 10)})), context), 0.25,
                1e-4);
    EXPECT_NEAR(PersonMask::coverage(rendertest::flat(8, 8, 1).translated(-30, 7), context), 1.0, 1e-4);
    EXPECT_EQ(PersonMask::coverage(Image(), context), 0.0);
}

TEST(PersonMask, AnalysisCopiesAreAtMost2048PixelsLongAndNeverEnlarged) {
    struct Case {
        double w, h;
        int wantW, wantH;
    };
    for (const Case& c : {Case{1000, 600, 1000, 600}, Case{6000, 4000, 2048, 1366}, Case{4000, 6000, 1366, 2048}}) {
        const Image picture = Image::constantColor(qf::imaging::Color::gray(0.5f)).cropped({-70, 33, c.w, c.h});
        const auto bitmap = qf::maskbits::analysisBitmap(picture, context, PersonMask::analysisLongEdge);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, c.wantW) << c.w;
        EXPECT_EQ(bitmap->height, c.wantH) << c.w;
    }
}

TEST(PersonMask, PeopleAreMaskedWhereTheyStand) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage portrait(QString::fromStdString(file.string()));
    ASSERT_FALSE(portrait.isNull());
    // The person stands on the right of a wide canvas.
    const QImage canvas = detecttest::pictureOnCanvas(portrait, 1200, 600, QRect(600, 0, 600, 600));
    const Image picture = qf::maskbits::imageOf(detecttest::rgba8Of(canvas)).translated(15, -40);
    const Image mask = PersonMask::compute(picture, context);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask.extent(), (Rect{0, 0, 1200, 600}));  // its own frame, from the origin
    // The face (upper middle of the portrait) is inside; the empty left half is not.
    EXPECT_GT(valueAt(mask, 900, 420), 0.8f);
    EXPECT_LT(PersonMask::coverage(mask.cropped({0, 0, 550, 600}), context), 0.02);
}

TEST(PersonMask, PicturesWithoutAnyoneOrAnythingHaveAnEmptyMask) {
    // A soft gradient: no person, no salient thing.
    const Image empty = qf::maskbits::imageOf(detecttest::rgba8Of(detecttest::shapesPicture(900, 600, {})));
    const Image mask = PersonMask::compute(empty, context);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask.extent(), (Rect{0, 0, 900, 600}));
    EXPECT_EQ(PersonMask::coverage(mask, context), 0.0);
    EXPECT_FALSE(PersonMask::compute(Image(), context));
    EXPECT_FALSE(PersonMask::compute(Image::constantColor(qf::imaging::Color::white()), context));  // endless
}

TEST(PersonMask, WithNoPersonTheSalientThingsAreTheMask) {
    // A product shot: nobody, so every foreground instance counts.
    const QRect box(520, 160, 220, 260);
    const Image scene = qf::maskbits::imageOf(
        detecttest::rgba8Of(detecttest::shapesPicture(900, 600, {{box, QColor(200, 40, 40)}})));
    const Image mask = PersonMask::compute(scene, context);
    ASSERT_TRUE(mask);
    EXPECT_GT(valueAt(mask, 630, 600 - 290), 0.8f);  // the box's centre (y up)
    EXPECT_LT(valueAt(mask, 150, 300), 0.05f);
}

// On a frame larger than the preview the fitted matte is eroded and
// feathered on a coarse grid and brought up: the mask the same work at full
// size makes, eroding a third of the pixels or fewer.
TEST(PersonMask, OnALargeFrameTheMatteIsFeatheredOnACoarseGridAsAtFullSize) {
    const Image mask = qf::maskbits::imageOf(maskWith(64, 48, {QRect(10, 8, 30, 34), QRect(44, 20, 4, 20)}));
    const Rect target{100, 50, 6000, 4000};
    // The same steps at full size.
    const Rect e = mask.extent();
    const Image placed = mask.transformed(qf::imaging::AffineTransform::translation(-e.x, -e.y)
                                              .scaledBy(target.width / e.width, target.height / e.height)
                                              .translatedBy(target.x, target.y));
    const double L = 6000;
    const Image eroded = qf::imaging::filters::morphologyMinimum(placed.clampedToExtent(), 0.0015 * L);
    const Image atFullSize = qf::imaging::filters::gaussianBlur(eroded, 0.0018 * L).cropped(target);

    qf::imaging::RenderStats coarse, full;
    coarse.trace = full.trace = true;
    const auto got = context.render(PersonMask::fitted(mask, target, true), target, qf::imaging::PixelFormat::RGBAf,
                                    qf::imaging::Encoding::raw, true, &coarse);
    const auto want = context.render(atFullSize, target, qf::imaging::PixelFormat::RGBAf,
                                     qf::imaging::Encoding::raw, true, &full);
    ASSERT_TRUE(got && want);
    float most = 0;
    for (int y = 0; y < got->height; ++y)
        for (int x = 0; x < got->width; ++x)
            most = std::max(most, std::abs(got->row<float>(y)[4 * x] - want->row<float>(y)[4 * x]));
    EXPECT_LT(most, 0.03f);
    const auto eroding = [](const qf::imaging::RenderStats& st) {
        long long n = 0;
        for (const auto& step : st.steps) n += step.name == std::string("morphologyMinimum") ? step.pixels : 0;
        return n;
    };
    EXPECT_GE(eroding(full), 6000LL * 4000);
    EXPECT_LT(eroding(coarse), eroding(full) / 3);
}

// The grid a large frame's matte is feathered on is read straight from the
// analysis mask: the same values as shrinking the mask stretched over the
// frame, whatever the frame's corner and size, and no step makes the
// stretched mask at the frame's size.
TEST(PersonMask, TheCoarseGridIsReadStraightFromTheMaskAsFromTheStretchedOne) {
    const Image mask = qf::maskbits::imageOf(maskWith(61, 47, {QRect(10, 8, 30, 34), QRect(44, 20, 4, 20)}));
    const Rect e = mask.extent();
    for (const Rect& target : {Rect{100, 50, 6000, 4000}, Rect{0, 0, 5999, 4001}, Rect{-3, 7, 4801, 7203}}) {
        SCOPED_TRACE(target.width);
        const Image placed = mask.transformed(qf::imaging::AffineTransform::translation(-e.x, -e.y)
                                                  .scaledBy(target.width / e.width, target.height / e.height)
                                                  .translatedBy(target.x, target.y));
        const double L = std::max(target.width, target.height);
        const auto feather = [L](const Image& m, double scale) {
            const Image clamped = m.clampedToExtent();
            const Image eroded = qf::imaging::filters::morphologyMinimum(clamped, std::max(0.0015 * L, 1.0) / scale);
            return qf::imaging::filters::gaussianBlur(eroded, 0.0018 * L / scale).cropped(m.extent());
        };
        const Image want = qf::workedOnCoarseGrid(placed, target, 2400, feather);
        const Image got = PersonMask::fittedOnGrid(mask, target);
        ASSERT_TRUE(got && want);
        ASSERT_EQ(got.extent(), want.extent());
        qf::imaging::RenderStats stats;
        stats.trace = true;
        const auto a = context.render(got, got.extent(), qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::raw,
                                      true, &stats);
        const auto b = context.render(want, want.extent(), qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::raw);
        ASSERT_TRUE(a && b);
        float most = 0;
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < 4 * a->width; ++x)
                most = std::max(most, std::abs(a->row<float>(y)[x] - b->row<float>(y)[x]));
        EXPECT_LT(most, 1e-5f);
        for (const auto& step : stats.steps) EXPECT_LT(step.pixels, target.width * target.height / 3) << step.name;
    }
}

/*
 * Builds masks for each kind of layer and compares single pixels with values worked out from the
 * layer's settings. Layer positions and sizes are fractions of the extent, while pixels are read
 * in a graph whose y runs upwards, so high rows are the top of the photo. Linear, radial and brush
 * masks come from geometry alone and get a small dummy photo; the bright and sky masks are
 * computed from the photo's pixels. The later tests cover inversion, the edge-following default
 * and the support rectangle, which must enclose the area where a mask is not black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderTestImages.h"
#include "engine/masks/MaskBuilder.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"

using qf::MaskLayer;
using qf::NPoint;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace MaskBuilder = qf::MaskBuilder;

namespace {

// Masks are grey, so red stands for the value; alpha is checked separately where it matters.
float value(const Image& m, int x, int y) { return at(m, x, y).r; }

MaskLayer layerOf(MaskLayer::Kind kind) { return MaskLayer::make(kind); }

// The radius is a fraction of the extent's width: 0.05 on 1024 pixels is 51.2.
qf::BrushStroke stroke(std::initializer_list<NPoint> points, double radius, bool erase = false) {
    qf::BrushStroke s;
    s.points = points;
    s.radius = radius;
    s.erase = erase;
    return s;
}

// Its 8 × 8 size differs from the extents used below, so a mask that took its size from the photo
// instead of the extent would fail.
const Image anyImage = rendertest::flat(8, 8, 0.5f);

}  // namespace

TEST(MaskBuilder, LinearGradientRunsFromTheStartHandleToTheEnd) {
    // The new-layer handles on 3000 × 2000: full over the top 100 rows, none
    // over the bottom half, a straight ramp between, constant across.
    const Rect e{0, 0, 3000, 2000};
    const Image m = MaskBuilder::mask(layerOf(MaskLayer::Kind::linear), e, anyImage);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.extent(), e);
    EXPECT_FLOAT_EQ(value(m, 10, 1999), 1);
    EXPECT_FLOAT_EQ(value(m, 10, 1900), 1);
    // Pixels are judged at their centres: 1900 − 1450.5 = 449.5 rows below the start of a 900-row
    // ramp, which gives about 0.5006.
    EXPECT_NEAR(value(m, 10, 1450), 1 - 449.5 / 900, 1e-4);
    EXPECT_NEAR(value(m, 2990, 1450), value(m, 10, 1450), 1e-6);
    EXPECT_FLOAT_EQ(value(m, 10, 999), 0);
    EXPECT_FLOAT_EQ(value(m, 1500, 0), 0);
    EXPECT_FLOAT_EQ(at(m, 10, 1450).a, 1);

    // Handles map onto an extent that does not start at the origin; a
    // sideways gradient is full on the `a` side.
    MaskLayer side = layerOf(MaskLayer::Kind::linear);
    side.a = {0, 0.5};
    side.b = {1, 0.5};
    const Image s = MaskBuilder::mask(side, {100, 50, 200, 100}, anyImage);
    // The handles land on x = 100 and x = 300. Pixel 100 has its centre at 100.5, half a pixel
    // into the 200-pixel ramp, hence 0.9975 and not 1. Forgetting the extent's origin would shift
    // the three values.
    EXPECT_NEAR(value(s, 100, 100), 1 - 0.5 / 200, 1e-5);
    EXPECT_NEAR(value(s, 200, 60), 0.5 - 0.5 / 200, 1e-5);
    EXPECT_NEAR(value(s, 299, 140), 0.5 / 200, 1e-5);
}

TEST(MaskBuilder, RadialEllipseSitsWhereItsTopLeftCentreSays) {
    // 400 × 200; centre (0.25, 0.25) from the top left is (100, 150) in the
    // graph; semi-axes 0.1 × 400 = 40 and 0.1 × 200 = 20.
    const Rect e{0, 0, 400, 200};
    MaskLayer l = layerOf(MaskLayer::Kind::radial);
    l.a = {0.25, 0.25};
    l.size = {0.1, 0.1};
    struct Case {
        double feather;
        NPoint size;
        int x, y;
        float want;
    } cases[] = {
        {0, {0.1, 0.1}, 100, 150, 1},     {0, {0.1, 0.1}, 138, 150, 1},    {0, {0.1, 0.1}, 140, 150, 0},
        {0, {0.1, 0.1}, 100, 168, 1},     {0, {0.1, 0.1}, 100, 170, 0},    {0, {0.1, 0.1}, 100, 50, 0},
        {0, {0, 0}, 102, 150, 1},         {0, {0, 0}, 105, 150, 0},        // at least 4 pixels
        {1, {0.1, 0.1}, 119, 150, 0.5f},  // inner ellipse 5 %: (1 − 0.4875) / 0.95
        {0.5, {0.1, 0.1}, 100, 164, 0.55f},  // (1 − 0.725) / 0.5
    };
    // Each row is checked twice: tightly against the formula, and loosely against the hand-written
    // value, so that a mistake in the formula itself would show.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feather " << c.feather << " at " << c.x << "," << c.y);
        l.feather = c.feather;
        l.size = c.size;
        const Image m = MaskBuilder::mask(l, e, anyImage);
        ASSERT_TRUE(m);
        // Each semi-axis is at least 4 pixels. With size 0, pixel 102 lies at 2.5 / 4 = 0.625 and
        // is inside; pixel 105 lies at 5.5 / 4 = 1.375 and is outside.
        const double dx = (c.x + 0.5 - 100) / std::max(4.0, c.size.x * 400), dy = (c.y + 0.5 - 150) / std::max(4.0, c.size.y * 200);
        const double d = std::hypot(dx, dy), k = c.feather > 0 ? 1 - std::min(c.feather, 0.95) : 1;
        // Without feather k is 1, so the first two branches take every distance and the division
        // by 1 − k = 0 is never reached. With feather 0.5, pixel (100, 164) has d ≈ 14.5 / 20 =
        // 0.725, giving 0.275 / 0.5 = 0.55.
        const double exact = d <= k ? 1 : d >= 1 ? 0 : (1 - d) / (1 - k);
        EXPECT_NEAR(value(m, c.x, c.y), exact, 1e-5);
        EXPECT_NEAR(value(m, c.x, c.y), c.want, 0.05);
    }
}

TEST(MaskBuilder, BrushDabsEraseAndSoftness) {
    // 1024 × 512 is the grid itself. A dab of radius 0.05 · 1024 = 51.2 at
    // (256, 256), a 0.02 eraser in its middle.
    const Rect e{0, 0, 1024, 512};
    MaskLayer l = layerOf(MaskLayer::Kind::brush);
    l.feather = 0;
    // The eraser comes after the paint and clears 20.48 pixels around the centre, leaving a ring
    // out to 51.2; the sample 35 pixels out falls between the two radii.
    l.strokes = {stroke({{0.25, 0.5}}, 0.05), stroke({{0.25, 0.5}}, 0.02, true)};
    Image m = MaskBuilder::mask(l, e, anyImage);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.extent(), e);
    EXPECT_FLOAT_EQ(value(m, 256, 256), 0);       // erased
    EXPECT_FLOAT_EQ(value(m, 256 + 35, 256), 1);  // painted ring
    EXPECT_FLOAT_EQ(value(m, 256, 256 - 45), 1);
    EXPECT_FLOAT_EQ(value(m, 256 + 60, 256), 0);  // beyond the dab
    EXPECT_FLOAT_EQ(value(m, 800, 400), 0);

    // Twice the extent: the same drawing, stretched.
    const Image big = MaskBuilder::mask(l, {0, 0, 2048, 1024}, anyImage);
    EXPECT_FLOAT_EQ(value(big, 2 * (256 + 35), 512), 1);
    EXPECT_FLOAT_EQ(value(big, 512, 512), 0);

    // A line of dabs along a stroke covers its middle too.
    l.strokes = {stroke({{0.1, 0.5}, {0.9, 0.5}}, 0.01)};
    m = MaskBuilder::mask(l, e, anyImage);
    // The stroke's ends are at about x = 102 and x = 922 with a radius of 10.24, so this pixel is
    // lit only if dabs are placed between the two given points.
    EXPECT_FLOAT_EQ(value(m, 512, 256), 1);
    EXPECT_FLOAT_EQ(value(m, 512, 256 + 20), 0);

    // Only an eraser: a black mask, not no mask.
    l.strokes = {stroke({{0.5, 0.5}}, 0.1, true)};
    m = MaskBuilder::mask(l, e, anyImage);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(value(m, 512, 256), 0);

    // Softness: the dab shrinks to (1 − 0.3 f) r and blurs by 0.55 f r.
    l.feather = 0.5;
    l.strokes = {stroke({{0.25, 0.5}}, 0.05)};
    m = MaskBuilder::mask(l, e, anyImage);
    // The feather of 0.5 shrinks 51.2 to 43.52 and blurs by 0.275 × 51.2 = 14.08. A blurred edge
    // passes through about one half at its old position; the tolerance allows for the curve of the
    // dab.
    const double r = 0.85 * 51.2;
    EXPECT_GT(value(m, 256, 256), 0.95);
    EXPECT_NEAR(value(m, 256 + int(r), 256), 0.5, 0.08);
    EXPECT_GT(value(m, 256 + int(r) + 10, 256), 0.1);
    EXPECT_LT(value(m, 256 + int(r) + 10, 256), value(m, 256 + int(r) - 10, 256));
    EXPECT_LT(value(m, 256 + int(r) + 50, 256), 0.01);

    // No strokes: no mask, inverted or not.
    l.strokes.clear();
    EXPECT_FALSE(MaskBuilder::mask(l, e, anyImage));
    l.invert = true;
    // An inverted layer without strokes must not turn into a white mask over the whole photo.
    EXPECT_FALSE(MaskBuilder::mask(l, e, anyImage));
}

// A soft brush is blurred only as far as its dabs carry: its mask is the
// same hard dabs blurred over the whole grid, for a small spot, a stroke
// running off the grid's edge and a stroke with an eraser in it.
TEST(MaskBuilder, ASoftBrushIsItsHardDabsBlurredOverTheWholeGrid) {
    const Rect e{0, 0, 1024, 512};  // the grid itself
    constexpr double f = 0.6;
    const std::vector<std::vector<qf::BrushStroke>> cases = {
        {stroke({{0.5, 0.5}}, 0.006)},
        {stroke({{0.02, 0.1}, {0.3, 0.01}}, 0.03)},
        {stroke({{0.2, 0.6}, {0.6, 0.7}}, 0.04), stroke({{0.4, 0.65}}, 0.02, true)},
    };
    const qf::imaging::Context context;
    // Raw float output keeps the mask values free of colour encoding and rounding. The check is
    // EXPECT because ASSERT cannot be used in a lambda that returns a value.
    auto grey = [&](const Image& m) {
        auto bm = context.render(m, e, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::raw);
        EXPECT_TRUE(bm);
        return bm ? std::move(*bm) : qf::imaging::Bitmap{};
    };
    for (const auto& strokes : cases) {
        SCOPED_TRACE(strokes.front().radius);
        MaskLayer soft = layerOf(MaskLayer::Kind::brush);
        soft.feather = f;
        soft.strokes = {strokes.begin(), strokes.end()};
        // The same dabs, shrunk as the feather shrinks them, unblurred.
        MaskLayer hard = soft;
        hard.feather = 0;
        double sum = 0;
        int painting = 0;
        for (qf::BrushStroke& s : hard.strokes) {
            // The radius is summed before the next line shrinks it, since the blur follows the
            // drawn size. Erasers are shrunk too but stay out of the mean: in the third case the
            // blur is 0.33 × 40.96 ≈ 13.5, whatever the eraser's radius.
            if (!s.erase) sum += s.radius * e.width, ++painting;
            s.radius *= 1 - 0.3 * f;
        }
        const Image dabs = MaskBuilder::mask(hard, e, anyImage);
        // Clamping repeats the border pixels outwards, so the blur does not mix in emptiness at
        // the grid's edge, which matters for the stroke running off it. The crop brings the
        // unbounded result back to the grid.
        const Image want =
            qf::imaging::filters::gaussianBlur(dabs.clampedToExtent(), 0.55 * f * sum / painting).cropped(e);
        const qf::imaging::Bitmap a = grey(MaskBuilder::mask(soft, e, anyImage)), b = grey(want);
        ASSERT_EQ(a.bytes.size(), b.bytes.size());
        float largest = 0, lit = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                largest = std::max(largest, std::abs(a.row<float>(y)[4 * x] - b.row<float>(y)[4 * x]));
                lit += b.row<float>(y)[4 * x];
            }
        EXPECT_LT(largest, 2.5f / 255);
        // Two blank masks would agree perfectly, so the expected one must also contain paint.
        EXPECT_GT(lit, 50);
    }
}

TEST(MaskBuilder, BrightRangeFollowsLuminance) {
    // A ramp of luminance 0 … 1 from left to right over 1000 pixels.
    const Image ramp = imageOf(1000, 4, [](int x, int) {
        // With equal channels the luminance is this value itself, taken at the pixel's centre.
        const float y = (x + 0.5f) / 1000;
        return Pixel{y, y, y, 1};
    });
    const Rect e = ramp.extent();
    MaskLayer l = layerOf(MaskLayer::Kind::bright);
    struct Case {
        double from;
        double luminance;
        float want;
    } cases[] = {
        {0.75, 0.2, 0},    {0.75, 0.3448, 0}, {0.75, 0.438, 0.5f}, {0.75, 0.6, 1}, {0.75, 0.95, 1},
        {0.98, 0.55, 0},   {0.98, 0.789, 0.5f},  {0.98, 0.99, 1},     // full from 0.98^2.2 ≈ 0.96
        {0.0, 0.005, 1},   {-3, 0.3, 1},                             // as 0.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " at luminance " << c.luminance);
        // The mask is full from brightFrom^2.2 and the rows fit a ramp starting at about 0.65 of
        // that. For 0.75 the full point is 0.531, the start 0.345 and the middle 0.438, which is
        // the 0.5 row.
        l.brightFrom = c.from;
        const Image m = MaskBuilder::mask(l, e, ramp);
        ASSERT_TRUE(m);
        EXPECT_NEAR(value(m, int(c.luminance * 1000), 2), c.want, 0.03);
    }
}

TEST(MaskBuilder, SkyIsBlueBrightAndHigh) {
    const Pixel blue{0.2f, 0.4f, 0.9f, 1}, red{0.9f, 0.3f, 0.2f, 1};
    const Image sky = imageOf(200, 400, [&](int, int) { return blue; });
    const Image sunset = imageOf(200, 400, [&](int, int) { return red; });
    const Rect e = sky.extent();
    const MaskLayer l = layerOf(MaskLayer::Kind::sky);
    const Image m = MaskBuilder::mask(l, e, sky);
    ASSERT_TRUE(m);
    EXPECT_NEAR(value(m, 100, 398), 1, 0.01);
    // The ramp climbs from a quarter of the height to the top: (0.501 − 0.25) / 0.75 ≈ 0.335.
    EXPECT_NEAR(value(m, 100, 200), 1.0 / 3, 0.01);  // the height ramp halfway down
    EXPECT_FLOAT_EQ(value(m, 100, 90), 0);           // the bottom quarter never
    EXPECT_FLOAT_EQ(value(m, 100, 0), 0);
    // This is the height at which blue is full, so it is the colour that brings the mask to zero.
    EXPECT_NEAR(value(MaskBuilder::mask(l, e, sunset), 100, 398), 0, 1e-6);
}

TEST(MaskBuilder, InvertGivesOneMinusTheMask) {
    const Rect e{0, 0, 400, 200};
    for (auto kind : {MaskLayer::Kind::linear, MaskLayer::Kind::radial}) {
        MaskLayer l = layerOf(kind);
        const Image plain = MaskBuilder::mask(l, e, anyImage);
        l.invert = true;
        const Image inverted = MaskBuilder::mask(l, e, anyImage);
        ASSERT_TRUE(inverted);
        EXPECT_EQ(inverted.extent(), e);
        for (auto [x, y] : {std::pair{200, 100}, {10, 190}, {390, 5}, {250, 130}}) {
            // Only the grey value flips; alpha has to stay 1, or the inverted mask would turn
            // transparent.
            EXPECT_NEAR(value(inverted, x, y), 1 - value(plain, x, y), 1e-6);
            EXPECT_FLOAT_EQ(at(inverted, x, y).a, 1);
        }
    }
}

TEST(MaskBuilder, EdgeFollowingDefaultsOnOnlyForTheAgentsRegion) {
    struct Case {
        QString name;
        std::optional<bool> follow;
        bool want;
    } cases[] = {
        {MaskLayer::aiRegionName(), std::nullopt, true},
        {MaskLayer::aiRegionName(), false, false},
        {MaskLayer::aiRegionName() + " 2", std::nullopt, false},
        {"Cọ vẽ", std::nullopt, false},
        {"Cọ vẽ", true, true},
    };
    // An explicit setting wins over the name in both directions. Without one, the name must match
    // exactly: a " 2" at the end already turns the default off.
    for (const Case& c : cases) {
        MaskLayer l = layerOf(MaskLayer::Kind::brush);
        l.name = c.name;
        l.followEdges = c.follow;
        EXPECT_EQ(MaskBuilder::followsEdges(l), c.want) << c.name.toStdString();
    }
}

TEST(MaskBuilder, SupportBoundsWhereTheMaskActs) {
    const Rect e{0, 0, 400, 200};
    // The new linear layer is black from mid-height down.
    const MaskLayer linear = layerOf(MaskLayer::Kind::linear);
    // The ramp ends at y = 100, and the support starts one row lower as a margin, reaching the top
    // at 99 + 101 = 200.
    EXPECT_EQ(MaskBuilder::support(linear, e), (Rect{0, 99, 400, 101}));
    const Image lm = MaskBuilder::mask(linear, e, anyImage);
    EXPECT_FLOAT_EQ(value(lm, 200, 98), 0);
    EXPECT_GT(value(lm, 200, 101), 0);

    MaskLayer radial = layerOf(MaskLayer::Kind::radial);
    radial.a = {0.25, 0.25};
    radial.size = {0.1, 0.1};
    // The ellipse spans 60 to 140 across and 130 to 170 up; one pixel of margin on each side gives
    // 59, 129, 82 and 42.
    EXPECT_EQ(MaskBuilder::support(radial, e), (Rect{59, 129, 82, 42}));

    MaskLayer brush = layerOf(MaskLayer::Kind::brush);
    brush.feather = 0;
    brush.strokes = {stroke({{0.25, 0.5}}, 0.05)};  // a 51.2-pixel dab at (256, 256) of 1024 × 512
    const Rect bs = MaskBuilder::support(brush, {0, 0, 1024, 512});
    // The dab spans 204.8 to 307.2, so the support is held between two boxes: too small would cut
    // off paint, too large would only cost work.
    EXPECT_TRUE(bs.contains(Rect{205, 205, 102, 102}));
    EXPECT_TRUE((Rect{200, 200, 112, 112}).contains(bs));
    brush.strokes = {stroke({{0.25, 0.5}}, 0.05, true)};
    // An eraser with nothing painted leaves the mask black, so there is nowhere for it to act.
    EXPECT_TRUE(MaskBuilder::support(brush, e).isEmpty());

    radial.invert = true;
    // Inverting lights everything outside the ellipse, so its small box no longer bounds the mask.
    EXPECT_EQ(MaskBuilder::support(radial, e), e);
    // The sky mask depends on pixels, and support receives only the layer and the extent, so it
    // must answer with the whole extent.
    EXPECT_EQ(MaskBuilder::support(layerOf(MaskLayer::Kind::sky), e), e);
}

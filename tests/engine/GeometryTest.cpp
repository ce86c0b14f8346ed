#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "RenderTestImages.h"
#include "engine/render/Geometry.h"

using qf::Adjustments;
using qf::CropAspect;
using qf::imaging::Point;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace Geometry = qf::Geometry;

namespace {

// Each pixel tells where it came from: r = x, g = y (pixel indices).
Image labelled(int w, int h) {
    return imageOf(w, h, [](int x, int y) { return Pixel{float(x), float(y), 0, 1}; });
}

void expectRect(const Rect& r, Rect want, double tol = 1e-9) {
    EXPECT_NEAR(r.x, want.x, tol);
    EXPECT_NEAR(r.y, want.y, tol);
    EXPECT_NEAR(r.width, want.width, tol);
    EXPECT_NEAR(r.height, want.height, tol);
}

}  // namespace

TEST(Geometry, NeutralGeometryReturnsTheVeryInputUnlessACropAspectAsksToCrop) {
    Image moved = labelled(30, 20).translated(7, 3);
    Adjustments a;  // original aspect, no crop
    for (bool cropping : {false, true}) EXPECT_TRUE(Geometry::apply(a, moved, cropping).isSameAs(moved));

    a.cropAspect = CropAspect::free;
    EXPECT_TRUE(Geometry::apply(a, moved, false).isSameAs(moved));
    Image full = Geometry::apply(a, moved, true);
    EXPECT_EQ(full.extent(), (Rect{0, 0, 30, 20}));
    EXPECT_EQ(at(full, 0, 0).r, 0.f);
}

TEST(Geometry, QuarterTurnsTurnClockwiseThenTheFlipMirrors) {
    Image src = labelled(6, 4);  // top-left pixel (0, 3), top-right (5, 3)
    Adjustments a;
    a.quarterTurns = 1;
    Image turned = Geometry::apply(a, src, false);
    EXPECT_EQ(turned.extent(), (Rect{0, 0, 4, 6}));
    Pixel topRight = at(turned, 3, 5);
    EXPECT_EQ(topRight.r, 0.f);  // the input's top-left corner
    EXPECT_EQ(topRight.g, 3.f);
    EXPECT_DOUBLE_EQ(Geometry::layout(a, 6000, 4000).photoAspect, 4000.0 / 6000);

    a.flipHorizontal = true;
    Image flipped = Geometry::apply(a, src, false);
    EXPECT_EQ(at(flipped, 0, 5).r, 0.f);  // top-left stays top-left
    EXPECT_EQ(at(flipped, 0, 5).g, 3.f);
    EXPECT_EQ(at(flipped, 0, 0).r, 5.f);  // input's top-right ends bottom-left
    EXPECT_EQ(at(flipped, 0, 0).g, 3.f);

    a.quarterTurns = 6;  // counts modulo 4
    a.flipHorizontal = false;
    EXPECT_EQ(at(Geometry::apply(a, src, false), 0, 0).r, 5.f);
}

TEST(Geometry, PerspectiveWidensOneEdgeAndRotationTurnsAboutTheCentre) {
    Adjustments a;
    a.perspectiveVertical = 100;
    Geometry::Quad c = Geometry::corners(a, 100, 50);
    Geometry::Quad want{Point{-20, 50}, Point{120, 50}, Point{100, 0}, Point{0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(c[i].x, want[i].x);
        EXPECT_DOUBLE_EQ(c[i].y, want[i].y);
    }
    EXPECT_EQ(Geometry::apply(a, labelled(100, 50), false).extent().width, 140);

    a = {};
    a.perspectiveHorizontal = -100;  // the left edge grows up and down
    c = Geometry::corners(a, 100, 50);
    EXPECT_DOUBLE_EQ(c[0].y, 60);
    EXPECT_DOUBLE_EQ(c[3].y, -10);
    EXPECT_DOUBLE_EQ(c[1].y, 50);

    a = {};
    a.rotation = 90;  // clockwise: the top-left corner moves to the top right
    c = Geometry::corners(a, 100, 100);
    EXPECT_NEAR(c[0].x, 100, 1e-9);
    EXPECT_NEAR(c[0].y, 100, 1e-9);
}

TEST(Geometry, RotationWithCroppingKeepsTheLargestCentredRectangleOfThePhotosAspect) {
    Adjustments a;
    a.rotation = 10;
    qf::GeometryLayout l = Geometry::layout(a, 600, 400);
    EXPECT_TRUE(Geometry::inside(l.crop, l.quad));
    EXPECT_NEAR(l.crop.midX(), 0.5, 1e-9);
    EXPECT_NEAR(l.crop.midY(), 0.5, 1e-9);
    EXPECT_NEAR(l.crop.width * l.boxAspect / l.crop.height, 1.5, 1e-9);
    // Only just inside: 0.1 % larger no longer fits.
    Rect bigger{l.crop.midX() - l.crop.width * 0.5005, l.crop.midY() - l.crop.height * 0.5005,
                l.crop.width * 1.001, l.crop.height * 1.001};
    EXPECT_FALSE(Geometry::inside(bigger, l.quad));

    Image out = Geometry::apply(a, labelled(600, 400), true);
    Image whole = Geometry::apply(a, labelled(600, 400), false);
    EXPECT_EQ(out.extent().x, 0);
    EXPECT_LE(out.extent().width, whole.extent().width);
    EXPECT_NEAR(out.extent().width / out.extent().height, 1.5, 0.01);
    EXPECT_GT(at(out, 2, 2).a, 0.99f);  // no transparent corner in the crop
}

TEST(Geometry, DefaultCropsAndStoredCropsAreFittedToThePhoto) {
    struct Case {
        CropAspect aspect;
        std::optional<qf::CropRect> crop;
        Rect want;
    } cases[] = {
        {CropAspect::r16x9, std::nullopt, {0, 5.0 / 64, 1, 27.0 / 32}},
        {CropAspect::square, std::nullopt, {1.0 / 6, 0, 2.0 / 3, 1}},
        {CropAspect::original, std::nullopt, {0, 0, 1, 1}},
        {CropAspect::free, qf::CropRect{0.9, 0.9, 0.5, 0.5}, {0.9, 0.9, 0.1, 0.1}},
        {CropAspect::free, qf::CropRect{0.2, 0.2, 0.005, 0.5}, {0, 0, 1, 1}},
        {CropAspect::free, qf::CropRect{2, 2, 1, 1}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        Adjustments a;
        a.cropAspect = c.aspect;
        a.crop = c.crop;
        SCOPED_TRACE(static_cast<int>(c.aspect));
        expectRect(Geometry::layout(a, 300, 200).crop, c.want, 1e-12);
    }
}

TEST(Geometry, PixelCropIsExpandedOutwardAndStaysInsideTheFrame) {
    Adjustments a;
    a.crop = qf::CropRect{0.105, 0.0, 0.5, 0.333};
    Image out = Geometry::apply(a, labelled(100, 30), true);
    // x from 10.5 to 60.5 → 10..61; rows from the top 0..9.99 → 10 rows.
    EXPECT_EQ(out.extent(), (Rect{0, 0, 51, 10}));
    EXPECT_EQ(at(out, 0, 0).r, 10.f);
    EXPECT_EQ(at(out, 0, 9).g, 29.f);
}

// A part's rectangle, mapped, holds exactly the output pixels that came
// from the part, under turns, the flip and the crop; under rotation there is
// no rectangle to give.
TEST(Geometry, PartsMoveWithTurnsFlipAndCrop) {
    const Rect extent{7, 3, 30, 20};
    const Image src = labelled(30, 20).translated(7, 3);
    const Rect part{7 + 4, 3 + 5, 9, 6};  // source pixels x 4..12, y 5..10
    struct Case {
        int turns;
        bool flip;
        std::optional<qf::CropRect> crop;
    };
    const Case cases[] = {{0, false, {}},
                          {1, false, {}},
                          {2, false, {}},
                          {3, false, {}},
                          {0, true, {}},
                          {1, true, {}},
                          {0, false, qf::CropRect{0.1, 0.2, 0.5, 0.6}},
                          {3, true, qf::CropRect{0.3, 0.1, 0.6, 0.5}},
                          {2, false, qf::CropRect{0.7, 0.0, 0.3, 0.3}}};
    for (const Case& c : cases) {
        Adjustments a;
        a.quarterTurns = c.turns, a.flipHorizontal = c.flip, a.crop = c.crop;
        const Image out = Geometry::apply(a, src, true);
        const std::optional<Rect> mapped = Geometry::mapRect(a, part, extent, true);
        ASSERT_TRUE(mapped);
        const Rect e = out.extent();
        int inside = 0;
        for (int y = 0; y < int(e.height); ++y)
            for (int x = 0; x < int(e.width); ++x) {
                const Pixel p = at(out, x, y);
                const bool fromPart = p.r >= 4 && p.r <= 12 && p.g >= 5 && p.g <= 10;
                EXPECT_EQ(fromPart, mapped->contains(Point{x + 0.5, y + 0.5}))
                    << c.turns << " " << c.flip << " at " << x << "," << y;
                inside += fromPart;
            }
        EXPECT_EQ(inside > 0, !mapped->isEmpty());
    }
    Adjustments turned;
    turned.rotation = 5;
    EXPECT_FALSE(Geometry::mapRect(turned, part, extent, true));
    EXPECT_EQ(Geometry::mapRect(Adjustments(), part, extent, true), part);
}

TEST(Geometry, PointInQuadCountsEdgesAsInside) {
    Geometry::Quad unit{Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}};
    EXPECT_TRUE(Geometry::contains(unit, {0.5, 0.5}));
    EXPECT_TRUE(Geometry::contains(unit, {1, 0.5}));
    EXPECT_FALSE(Geometry::contains(unit, {1.01, 0.5}));
    EXPECT_TRUE(Geometry::inside({0, 0, 1, 1}, unit));
    EXPECT_FALSE(Geometry::inside({0.5, 0.5, 0.6, 0.2}, unit));
}

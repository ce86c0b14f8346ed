#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "RenderTestImages.h"
#include "engine/masks/BrushGrid.h"
#include "engine/masks/MaskBuilder.h"

using qf::BrushStroke;
using qf::MaskLayer;
using qf::NPoint;
using qf::imaging::Point;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace BrushGrid = qf::BrushGrid;

namespace {

// Red left of `edge`, green right of it.
Image split(int w, int h, int edge) {
    return imageOf(w, h, [edge](int x, int) { return x < edge ? Pixel{0.8f, 0.1f, 0.1f, 1} : Pixel{0.1f, 0.7f, 0.1f, 1}; });
}

// The agents' region: one dab of radius 0.3 at (0.4, 0.5), edge following on by its name.
MaskLayer region(double feather = 0) {
    MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
    l.name = MaskLayer::aiRegionName();
    l.feather = feather;
    qf::BrushStroke s;
    s.points = {{0.4, 0.5}};
    s.radius = 0.3;
    l.strokes = {s};
    return l;
}

float value(const Image& m, int x, int y) { return at(m, x, y).r; }

}  // namespace

TEST(BrushGrid, GridAndDabs) {
    EXPECT_EQ(BrushGrid::sizeFor({0, 0, 3000, 2000}), (BrushGrid::Size{1024, 682}));
    EXPECT_EQ(BrushGrid::sizeFor({5, 5, 100, 4000}), (BrushGrid::Size{25, 1024}));
    EXPECT_EQ(BrushGrid::sizeFor({0, 0, 5000, 1}), (BrushGrid::Size{1024, 1}));

    const BrushGrid::Size g{1000, 500};
    // Top-left points land y-up on the grid; a segment shorter than two steps
    // gives its end point only, a longer one evenly spaced dabs ending on it.
    auto d = BrushGrid::dabs({{0.1, 0.2}, {0.1015, 0.2}}, 10, g);  // step 2, 1.5 apart
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], (Point{100, 400}));
    EXPECT_NEAR(d[1].x, 101.5, 1e-9);
    d = BrushGrid::dabs({{0.1, 0.2}, {0.2, 0.2}}, 10, g);  // 100 apart: 50 dabs
    ASSERT_EQ(d.size(), 51u);
    EXPECT_NEAR(d[1].x, 102, 1e-9);
    EXPECT_NEAR(d.back().x, 200, 1e-9);
    EXPECT_EQ(BrushGrid::dabs({{0.5, 0.5}, {0.5, 0.5}}, 1, g).size(), 2u);  // step at least 0.5
    // A damaged point is skipped and a far one does not run away.
    EXPECT_EQ(BrushGrid::dabs({{NAN, 0.5}, {0.5, 0.5}}, 10, g).size(), 1u);
    EXPECT_LE(BrushGrid::dabs({{0.5, 0.5}, {1e12, 0.5}}, 10, g).size(), 70000u);
}

TEST(BrushGrid, EdgeFollowingRefinesToEachImageUnderIt) {
    // The same layer on two photos of the same size: the dab centre (image x
    // 204.8) is red on A (edge at 256) and green on B (edge at 150), so A keeps
    // the red side of the dab and B the green side. A cache keyed without the
    // image would hand B the refinement of A.
    BrushGrid::clearCache();
    const Rect e{0, 0, 512, 256};
    const Image a = split(512, 256, 256), b = split(512, 256, 150);
    const MaskLayer l = region();

    const int before = BrushGrid::drawCount();
    const Image ma = qf::MaskBuilder::mask(l, e, a);
    ASSERT_TRUE(ma);
    EXPECT_GT(value(ma, 100, 128), 0.95);
    EXPECT_LT(value(ma, 300, 128), 0.05);
    EXPECT_LT(value(ma, 10, 128), 0.05);  // beyond the dab

    const Image mb = qf::MaskBuilder::mask(l, e, b);
    EXPECT_LT(value(mb, 100, 128), 0.05);
    EXPECT_GT(value(mb, 300, 128), 0.95);

    // Rendering A again reuses its own refinement: nothing is drawn again.
    const int drawn = BrushGrid::drawCount();
    const Image again = qf::MaskBuilder::mask(l, e, a);
    EXPECT_EQ(BrushGrid::drawCount(), drawn);
    EXPECT_GT(value(again, 100, 128), 0.95);
    EXPECT_LT(value(again, 300, 128), 0.05);
    // Painting once and refining twice.
    EXPECT_EQ(drawn - before, 3);

    // Another feather or stroke is another grid.
    qf::MaskBuilder::mask(region(0.4), e, a);
    MaskLayer moved = l;
    moved.strokes[0].points[0].x = 0.41;
    qf::MaskBuilder::mask(moved, e, a);
    EXPECT_EQ(BrushGrid::drawCount(), drawn + 4);

    // Without edge following the whole dab is painted, whatever the image.
    MaskLayer plain = l;
    plain.followEdges = false;
    const Image mp = qf::MaskBuilder::mask(plain, e, b);
    EXPECT_GT(value(mp, 100, 128), 0.95);
    EXPECT_GT(value(mp, 300, 128), 0.95);
}

// An edge-following layer painted, partly erased and painted again on a
// photo of two colours, against a plain per-pixel walk of the same rules:
// each dab of a painting stroke finds, within its reach (a pixel p with
// |p − centre| ≤ radius, integer grid coordinates), the pixels of its centre's
// colour; an erasing dab forgets all it reaches, found or not; the mask is the
// painted strokes times those findings softened by a blur of one grid pixel.
// The erased ground is repainted by a stroke centred on the other colour, so
// what the eraser forgot must stay forgotten, and every dab's reach is
// checked up to its last column.
TEST(BrushGrid, EdgeFollowingEraseAndRepaintMatchAPlainWalk) {
    BrushGrid::clearCache();
    constexpr int W = 1024, H = 128, M = 1024;  // the grid is the frame itself
    const Rect e{0, 0, W, H};
    auto red = [](int y) { return y >= 64; };
    const Image photo = imageOf(W, H, [&](int, int y) {
        return red(y) ? Pixel{0.8f, 0.1f, 0.1f, 1} : Pixel{0.1f, 0.7f, 0.1f, 1};
    });
    // A stroke through grid points (y up) with a radius in grid pixels.
    auto stroke = [](std::initializer_list<Point> points, double radius, bool erase) {
        BrushStroke s;
        for (const Point& p : points) s.points.push_back({p.x / W, 1 - p.y / H});
        s.radius = radius / M;
        s.erase = erase;
        return s;
    };
    MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
    layer.followEdges = true;
    layer.feather = 0;  // each dab reaches as far as it paints
    layer.strokes = {stroke({{100.37, 80.2}, {600.61, 80.9}}, 30, false),  // on red, reaching into green
                     stroke({{350.3, 70.6}}, 20, true),                     // erases across the colours
                     stroke({{352.7, 58.2}}, 30, false)};                   // repaints from green

    // The plain walk: found[y][x] over every grid pixel, dab by dab.
    std::vector<float> found(std::size_t(W) * H, 0);
    for (const BrushStroke& s : layer.strokes) {
        const double R = s.radius * M;
        for (const Point& c : BrushGrid::dabs(s.points, R, {W, H})) {
            const bool centreRed = red(std::clamp(int(std::trunc(c.y)), 0, H - 1));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) > R * R) continue;
                    float& v = found[std::size_t(y) * W + x];
                    if (s.erase) v = 0;
                    else if (red(y) == centreRed) v = 1;
                }
        }
    }
    // Softened by the sampled Gaussian of one pixel, edges repeated.
    std::array<double, 7> k{};
    double sum = 0;
    for (int i = -3; i <= 3; ++i) sum += k[i + 3] = std::exp(-0.5 * i * i);
    auto pass = [&](const std::vector<float>& v, int dx, int dy) {
        std::vector<float> out(v.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int i = -3; i <= 3; ++i)
                    out[std::size_t(y) * W + x] += float(
                        k[i + 3] / sum *
                        v[std::size_t(std::clamp(y + i * dy, 0, H - 1)) * W + std::clamp(x + i * dx, 0, W - 1)]);
        return out;
    };
    const std::vector<float> soft = pass(pass(found, 1, 0), 0, 1);

    MaskLayer plain = layer;
    plain.followEdges = false;
    const Image painted = BrushGrid::mask(plain, e), refined = BrushGrid::mask(layer, e, photo);
    ASSERT_TRUE(painted && refined);
    static const qf::imaging::Context context;
    auto p = context.render(painted, e, qf::imaging::PixelFormat::Gray8, qf::imaging::Encoding::raw);
    auto m = context.render(refined, e, qf::imaging::PixelFormat::Gray8, qf::imaging::Encoding::raw);
    ASSERT_TRUE(p && m);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int row = H - 1 - y;
            const double want = p->row<std::uint8_t>(row)[x] / 255.0 * soft[std::size_t(y) * W + x];
            const double got = m->row<std::uint8_t>(row)[x] / 255.0;
            if (std::abs(got - want) <= 2.5 / 255) continue;
            if (++wrong <= 5) ADD_FAILURE() << "grid pixel (" << x << ", " << y << "): " << got << ", want " << want;
        }
    EXPECT_EQ(wrong, 0);
    // The case is not empty: the repainting stroke shows green and not the
    // red the eraser took away.
    EXPECT_GT(value(refined, 352, 50), 0.95);
    EXPECT_LT(value(refined, 360, 72), 0.05);
    EXPECT_GT(value(refined, 200, 80), 0.95);
}

TEST(BrushGrid, ThreadsShareTheCacheSafely) {
    BrushGrid::clearCache();
    const Rect e{0, 0, 512, 256};
    std::vector<Image> photos;
    for (int edge : {120, 180, 240, 300}) photos.push_back(split(512, 256, edge));
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                const int p = (t + round) % 4;
                const int edge = 120 + 60 * p;
                const Image m = qf::MaskBuilder::mask(region(), e, photos[p]);
                // The centre (204.8) is red when the edge lies right of it.
                const bool redCentre = edge > 205;
                const float left = value(m, 110, 128), right = value(m, 330, 128);
                if ((redCentre && !(left > 0.9f && right < 0.1f)) || (!redCentre && !(left < 0.1f && right > 0.9f)))
                    ++wrong[t];
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Plain heals laid out at random over a real photo (a fixed seed): single
// spots and up to a hundred, from the smallest brush to the largest,
// scattered, touching, overlapping and clumped into masses that cover most
// of the frame. Whatever the layout, a heal's fill takes its colour from the
// clean pixels nearest it: never darker or brighter than they are, and on
// average the colour they have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/Settings.h"
#include "engine/heal/Healer.h"
#include "engine/source/ImageSource.h"
#include "imaging/Context.h"
#include "support/TestData.h"

using qf::BrushStroke;
using qf::imaging::Image;

namespace {

struct Spot {
    double x, y, r;  // centre and radius in pixels, from the top left
};

// Four floats a pixel (linear red, green, blue and alpha), row 0 at the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<float> v;
    const float* at(int x, int y) const { return v.data() + (std::size_t(y) * w + x) * 4; }
};

Picture pictureOf(const Image& image) {
    static const qf::imaging::Context context;
    Picture p;
    auto bm = context.render(image, image.extent(), qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
    if (!bm) return p;
    p.w = bm->width, p.h = bm->height;
    p.v.resize(std::size_t(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y) std::copy_n(bm->row<float>(y), 4 * p.w, p.v.data() + std::size_t(y) * p.w * 4);
    return p;
}

// A layout of `count` spots around radius r (pixels) on a w × h frame:
// 0 scattered, 1 a touching chain, 2 an overlapping chain, 3 a clump, 4 the
// first cells' centres of a lattice of a random number of rows and columns.
std::vector<Spot> layout(std::mt19937& rng, int kind, int count, double r, int w, int h) {
    std::uniform_real_distribution<double> u(0, 1), turn(0, 2 * M_PI);
    // A few brush sizes around r, as a person changes the brush now and then.
    const double sizes[] = {0.8, 1.0, 1.25};
    std::normal_distribution<double> around(0, 1);
    std::vector<Spot> spots;
    const double cx = u(rng) * w, cy = u(rng) * h;
    const int columns = 2 + int(rng() % 9), rows = std::max(2, (count + columns - 1) / columns);
    for (int i = 0; i < count; ++i) {
        Spot s{u(rng) * w, u(rng) * h, std::max(1.0, r * sizes[rng() % 3])};
        if (kind == 3) s.x = cx + around(rng) * 2 * r, s.y = cy + around(rng) * 2 * r;
        if (kind == 4) s.x = (i % columns + 0.5) * w / columns, s.y = (i / columns % rows + 0.5) * h / rows;
        if ((kind == 1 || kind == 2) && !spots.empty()) {
            const Spot& last = spots.back();
            const double step = (last.r + s.r) * (kind == 1 ? 1.0 : 0.6), a = turn(rng);
            s.x = last.x + step * std::cos(a), s.y = last.y + step * std::sin(a);
        }
        s.x = std::clamp(s.x, 0.0, double(w - 1)), s.y = std::clamp(s.y, 0.0, double(h - 1));
        spots.push_back(s);
    }
    return spots;
}

// sRGB-encoded, as differences are seen.
double enc(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace

TEST(HealerLayouts, AFillTakesTheColourOfTheCleanPixelsNearestItWhateverTheLayout) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    qf::Settings::shared().setBool("heal.ai", false);
    static const qf::imaging::Context context;
    qf::ImageSource source(file, context, 512);
    const Image photo = source.fullBase(qf::Adjustments::neutral());
    ASSERT_TRUE(photo);
    const Picture before = pictureOf(photo);
    const int W = before.w, H = before.h, L = std::max(W, H);
    ASSERT_GT(W, 0);
    // The clean pixels' colours are compared in blocks of B × B pixels.
    constexpr int B = 8;
    const int bw = (W + B - 1) / B, bh = (H + B - 1) / B;

    std::mt19937 rng(85);
    std::uniform_real_distribution<double> u(0, 1);
    constexpr int kLayouts = 24;
    // The smallest and the largest heal brush, as fractions of the long edge.
    constexpr double kSmallest = 0.003, kLargest = 0.172;
    for (int n = 0; n < kLayouts; ++n) {
        const int kind = n % 5;
        const int count = n == 0 ? 1 : n == 1 ? 100 : 1 + int(u(rng) * 100);
        // Lattices of large spots cover most of the frame.
        const double radius = kind == 4 ? 0.05 + u(rng) * (kLargest - 0.05)
                                        : kSmallest * std::pow(kLargest / kSmallest, n == 1 ? 1.0 : u(rng));
        const std::vector<Spot> spots = layout(rng, kind, count, radius * L, W, H);
        SCOPED_TRACE(testing::Message() << "layout " << n << ": " << count << " spots of radius " << radius
                                        << ", kind " << kind);
        QList<BrushStroke> strokes;
        for (const Spot& s : spots) {
            BrushStroke b;
            b.points = {{(s.x + 0.5) / W, (s.y + 0.5) / H}};
            b.radius = s.r / L;
            strokes.push_back(b);
        }
        const Picture after = pictureOf(qf::Healer::apply(strokes, photo));
        ASSERT_EQ(after.w, W);

        // Per pixel: inside a spot's solid core (its widest one), or clean
        // (left showing by every patch).
        std::vector<float> core(std::size_t(W) * H, 0.0f);
        // How much of each pixel the patches leave showing: all of it past
        // their soft edges, none within their solid middles.
        std::vector<float> clean(std::size_t(W) * H, 1.0f);
        for (const Spot& s : spots) {
            const double reach = 1.05 * s.r, solid = 0.65 * reach;
            for (int y = std::max(0, int(s.y - reach)); y <= std::min(H - 1, int(s.y + reach)); ++y)
                for (int x = std::max(0, int(s.x - reach)); x <= std::min(W - 1, int(s.x + reach)); ++x) {
                    const double d = std::hypot(x - s.x, y - s.y);
                    const std::size_t i = std::size_t(y) * W + x;
                    if (d <= reach) clean[i] = std::min(clean[i], float(std::max(0.0, d - solid) / (reach - solid)));
                    if (d <= 0.6 * s.r) core[i] = std::max(core[i], float(s.r));
                }
        }
        // Distance to the nearest clean pixel (chamfer, 1 and √2 steps).
        std::vector<float> dist(std::size_t(W) * H);
        for (std::size_t i = 0; i < dist.size(); ++i) dist[i] = clean[i] > 0.5f ? 0.0f : 1e9f;
        const auto relax = [&](int x, int y, int dx, int dy, float step) {
            const int X = x + dx, Y = y + dy;
            if (X < 0 || Y < 0 || X >= W || Y >= H) return;
            float& d = dist[std::size_t(y) * W + x];
            d = std::min(d, dist[std::size_t(Y) * W + X] + step);
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                relax(x, y, -1, 0, 1), relax(x, y, 0, -1, 1), relax(x, y, -1, -1, 1.4142f), relax(x, y, 1, -1, 1.4142f);
        for (int y = H - 1; y >= 0; --y)
            for (int x = W - 1; x >= 0; --x)
                relax(x, y, 1, 0, 1), relax(x, y, 0, 1, 1), relax(x, y, 1, 1, 1.4142f), relax(x, y, -1, 1, 1.4142f);
        // Each block's clean pixels: lowest, highest and summed colour, and their count.
        struct Block {
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
            double sum[3] = {0, 0, 0};
            double n = 0;  // the clean pixels' weight
        };
        std::vector<Block> blocks(std::size_t(bw) * bh);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float k = clean[std::size_t(y) * W + x];
                if (k == 0) continue;
                Block& b = blocks[std::size_t(y / B) * bw + x / B];
                const float* p = before.at(x, y);
                for (int c = 0; c < 3; ++c)
                    b.lo[c] = std::min(b.lo[c], p[c]), b.hi[c] = std::max(b.hi[c], p[c]), b.sum[c] += k * p[c];
                b.n += k;
            }
        bool anyClean = false;
        for (const Block& b : blocks) anyClean = anyClean || b.n > 0;
        if (!anyClean) continue;  // nothing to take a colour from: the photo stays as it is

        // Every core pixel (every fourth row and column) against the clean
        // pixels near it: within its fill's reach, twice as far as the
        // nearest one plus three of its blur's radii, it never goes darker
        // or brighter than they are; and its colour is compared with their
        // average weighted by a Gaussian as wide as its blur or as the way
        // to the nearest of them.
        int checked = 0, outside = 0, near = 0;
        double darker = 0, greyer = 0;
        for (int y = 2; y < H; y += 4)
            for (int x = 2; x < W; x += 4) {
                const std::size_t i = std::size_t(y) * W + x;
                if (core[i] == 0) continue;
                const double blur = 1.6 * core[i], reach = 2 * dist[i] + 3 * blur + B;
                const double sigma = std::max(blur, double(dist[i]));
                const int x0 = std::max(0, int(x - reach) / B), x1 = std::min(bw - 1, int(x + reach) / B);
                const int y0 = std::max(0, int(y - reach) / B), y1 = std::min(bh - 1, int(y + reach) / B);
                float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
                double sum[3] = {0, 0, 0}, weight = 0;
                for (int by = y0; by <= y1; ++by)
                    for (int bx = x0; bx <= x1; ++bx) {
                        const Block& b = blocks[std::size_t(by) * bw + bx];
                        if (b.n == 0) continue;
                        const double dx = (bx + 0.5) * B - x, dy = (by + 0.5) * B - y;
                        const double g = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
                        for (int c = 0; c < 3; ++c)
                            lo[c] = std::min(lo[c], b.lo[c]), hi[c] = std::max(hi[c], b.hi[c]), sum[c] += g * b.sum[c];
                        weight += g * b.n;
                    }
                if (!(weight > 0)) continue;
                ++checked;
                const float* p = after.at(x, y);
                bool out = false;
                double e[3], want[3];
                const float* own = before.at(x, y);
                for (int c = 0; c < 3; ++c) {
                    // Where nothing is near, the pixel may keep its own colour.
                    const double l = enc(std::min(lo[c], own[c])), h = enc(std::max(hi[c], own[c]));
                    out = out || enc(p[c]) < l - 0.02 || enc(p[c]) > h + 0.02;
                    e[c] = enc(p[c]), want[c] = enc(sum[c] / weight);
                }
                if (out) ++outside;
                // The average is compared where the nearest clean pixels lie
                // within a few blur radii.
                if (dist[i] > 3 * blur) continue;
                ++near;
                const auto lum = [](const double* v) { return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };
                const auto chroma = [](const double* v) {
                    return std::max({v[0], v[1], v[2]}) - std::min({v[0], v[1], v[2]});
                };
                darker += lum(want) - lum(e), greyer += chroma(want) - chroma(e);
            }
        if (checked == 0) continue;
        EXPECT_EQ(outside, 0) << "of " << checked << " healed pixels";
        // On average no darker or brighter, and no greyer, than the
        // Gaussian average of the clean pixels nearest each healed pixel.
        if (near == 0) continue;
        EXPECT_LT(std::abs(darker) / near, 0.125) << near << " healed pixels";
        EXPECT_LT(greyer / near, 0.06) << near << " healed pixels";
    }
    qf::Settings::shared().remove("heal.ai");
}


#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <random>

#include "RenderTestImages.h"
#include "core/Settings.h"
#include "engine/heal/Healer.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using qf::BrushStroke;
using qf::NPoint;
using qf::imaging::Bitmap;
using qf::imaging::PixelFormat;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace Healer = qf::Healer;

namespace {

constexpr int W = 400, H = 300;

// A stroke of one dab at graph pixel (x, y) of the W × H frame.
BrushStroke dabAt(double x, double y, double radius) {
    BrushStroke s;
    s.points = {{(x + 0.5) / W, 1 - (y + 0.5) / H}};
    s.radius = radius;
    return s;
}

bool inDisc(int x, int y, int cx, int cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// The image rendered once; green channel by graph pixel.
class Rendered {
public:
    explicit Rendered(const Image& img) : extent_(img.extent()) {
        static const qf::imaging::Context ctx;
        auto bm = ctx.render(img, extent_, PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB, true);
        EXPECT_TRUE(bm);
        if (bm) bm_ = std::move(*bm);
    }
    float g(int x, int y) const {
        const int row = int(extent_.maxY()) - 1 - y;
        return bm_.row<float>(row)[4 * (x - int(extent_.minX())) + 1];
    }

private:
    Rect extent_;
    Bitmap bm_;
};

// Largest and mean |healed − want| over a disc.
std::pair<double, double> errorIn(const Rendered& healed, const std::function<float(int, int)>& want, int cx,
                                  int cy, int r) {
    double worst = 0, sum = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (!inDisc(x, y, cx, cy, r)) continue;
            const double e = std::abs(healed.g(x, y) - want(x, y));
            worst = std::max(worst, e), sum += e, ++n;
        }
    return {worst, sum / n};
}

double spreadIn(const Rendered& img, int cx, int cy, int r) {
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (!inDisc(x, y, cx, cy, r)) continue;
            const double v = img.g(x, y);
            sum += v, sum2 += v * v, ++n;
        }
    return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

Bitmap bitmapOf(int w, int h, const std::function<std::array<std::uint8_t, 3>(int x, int row)>& f) {
    Bitmap bm(w, h, PixelFormat::RGBA8);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            auto c = f(x, row);
            std::uint8_t* p = bm.row<std::uint8_t>(row) + 4 * x;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return bm;
}

}  // namespace

TEST(Healer, FillRemovesASpotFromASmoothGradient) {
    auto smooth = [](int x, int y) { return float(0.2 + 0.5 * x / W + 0.1 * y / H); };
    const Image photo = imageOf(W, H, [&](int x, int y) {
        const float v = inDisc(x, y, 200, 150, 6) ? 0.02f : smooth(x, y);
        return Pixel{v, v, v, 1};
    });
    const Image healed = Healer::apply({dabAt(200, 150, 0.035)}, photo);
    ASSERT_TRUE(healed);
    EXPECT_EQ(healed.extent(), photo.extent());
    auto [worst, mean] = errorIn(Rendered(healed), smooth, 200, 150, 6);
    EXPECT_LT(worst, 0.03);  // the spot was 0.4 deep
    EXPECT_LT(mean, 0.01);
    EXPECT_FLOAT_EQ(at(healed, 20, 20).g, smooth(20, 20));  // far away: untouched
    EXPECT_FLOAT_EQ(at(healed, 200, 150).a, 1);

    // Two strokes side by side: each one's surroundings leave out the other's
    // spot, so neither darkens the other's patch.
    const Image spots = imageOf(W, H, [](int x, int y) {
        const float v = inDisc(x, y, 180, 150, 10) || inDisc(x, y, 220, 150, 10) ? 0.0f : 0.5f;
        return Pixel{v, v, v, 1};
    });
    const Image both = Healer::apply({dabAt(180, 150, 0.05), dabAt(220, 150, 0.05)}, spots);
    auto flat = [](int, int) { return 0.5f; };
    const Rendered healedBoth(both);
    EXPECT_LT(errorIn(healedBoth, flat, 180, 150, 6).first, 0.004);
    EXPECT_LT(errorIn(healedBoth, flat, 220, 150, 6).first, 0.004);

    // Twenty spots in a row (more than one pass lays): the last is healed as
    // well as the first.
    const Image row = imageOf(W, H, [](int x, int y) {
        for (int i = 0; i < 20; ++i)
            if (inDisc(x, y, 20 + 18 * i, 60, 4)) return Pixel{0, 0, 0, 1};
        return Pixel{0.5f, 0.5f, 0.5f, 1};
    });
    QList<BrushStroke> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(dabAt(20 + 18 * i, 60, 0.015));
    const Rendered healedRow(Healer::apply(twenty, row));
    for (int i = 0; i < 20; ++i) EXPECT_LT(errorIn(healedRow, flat, 20 + 18 * i, 60, 3).first, 0.02) << "spot " << i;  // 0.5 deep
}

TEST(Healer, CloneSourceCarriesTextureOntoTheSurroundingsColour) {
    // Fine vertical stripes around 0.4 with a dark spot.
    auto stripes = [](int x, int) { return float(0.4 + 0.1 * std::sin(2 * M_PI * x / 8)); };
    const Image photo = imageOf(W, H, [&](int x, int y) {
        const float v = inDisc(x, y, 200, 150, 6) ? 0.02f : stripes(x, y);
        return Pixel{v, v, v, 1};
    });
    BrushStroke s = dabAt(200, 150, 0.035);
    const Rendered plain(Healer::apply({s}, photo));
    s.source = NPoint{0.1, 0};  // 40 pixels to the right: the same stripes
    const Rendered cloned(Healer::apply({s}, photo));

    EXPECT_LT(spreadIn(plain, 200, 150, 4), 0.01);  // a smooth fill
    EXPECT_GT(spreadIn(cloned, 200, 150, 4), 0.05);  // the stripes
    auto [worst, mean] = errorIn(cloned, stripes, 200, 150, 6);
    EXPECT_LT(worst, 0.05);
    EXPECT_LT(mean, 0.02);
}

// Clones of two sizes, each with a source of its own (some a fraction of a
// pixel off, one near the frame's edge, one beyond it), on a textured
// gradient: what each spot shows stays what it was when every clone worked
// out its own copy of the photo and its own average (the values below),
// now that clones share them. Where the source's surroundings run past the
// frame's edge, the shared average leaves out what lies beyond the edge
// around the source itself rather than around the spot: a shade apart there.
TEST(Healer, ManyClonesKeepTheirPixels) {
    const Image photo = imageOf(W, H, [](int x, int y) {
        const float v = float(0.25 + 0.4 * x / W + 0.2 * y / H + 0.06 * std::sin(x * 0.9) * std::cos(y * 0.7));
        return inDisc(x, y, 60, 60, 5) || inDisc(x, y, 300, 220, 5) ? Pixel{0.9f, 0.1f, 0.1f, 1}
                                                                      : Pixel{v, 0.8f * v, 0.6f * v, 1};
    });
    struct Spot {
        int x, y;
        double radius;
        NPoint source;
        double tolerance;
    };
    const Spot spots[] = {
        {60, 60, 0.025, {0.1, 0}, 0.006},           {300, 220, 0.025, {-0.1, 0.05}, 0.006},
        {150, 120, 0.025, {0.0312, 0.0417}, 0.006}, {250, 80, 0.04, {-0.0513, -0.0377}, 0.025},
        {340, 150, 0.04, {0.0771, 0.0123}, 0.025},  {20, 280, 0.025, {0.3, 0.4}, 0.006},
    };
    QList<BrushStroke> strokes;
    for (const Spot& s : spots) {
        BrushStroke stroke = dabAt(s.x, s.y, s.radius);
        stroke.source = s.source;
        strokes.push_back(stroke);
    }
    const Rendered healed(Healer::apply(strokes, photo));
    // Green at the centre of each spot and 4 pixels right and up of it.
    const float want[][2] = {
        {0.2633f, 0.2691f}, {0.5834f, 0.5738f}, {0.4237f, 0.4190f},
        {0.4288f, 0.4389f}, {0.5438f, 0.5612f}, {0.3728f, 0.3759f},
    };
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        const Spot& s = spots[i];
        EXPECT_NEAR(healed.g(s.x, s.y), want[i][0], s.tolerance) << "spot " << i;
        EXPECT_NEAR(healed.g(s.x + 4, s.y + 4), want[i][1], s.tolerance) << "spot " << i;
    }
}

// Clones of two brush sizes in one list each show what the same clone shows
// alone: the photo's average each takes its texture against is worked out
// at its own radius, not borrowed from a clone of the other size.
TEST(Healer, ClonesOfTwoSizesEachMatchTheSameCloneAlone) {
    // Waves that the small clone's average keeps and the large one's smooths
    // away, on a gradient.
    const Image photo = imageOf(W, H, [](int x, int y) {
        const float v = float(0.3 + 0.3 * x / W + 0.12 * std::sin(x * 2 * M_PI / 100) * std::cos(y * 2 * M_PI / 90));
        return Pixel{v, 0.9f * v, 0.7f * v, 1};
    });
    BrushStroke small = dabAt(70, 150, 0.02), large = dabAt(300, 150, 0.06);
    small.source = NPoint{0.08, 0.05};
    large.source = NPoint{-0.1, -0.2};
    const Rendered both(Healer::apply({small, large}, photo)), unhealed(photo);
    struct Case {
        const char* what;
        BrushStroke stroke;
        int x, y, r;
    } cases[] = {{"the small clone", small, 70, 150, 8}, {"the large clone", large, 300, 150, 24}};
    for (const Case& c : cases) {
        const Rendered alone(Healer::apply({c.stroke}, photo));
        const auto [worst, mean] = errorIn(both, [&](int x, int y) { return alone.g(x, y); }, c.x, c.y, c.r);
        EXPECT_LT(worst, 0.002) << c.what;
        EXPECT_LT(mean, 0.0005) << c.what;
        // The clone did change the spot (the comparison is not of the photo with itself).
        EXPECT_GT(errorIn(alone, [&](int x, int y) { return unhealed.g(x, y); }, c.x, c.y, c.r).second, 0.01) << c.what;
    }
}

// Spots of the largest brush laid row by row from the top over a real photo
// until they cover it. Where a spot's surroundings hold few clean pixels or
// none, its fill takes the nearest clean ones or leaves the pixel as it was:
// no colour outside the photo's own, no fill darkening towards the top (the
// part farthest from any clean pixel), no frame gone dark. The fill once
// divided by a weight that vanished under the strokes and turned the top
// grey, then the whole frame black. Both of the average's routes: a blur on
// a reduced grid (the full render and a preview) and one at full size (a
// preview so small that the blur is narrow).
TEST(Healer, SpotsCoveringThePhotoKeepItsColours) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    static const qf::imaging::Context context;
    struct Measure {
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        std::vector<double> rows;  // mean luminance of each row, from the top
        double mean = 0;
    };
    auto measure = [&](const Image& im) {
        Measure m;
        auto bm = context.render(im, im.extent(), PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
        EXPECT_TRUE(bm);
        for (int row = 0; bm && row < bm->height; ++row) {
            double sum = 0;
            for (int x = 0; x < bm->width; ++x) {
                const float* q = bm->row<float>(row) + 4 * x;
                for (int c = 0; c < 3; ++c) m.lo[c] = std::min(m.lo[c], q[c]), m.hi[c] = std::max(m.hi[c], q[c]);
                sum += 0.2126 * q[0] + 0.7152 * q[1] + 0.0722 * q[2];
            }
            m.rows.push_back(sum / bm->width);
            m.mean += m.rows.back() / bm->height;
        }
        return m;
    };
    // The first `count` spots of an 8 × 8 lattice, rows from the top.
    auto spots = [](int count) {
        QList<BrushStroke> list;
        for (int n = 0; n < count; ++n) {
            BrushStroke s;
            s.points = {{(n % 8 + 0.5) / 8, (n / 8 % 8 + 0.5) / 8}};
            s.radius = 0.172;
            list.push_back(s);
        }
        return list;
    };
    qf::ImageSource full(file, context, 512), tiny(file, context, 24);
    const qf::Adjustments neutral;
    for (const Image& photo : {full.fullBase(neutral), full.previewBase(neutral, 160), tiny.previewBase(neutral)}) {
        ASSERT_TRUE(photo);
        const Measure before = measure(photo);
        for (int count : {30, 45, 48, 60}) {
            SCOPED_TRACE(testing::Message() << photo.extent().width << " px, " << count << " spots");
            const Image healed = Healer::apply(spots(count), photo);
            ASSERT_TRUE(healed);
            EXPECT_EQ(healed.extent(), photo.extent());
            const Measure after = measure(healed);
            ASSERT_EQ(after.rows.size(), before.rows.size());
            for (int c = 0; c < 3; ++c) {
                EXPECT_GE(after.lo[c], before.lo[c] - 1e-3f);
                EXPECT_LE(after.hi[c], before.hi[c] + 1e-3f);
            }
            EXPECT_GT(after.mean, 0.5 * before.mean);
            EXPECT_GT(after.rows.front(), 0.8 * after.rows[after.rows.size() * 3 / 16]);
        }
    }
}

// Whether a fill's surroundings run thin is judged on a probe of the frame at
// most 256 pixels on its long edge, here 8 to 32 times smaller than the
// frame. Rows of overlapping spots of one brush across the whole width (a
// retouched mass) leave clean pixels only above and below them, about three
// and a half blur radii from the middle row: at full size the blur there
// finds under half a percent of its reach clean, a third of the weight below
// which the fill gives way to the wider averages, and on the probe a trace
// well above nothing. The check finds it thin at every size, however little
// the probe still sees; a few spots with clean pixels all around are not.
TEST(Healer, ThinSurroundingsAreFoundOnAProbeManyTimesSmallerThanTheFrame) {
    constexpr double kRadius = 0.04;
    const auto rows = [](int w, int h, int count) {
        QList<BrushStroke> list;
        const double R = kRadius * w, spacing = 100.0 / 2048 * w;
        for (int j = 0; j < count; ++j)
            for (double x = R; x <= w - R; x += R / 2) {
                BrushStroke s;
                s.points = {{x / w, (h / 2.0 + (j - (count - 1) / 2.0) * spacing) / h}};
                s.radius = kRadius;
                list.push_back(s);
            }
        return list;
    };
    const auto few = [](int, int, int) {
        QList<BrushStroke> list;
        for (const NPoint p : {NPoint{0.2, 0.3}, NPoint{0.5, 0.6}, NPoint{0.8, 0.4}}) {
            BrushStroke s;
            s.points = {p};
            s.radius = kRadius;
            list.push_back(s);
        }
        return list;
    };
    const struct {
        int w, h;
        std::function<QList<BrushStroke>(int, int, int)> layout;
        int count;
        bool thin;
    } cases[] = {
        {2048, 1365, rows, 7, true},  {4096, 2731, rows, 7, true}, {6000, 4000, rows, 7, true},
        {2048, 1365, few, 3, false}, {6000, 4000, few, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " × " << c.h << ", " << c.count << (c.thin ? " rows" : " spots"));
        // Only the frame counts: no pixels are made.
        const Image frame = Image::constantColor(qf::imaging::Color::white()).cropped(Rect{0, 0, double(c.w), double(c.h)});
        const double r = c.w * kRadius * 1.6;  // the blur radius of a fill of this brush
        EXPECT_EQ(Healer::surroundingsRunThin(c.layout(c.w, c.h, c.count), r, frame), c.thin);
    }
}

TEST(Healer, StrokeListRulesAndTheInpainterBranch) {
    const Image photo = rendertest::flat(64, 48, 0.3f);
    EXPECT_TRUE(Healer::apply({}, photo).isSameAs(photo));

    // Without an installed model the heal panel's choice does not matter:
    // every stroke is healed classically, and the inpainter gives nothing.
    qf::Settings::shared().setBool("heal.ai", true);
    EXPECT_FALSE(qf::Inpainter::isInstalled());
    EXPECT_FALSE(Healer::usesInpainter());
    EXPECT_FALSE(qf::Inpainter::shared().fill(photo, photo, "64x48|1"));

    // The erase flag changes the key, never the pixels.
    const Image spot = imageOf(W, H, [](int x, int y) {
        const float v = inDisc(x, y, 100, 100, 5) ? 1.0f : 0.25f;
        return Pixel{v, v, v, 1};
    });
    BrushStroke s = dabAt(100, 100, 0.03);
    BrushStroke e = s;
    e.erase = true;
    const Image a = Healer::apply({s}, spot), b = Healer::apply({e}, spot);
    for (int x : {95, 100, 104}) EXPECT_FLOAT_EQ(at(a, x, 100).g, at(b, x, 100).g);
    EXPECT_NEAR(at(a, 100, 100).g, 0.25, 0.002);
    const Rect frame{0, 0, W, H};
    EXPECT_NE(Healer::inpaintingKey({s}, 1, frame), Healer::inpaintingKey({e}, 1, frame));
    EXPECT_EQ(Healer::inpaintingKey({s, e}, 1, frame), Healer::inpaintingKey({s}, 1, frame));
    EXPECT_EQ(Healer::inpaintingKey({s}, 0, {0, 0, 400.7, 300.2}), "400x300");
}

TEST(Healer, ChooseSourcePicksTheBestMatchingSurroundings) {
    BrushStroke s;
    s.points = {{0.5, 0.5}};
    s.radius = 0.02;  // region radius R = 0.02 · 800 · 1.15 = 18.4

    // Flat grey: every candidate scores 0, the first that fits wins (right, 1.9 R).
    const Bitmap flat = bitmapOf(800, 600, [](int, int) { return std::array<std::uint8_t, 3>{128, 128, 128}; });
    auto src = Healer::chooseSource(s, flat);
    ASSERT_TRUE(src);
    EXPECT_DOUBLE_EQ(src->x, 34.0 / 800);
    EXPECT_DOUBLE_EQ(src->y, 0);

    // On a vertical edge only a source straight below or above keeps the edge.
    const Bitmap edge = bitmapOf(800, 600, [](int x, int) {
        return x < 400 ? std::array<std::uint8_t, 3>{60, 60, 60} : std::array<std::uint8_t, 3>{200, 180, 160};
    });
    src = Healer::chooseSource(s, edge);
    ASSERT_TRUE(src);
    EXPECT_DOUBLE_EQ(src->x, 0);
    EXPECT_DOUBLE_EQ(src->y, 34.0 / 600);

    // The same photo twice as large is worked on at 800 pixels: same answer.
    const Bitmap big = bitmapOf(1600, 1200, [](int x, int) {
        return x < 800 ? std::array<std::uint8_t, 3>{60, 60, 60} : std::array<std::uint8_t, 3>{200, 180, 160};
    });
    EXPECT_EQ(Healer::chooseSource(s, big), src);

    // Strong noise matches nowhere: no source, but the debug line still tells the score.
    std::mt19937 rng(7);
    const Bitmap noise = bitmapOf(800, 600, [&](int, int) {
        return std::array<std::uint8_t, 3>{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
    });
    setenv("QF_HEAL_DEBUG", "1", 1);
    testing::internal::CaptureStdout();
    src = Healer::chooseSource(s, noise);
    const std::string printed = testing::internal::GetCapturedStdout();
    unsetenv("QF_HEAL_DEBUG");
    EXPECT_FALSE(src);
    EXPECT_EQ(printed.rfind("HEAL best score ", 0), 0u) << printed;
    EXPECT_GT(std::stod(printed.substr(16)), 28);

    // A stroke too large for any candidate disc, or one without points: nothing.
    BrushStroke huge = s;
    huge.radius = 0.4;
    EXPECT_FALSE(Healer::chooseSource(huge, flat));
    EXPECT_FALSE(Healer::chooseSource(BrushStroke{}, flat));
}

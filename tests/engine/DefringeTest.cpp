/*
 * Tests how colour fringes along edges are measured and removed, on small generated pictures and
 * on one shared photo. The lower-level tests check the ratio-to-strength mapping, the edge radius
 * and the hue weighting by themselves. The others follow the whole path: estimate measures an
 * image, its strengths are copied into a LensFix, and apply uses that LensFix together with the
 * picture's longer side. The shared photo guards the opposite risk, that natural green is mistaken
 * for a fringe.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestImages.h"
#include "engine/source/ImageSource.h"
#include "recipe/Adjustments.h"
#include "support/TestData.h"
#include "engine/render/Defringe.h"
#include "engine/render/Kernels.h"

using qf::LensFix;
using rendertest::at;
using rendertest::flat;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace Defringe = qf::Defringe;

namespace {

// A linear pixel whose gamma-encoded (1/2.2) colour has this hue, full chroma.
Pixel hueColour(double degrees) {
    // The circle is split into six sectors of 60 degrees, i being the sector and f the position
    // inside it. For 280, h is 4.667, so i is 4, f is 0.667 and the encoded colour is (0.667, 0,
    // 1). One channel is always 1 and one 0, and the power of 2.2 leaves both unchanged, so the
    // linear chroma is 1 too.
    double h = degrees / 60;
    int i = int(h) % 6;
    double f = h - std::floor(h);
    double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
    auto lin = [](double v) { return float(std::pow(v, 2.2)); };
    return {lin(rgb[i][0]), lin(rgb[i][1]), lin(rgb[i][2]), 1};
}

double chroma(const Pixel& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

// Dark left half, bright right half, a purple fringe column on the edge and
// a green patch far from any edge.
Image fringedEdge() {
    // Hue 280 lies inside the default purple window of 250 to 330. The brightness steps between
    // columns 59 and 60, so the fringe covers one column on each side of the step.
    const Pixel purple = hueColour(280), green = hueColour(120);
    return imageOf(120, 80, [=](int x, int y) {
        if (x == 59 || x == 60) return purple;
        if (x >= 100 && y >= 30 && y < 50) return green;
        float v = x < 60 ? 0.02f : 0.9f;
        return Pixel{v, v, v, 1};
    });
}

}  // namespace

TEST(Defringe, StrengthFromFringeRatio) {
    struct Case {
        float ratio;
        int strength;
    } cases[] = {{0.014f, 0}, {0.02f, 25}, {0.05f, 40}, {0.2f, 100}, {0.0f, 0}, {NAN, 0}};
    // The cases at 0.02 and 0.05 fit 15 + 500 × ratio. That line would give 22 at 0.014 and 115 at
    // 0.2, so the first and fourth cases pin the cut-off to zero and the cap at 100.
    for (const auto& c : cases) EXPECT_EQ(Defringe::strengthFor(c.ratio), c.strength) << c.ratio;
    EXPECT_DOUBLE_EQ(Defringe::edgeRadius(1000), 2);
    // At 0.0015 per pixel a side of 2400 gives 3.6. The same factor would give only 1.5 for 1000,
    // where 2 is expected, so small pictures keep a larger radius.
    EXPECT_DOUBLE_EQ(Defringe::edgeRadius(2400), 3.6);
}

TEST(Defringe, HueWindowsRampInOverNineDegrees) {
    LensFix lens;  // purple 250..330
    // Runs the kernel on a single pixel with purple strength 1 and green strength 0, so the red
    // channel of the result shows the purple window's weight alone. The window bounds are divided
    // by 360 because the kernel takes hues as fractions of a turn.
    auto weight = [&](double hue) {
        Image px = imageOf(1, 1, [&](int, int) { return hueColour(hue); });
        Image w = qf::Kernels::fringeHue(lens.purpleLo / 360, lens.purpleHi / 360, 1, lens.greenLo / 360,
                                         lens.greenHi / 360, 0)
                      .apply(px.extent(), {px});
        return at(w, 0, 0).r;
    };
    EXPECT_FLOAT_EQ(weight(280), 1.0f);
    // 245 is 5 degrees outside the window and so on the ramp, while 235 is 15 degrees outside and
    // past it. The loose bounds demand a partial weight without fixing the ramp's shape.
    EXPECT_GT(weight(245), 0.05f);
    EXPECT_LT(weight(245), 0.95f);
    EXPECT_FLOAT_EQ(weight(235), 0.0f);
    EXPECT_FLOAT_EQ(weight(120), 0.0f);  // green strength is 0 here

    Image grey = imageOf(1, 1, [](int, int) { return Pixel{0.5f, 0.49f, 0.5f, 1}; });
    // The pixel's hue is 300, or 0.833 of a turn, well inside 0.6 to 0.95, and both strengths are
    // 1. Only its tiny chroma can bring the weight to zero.
    Image w = qf::Kernels::fringeHue(0.6, 0.95, 1, 0.2, 0.46, 1).apply(grey.extent(), {grey});
    EXPECT_FLOAT_EQ(at(w, 0, 0).r, 0.0f);  // nearly grey is never touched
}

TEST(Defringe, NoStrengthOrNoEdgesChangeNothing) {
    Image img = fringedEdge();
    LensFix lens;
    lens.purpleLo = 10;  // ranges alone do nothing
    EXPECT_TRUE(Defringe::apply(img, lens, 120).isSameAs(img));

    qf::imaging::Context ctx;
    // This flat colour has an encoded hue of about 288, inside the purple window. With full
    // strength set below, only the lack of edges can keep it unchanged.
    Image plain = imageOf(60, 40, [](int, int) { return Pixel{0.3f, 0.05f, 0.4f, 1}; });
    EXPECT_EQ(Defringe::estimate(plain, LensFix{}, ctx).purple, 0);
    LensFix strong;
    strong.purple = 100;
    Pixel p = at(Defringe::apply(plain, strong, 60), 30, 20);
    EXPECT_NEAR(p.r, 0.3f, 1e-6);
    EXPECT_NEAR(p.b, 0.4f, 1e-6);
}

TEST(Defringe, PurpleOnAnEdgeTurnsGreyAndIsEstimated) {
    Image img = fringedEdge();
    qf::imaging::Context ctx;
    Defringe::Strengths s = Defringe::estimate(img, LensFix{}, ctx);
    // 25 is the smallest non-zero strength in the ratio table above.
    EXPECT_GE(s.purple, 25);

    LensFix lens;
    lens.purple = 100;
    Image out = Defringe::apply(img, lens, 120);
    EXPECT_LT(chroma(at(out, 59, 40)), 0.05 * chroma(at(img, 59, 40)));
    EXPECT_FLOAT_EQ(chroma(at(out, 110, 40)), chroma(at(img, 110, 40)));  // green, off the window
}

// A leafy photo has green edges everywhere, yet no fringe: the automatic
// strengths must not grey its leaves. Held to a change of the leaves' mean
// colourfulness nobody would see.
TEST(Defringe, AutomaticStrengthsLeaveLeafColourAlone) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/IMG_5910.jpg");
    qf::imaging::Context ctx;
    qf::ImageSource source(photo, ctx, 2400);
    const Image base = source.previewBase(qf::Adjustments::neutral());
    ASSERT_TRUE(base);
    const Defringe::Strengths s = Defringe::estimate(base, LensFix{}, ctx);
    LensFix lens;
    lens.purple = s.purple;
    lens.green = s.green;
    const auto extent = base.extent();
    const Image out = Defringe::apply(base, lens, std::max(extent.width, extent.height));
    auto leafChroma = [&](const Image& image) {
        auto bitmap = ctx.render(image, extent, qf::imaging::PixelFormat::RGBA8);
        double sum = 0;
        long n = 0;
        // Every second pixel of every second row is enough for a mean. Leaves are picked anew in
        // each image, so a pixel greyed below the margin of 8 drops out of the later mean.
        for (int y = 0; y < bitmap->height; y += 2) {
            const std::uint8_t* row = bitmap->row<std::uint8_t>(y);
            for (int x = 0; x < bitmap->width; x += 2) {
                const int r = row[x * 4], g = row[x * 4 + 1], b = row[x * 4 + 2];
                if (g > r + 8 && g > b + 8) sum += g - std::min(r, b), ++n;  // green enough to be leaves
            }
        }
        return n ? sum / n : 0.0;
    };
    const double before = leafChroma(base), after = leafChroma(out);
    // Stops the test if the photo shows too little green to judge, and keeps the division below
    // away from zero.
    ASSERT_GT(before, 10);
    EXPECT_LT(std::abs(before - after) / before, 0.02) << "green strength " << s.green << ": " << before << " → " << after;
}

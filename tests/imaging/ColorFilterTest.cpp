// Defining properties of the per-pixel colour filters, the colour cube and
// the local tone filters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GraphTestSupport.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Filters.h"

using namespace qf::imaging;
using namespace graphtest;

namespace {

// A strip of distinct colours, one of them half transparent and one beyond 1.
Image swatches() {
    static const Pixel colors[] = {{0.02f, 0.1f, 0.5f, 1},  {0.8f, 0.3f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1},
                                   {0.3f, 0.15f, 0.05f, 0.5f}, {1.6f, 0.9f, 0.4f, 1}, {0.6f, 0.55f, 0.5f, 1}};
    return makeImage(6, 1, [](int x, int) { return colors[x]; });
}

Pixel straight(Pixel p) { return unpremultiplied(p); }

float saturationOf(Pixel p) {
    p = straight(p);
    float mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
    return mx > 0 ? (mx - mn) / mx : 0;
}

}  // namespace

TEST(ColorFilters, NeutralParametersReturnTheInputItself) {
    Image src = swatches();
    const Image neutral[] = {
        filters::colorMatrix(src, {}),
        filters::exposureAdjust(src, 0),
        filters::gammaAdjust(src, 1),
        filters::colorControls(src, 1, 0, 1),
        filters::vibrance(src, 0),
        filters::highlightShadowAdjust(src, 20, 0, 1),
        filters::unsharpMask(src, 3, 0),
        filters::sharpenLuminance(src, 0, 2),
        filters::noiseReduction(src, 0, 0),
        filters::vignetteEffect(src, {3, 0}, 2, 0, 0.5),
        filters::gaussianBlur(src, 0),
        filters::lanczosScaleTransform(src, 1, 1),
    };
    for (const Image& im : neutral) EXPECT_TRUE(im.isSameAs(src));
    // Non-finite parameters give no image, so the step keeps its input.
    EXPECT_FALSE(filters::exposureAdjust(src, NAN));
    EXPECT_FALSE(filters::colorControls(src, INFINITY));
    EXPECT_TRUE(filters::exposureAdjust(src, NAN).orElse(src).isSameAs(src));
}

TEST(ColorFilters, FormulasOnUnpremultipliedColour) {
    Image src = swatches();
    Pixels in = render(src, src.extent());
    filters::ColorMatrix m;
    m.r = {0.5f, 0.2f, 0, 0}, m.g = {0, 0, 1, 0}, m.b = {0, 0, 0, 0}, m.bias = {0.1f, 0, 0.25f, 0};
    struct Case {
        const char* what;
        Image out;
        std::function<Pixel(Pixel)> expect;  // straight colour in → straight colour out
    } cases[] = {
        {"exposure", filters::exposureAdjust(src, 1), [](Pixel c) { return Pixel{2 * c.r, 2 * c.g, 2 * c.b, c.a}; }},
        {"gamma", filters::gammaAdjust(src, 2), [](Pixel c) { return Pixel{c.r * c.r, c.g * c.g, c.b * c.b, c.a}; }},
        {"matrix", filters::colorMatrix(src, m),
         [](Pixel c) { return Pixel{0.5f * c.r + 0.2f * c.g + 0.1f, c.b, 0.25f, c.a}; }},
        {"clamp", filters::colorClamp(src, {0.1f, 0.1f, 0.1f, 0}, {0.5f, 0.5f, 0.5f, 1}),
         [](Pixel c) {
             auto k = [](float v) { return std::clamp(v, 0.1f, 0.5f); };
             return Pixel{k(c.r), k(c.g), k(c.b), c.a};
         }},
        {"invert", filters::colorInvert(src), [](Pixel c) { return Pixel{1 - c.r, 1 - c.g, 1 - c.b, c.a}; }},
        {"threshold", filters::colorThreshold(src, 0.25),
         [](Pixel c) { return Pixel{c.r > 0.25f ? 1.f : 0.f, c.g > 0.25f ? 1.f : 0.f, c.b > 0.25f ? 1.f : 0.f, c.a}; }},
        {"to sRGB", filters::linearToSRGBToneCurve(src),
         [](Pixel c) { return Pixel{srgb::encode(c.r), srgb::encode(c.g), srgb::encode(c.b), c.a}; }},
        {"grey", filters::colorControls(src, 0, 0, 1),
         [](Pixel c) {
             float l = luminance(c);
             return Pixel{l, l, l, c.a};
         }},
        {"contrast around 0.5", filters::colorControls(src, 1, 0.1, 2),
         [](Pixel c) { return Pixel{(c.r + 0.1f - 0.5f) * 2 + 0.5f, (c.g + 0.1f - 0.5f) * 2 + 0.5f, (c.b + 0.1f - 0.5f) * 2 + 0.5f, c.a}; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.out) << c.what;
        Pixels out = render(c.out, src.extent());
        for (std::size_t i = 0; i < in.px.size(); ++i)
            expectPixel(out.px[i], premultiplied(c.expect(straight(in.px[i]))), 2e-5f, c.what);
    }
    // The tone curve and its inverse cancel, extended values included.
    Pixels round = render(filters::sRGBToneCurveToLinear(filters::linearToSRGBToneCurve(src)), src.extent());
    for (std::size_t i = 0; i < in.px.size(); ++i) expectPixel(round.px[i], in.px[i], 5e-5f);
}

TEST(ColorFilters, VibranceFavoursMutedColoursAndKeepsGreys) {
    Image muted = flat(1, 1, {0.45f, 0.4f, 0.5f, 1}), vivid = flat(1, 1, {0.1f, 0.2f, 0.9f, 1});
    Image grey = flat(1, 1, {0.3f, 0.3f, 0.3f, 1});
    auto gain = [](const Image& im, double amount) {
        return saturationOf(pixel(filters::vibrance(im, amount), 0, 0)) / saturationOf(pixel(im, 0, 0));
    };
    EXPECT_GT(gain(muted, 0.8), gain(vivid, 0.8));
    EXPECT_GT(gain(vivid, 0.8), 1.0f - 1e-6f);
    EXPECT_LT(gain(muted, -0.8), 1.0f);
    expectPixel(pixel(filters::vibrance(grey, 1), 0, 0), pixel(grey, 0, 0), 1e-6f);
    // Luminance is kept.
    EXPECT_NEAR(luminance(pixel(filters::vibrance(muted, 1), 0, 0)), luminance(pixel(muted, 0, 0)), 1e-5);
}

TEST(ColorCube, IdentityCubesReproduceTheInputAndBadDataGivesNoImage) {
    Image src = swatches();
    Pixels in = render(src, src.extent());
    // Within 0..1 the identity cube is exact in either space; values beyond
    // the cube's range are clamped to it.
    for (auto [n, space] : {std::pair{2, filters::CubeSpace::working}, {17, filters::CubeSpace::sRGB},
                            {48, filters::CubeSpace::sRGB}}) {
        Pixels out = render(filters::colorCubeWithColorSpace(src, n, filters::identityCube(n), space), src.extent());
        for (std::size_t i = 0; i < in.px.size(); ++i) {
            Pixel e = in.px[i];
            e.r = std::min(e.r, e.a);  // the 1.6 red is clamped to 1
            expectPixel(out.px[i], e, 2e-5f);
        }
    }
    // A cube that maps everything to one colour, alpha kept.
    auto red = std::make_shared<std::vector<std::uint8_t>>(8 * 16);
    for (int i = 0; i < 8; ++i) {
        float e[4] = {1, 0, 0, 1};
        std::memcpy(red->data() + 16 * i, e, 16);
    }
    Pixels r = render(filters::colorCube(src, 2, red), src.extent());
    expectPixel(r.px[3], {0.5f, 0, 0, 0.5f}, 1e-6f);
    EXPECT_FALSE(filters::colorCube(src, 3, red));  // 8 entries are not 27
    EXPECT_FALSE(filters::colorCube(src, 2, nullptr));
}

TEST(ToneFilters, HighlightShadowLiftsShadowsAndLowersHighlightsOnly) {
    Image ramp = makeImage(64, 1, [](int x, int) {
        float v = srgb::decode(x / 63.0f);
        return Pixel{v, v, v, 1};
    });
    for (double radius : {0.0, 4.0}) {
        Pixels in = render(ramp, ramp.extent());
        Pixels sh = render(filters::highlightShadowAdjust(ramp, radius, 1, 1), ramp.extent());
        Pixels hl = render(filters::highlightShadowAdjust(ramp, radius, 0, 0), ramp.extent());
        // Dark end lifted, bright end kept; bright end lowered, dark end kept.
        EXPECT_GT(sh.at(4, 0).g / in.at(4, 0).g, 1.8f) << radius;
        EXPECT_NEAR(sh.at(60, 0).g, in.at(60, 0).g, 1e-5) << radius;
        EXPECT_LT(hl.at(62, 0).g / in.at(62, 0).g, 0.5f) << radius;
        EXPECT_NEAR(hl.at(8, 0).g, in.at(8, 0).g, 1e-5) << radius;
        // The ramp stays a ramp.
        for (int x = 1; x < 64; ++x) EXPECT_GT(sh.at(x, 0).g, sh.at(x - 1, 0).g) << radius;
    }
}

TEST(ToneFilters, VignetteDarkensOutsideItsRadiusSymmetrically) {
    Image grey = flat(101, 61, {0.5f, 0.5f, 0.5f, 1});
    Pixels p = render(filters::vignetteEffect(grey, {50.5, 30.5}, 20, 0.8, 0.5), grey.extent());
    EXPECT_FLOAT_EQ(p.at(50, 30).r, 0.5f);
    EXPECT_FLOAT_EQ(p.at(65, 30).r, 0.5f);                      // inside the radius
    EXPECT_NEAR(p.at(0, 0).r, 0.5f * 0.2f, 1e-6);               // beyond radius·1.5: full effect
    EXPECT_FLOAT_EQ(p.at(0, 0).r, p.at(100, 60).r);             // symmetric
    EXPECT_FLOAT_EQ(p.at(20, 30).r, p.at(81, 30).r);
    EXPECT_LT(p.at(76, 30).r, p.at(72, 30).r);                  // falls off outward
    Pixels lift = render(filters::vignetteEffect(grey, {50.5, 30.5}, 20, -0.5, 0.5), grey.extent());
    EXPECT_NEAR(lift.at(0, 0).r, 0.75f, 1e-6);
}

// Defining properties of the per-pixel colour filters, the colour cube and
// the local tone filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include <cstring>

#include "GraphTestSupport.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Filters.h"

using namespace qf::imaging;
using namespace graphtest;

namespace {

// A strip of distinct colours, one of them half transparent and one beyond 1.
Image swatches() {
    // Colours are stored premultiplied, so the fourth entry is straight (0.6, 0.3, 0.1) at alpha
    // 0.5. Being static, the array needs no capture and stays valid however late the lambda runs.
    static const Pixel colors[] = {{0.02f, 0.1f, 0.5f, 1},  {0.8f, 0.3f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1},
                                   {0.3f, 0.15f, 0.05f, 0.5f}, {1.6f, 0.9f, 0.4f, 1}, {0.6f, 0.55f, 0.5f, 1}};
    return makeImage(6, 1, [](int x, int) { return colors[x]; });
}

Pixel straight(Pixel p) { return unpremultiplied(p); }

// HSV-style saturation of the straight colour: (0.1, 0.2, 0.9) gives 0.8 / 0.9, about 0.89. Black
// returns 0 instead of dividing by zero.
float saturationOf(Pixel p) {
    p = straight(p);
    float mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
    return mx > 0 ? (mx - mn) / mx : 0;
}

// A row of 61 pixels of every hue: each channel the largest in turn, ties,
// greys, values past 0..1, some pixels not opaque (premultiplied).
std::vector<Pixel> everyHueRow() {
    std::vector<Pixel> row;
    for (int i = 0; i < 61; ++i) {
        // Half alpha falls on i = 3, 10, 17 ... 59, whose last digits differ, so each colour case
        // below except the all-negative one (last digit 6) also occurs half transparent.
        const float t = float(i) / 60, a = i % 7 == 3 ? 0.5f : 1.0f;
        // The special cases are a grey, red and green tied for largest, red largest with blue just
        // above green, red largest with green in the middle, and no channel above 0. The rest are
        // three sines about a third of a turn apart, with red running from -0.1 to 1.1.
        const Pixel p = i % 10 == 9   ? Pixel{t, t, t, 1}
                        : i % 10 == 4 ? Pixel{0.7f, 0.7f, 0.2f * t, 1}
                        : i % 10 == 2 ? Pixel{0.8f, 0.3f, 0.32f + 0.05f * t, 1}
                        : i % 10 == 8 ? Pixel{0.8f, 0.4f + 0.15f * t, 0.3f, 1}
                        : i % 10 == 6 ? Pixel{-0.1f * t, -0.2f, -0.3f, 1}
                                      : Pixel{0.5f + 0.6f * std::sin(7 * t), 0.5f + 0.5f * std::sin(7 * t + 2.1f),
                                            0.4f + 0.55f * std::sin(7 * t + 4.2f), 1};
        row.push_back(premultiplied(Pixel{p.r, p.g, p.b, a}));
    }
    return row;
}

}  // namespace

TEST(ColorFilters, NeutralParametersReturnTheInputItself) {
    Image src = swatches();
    // Each call gets its filter's do-nothing strength while other arguments, such as a radius of
    // 20 or 3, stay non-zero: strength alone must decide. For highlightShadowAdjust that is
    // shadows 0 and highlights 1.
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
    // An empty result falls through orElse to the source, which is how a chain survives a bad
    // parameter.
    EXPECT_TRUE(filters::exposureAdjust(src, NAN).orElse(src).isSameAs(src));
}

TEST(ColorFilters, FormulasOnUnpremultipliedColour) {
    Image src = swatches();
    // The rendered input is premultiplied; each case below converts it to straight colour before
    // applying its formula.
    Pixels in = render(src, src.extent());
    filters::ColorMatrix m;
    // Each row is a dot product with (r, g, b, a), plus the bias. The first swatch (0.02, 0.1,
    // 0.5) becomes (0.13, 0.5, 0.25). Row a keeps its default, which must pass alpha through.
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
             // The alpha bounds passed to the filter are 0 and 1, so only colour is limited: 0.02
             // rises to 0.1 and 1.6 drops to 0.5.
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
             // The weights come from the shared luminance(), so this checks that zero saturation
             // agrees with that function, not any particular weights.
             float l = luminance(c);
             return Pixel{l, l, l, c.a};
         }},
        {"contrast around 0.5", filters::colorControls(src, 1, 0.1, 2),
         [](Pixel c) { return Pixel{(c.r + 0.1f - 0.5f) * 2 + 0.5f, (c.g + 0.1f - 0.5f) * 2 + 0.5f, (c.b + 0.1f - 0.5f) * 2 + 0.5f, c.a}; }},
    };
    // The half transparent swatch tells straight from premultiplied arithmetic. With gamma 2 its
    // red is 0.6 squared times 0.5 = 0.18, whereas squaring the stored 0.3 would give 0.09.
    // Exposure alone could not show this, as scaling gives the same result either way.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.out) << c.what;
        Pixels out = render(c.out, src.extent());
        for (std::size_t i = 0; i < in.px.size(); ++i)
            expectPixel(out.px[i], premultiplied(c.expect(straight(in.px[i]))), 2e-5f, c.what);
    }
    // The tone curve and its inverse cancel, extended values included.
    Pixels round = render(filters::sRGBToneCurveToLinear(filters::linearToSRGBToneCurve(src)), src.extent());
    // The tolerance is wider than for a single filter because the errors of two curve evaluations
    // add up.
    for (std::size_t i = 0; i < in.px.size(); ++i) expectPixel(round.px[i], in.px[i], 5e-5f);
}

TEST(ColorFilters, VibranceFavoursMutedColoursAndKeepsGreys) {
    // Saturation is 0.2 for the muted colour and about 0.89 for the vivid one.
    Image muted = flat(1, 1, {0.45f, 0.4f, 0.5f, 1}), vivid = flat(1, 1, {0.1f, 0.2f, 0.9f, 1});
    Image grey = flat(1, 1, {0.3f, 0.3f, 0.3f, 1});
    // Ratio of saturation after to before, so above 1 means more colourful. It needs a coloured
    // input: a grey would divide by zero, which is why grey is compared directly below.
    auto gain = [](const Image& im, double amount) {
        return saturationOf(pixel(filters::vibrance(im, amount), 0, 0)) / saturationOf(pixel(im, 0, 0));
    };
    EXPECT_GT(gain(muted, 0.8), gain(vivid, 0.8));
    // The small margin lets a vivid colour stay unchanged up to rounding, but not lose saturation.
    EXPECT_GT(gain(vivid, 0.8), 1.0f - 1e-6f);
    EXPECT_LT(gain(muted, -0.8), 1.0f);
    expectPixel(pixel(filters::vibrance(grey, 1), 0, 0), pixel(grey, 0, 0), 1e-6f);
    // Luminance is kept.
    EXPECT_NEAR(luminance(pixel(filters::vibrance(muted, 1), 0, 0)), luminance(pixel(muted, 0, 0)), 1e-5);
    // A row of every hue gives what each pixel gives alone: rows are worked
    // several pixels at once.
    const std::vector<Pixel> row = everyHueRow();
    const Image wide = makeImage(61, 1, [&](int x, int) { return row[x]; });
    // Covers both boosting and muting. The width of 61 is odd, so groups of two, four or eight
    // pixels leave a remainder, and the zero tolerance demands that grouped and leftover pixels
    // agree exactly with the single-pixel result.
    for (double amount : {0.8, -0.6}) {
        const Pixels all = render(filters::vibrance(wide, amount), wide.extent());
        for (int x = 0; x < 61; ++x)
            expectPixel(all.px[x], pixel(filters::vibrance(flat(1, 1, row[x]), amount), 0, 0), 0.0f);
    }
}

TEST(ColorFilters, AColourMatrixGivesARowWhatItGivesEachPixelAlone) {
    const std::vector<Pixel> row = everyHueRow();
    const Image wide = makeImage(61, 1, [&](int x, int) { return row[x]; });
    // One matrix only scales and offsets each channel; the other mixes channels and derives alpha
    // from colour, so its output must be premultiplied by a new alpha. Both shapes must give
    // identical results for rows and single pixels.
    filters::ColorMatrix stretch, mixing;
    stretch.r = {1.3f, 0, 0, 0}, stretch.g = {0, 0.8f, 0, 0}, stretch.b = {0, 0, 1.7f, 0};
    stretch.bias = {-0.02f, -0.1f, 0.03f, 0};
    mixing.r = {0.9f, 0.1f, 0.2f, 0.05f}, mixing.g = {0.3f, 0.6f, 0.1f, 0}, mixing.b = {0.1f, 0.2f, 0.7f, 0.1f};
    mixing.a = {0.1f, 0.2f, 0.3f, 0.4f}, mixing.bias = {0.01f, 0.02f, 0.03f, 0.2f};
    for (const filters::ColorMatrix& m : {stretch, mixing}) {
        const Pixels all = render(filters::colorMatrix(wide, m), wide.extent());
        for (int x = 0; x < 61; ++x)
            expectPixel(all.px[x], pixel(filters::colorMatrix(flat(1, 1, row[x]), m), 0, 0), 0.0f);
    }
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
            // In premultiplied form a straight value of 1 equals alpha, so the limit is e.a rather
            // than 1. Red of the fifth swatch is the only channel above it.
            e.r = std::min(e.r, e.a);  // the 1.6 red is clamped to 1
            expectPixel(out.px[i], e, 2e-5f);
        }
    }
    // A cube that maps everything to one colour, alpha kept.
    auto red = std::make_shared<std::vector<std::uint8_t>>(8 * 16);
    // A cube of size 2 has 2·2·2 = 8 entries of four floats, 16 bytes each, copied into the byte
    // buffer with memcpy.
    for (int i = 0; i < 8; ++i) {
        float e[4] = {1, 0, 0, 1};
        std::memcpy(red->data() + 16 * i, e, 16);
    }
    Pixels r = render(filters::colorCube(src, 2, red), src.extent());
    // The cube's opaque red is scaled by the source alpha of 0.5, colour and alpha alike.
    expectPixel(r.px[3], {0.5f, 0, 0, 0.5f}, 1e-6f);
    EXPECT_FALSE(filters::colorCube(src, 3, red));  // 8 entries are not 27
    EXPECT_FALSE(filters::colorCube(src, 2, nullptr));
}

TEST(ColorCube, LooksMatchAPlainTrilinearLookupToAnEightBitLevel) {
    // The filter's fast curves and loops against the lookup written plainly in
    // double precision with the exact sRGB curve: a look cube (an S-curve and
    // a warm shift, opaque) and one whose alpha varies, on colours in and
    // beyond 0..1, opaque and half transparent.
    auto enc = [](double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055; };
    auto dec = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    std::uint32_t seed = 7;
    // A linear congruential generator relying on unsigned wraparound. Dropping the low 8 bits
    // leaves 24, so the result lies in [0, 1) and the fixed seed repeats the same sequence.
    auto random = [&] { return double((seed = seed * 1664525u + 1013904223u) >> 8) / double(1 << 24); };
    const Image src = makeImage(64, 64, [&](int, int) {
        const float a = random() < 0.2 ? 0.5f : 1.0f;
        // Straight channels span -0.1 to 1.3, so both ends of the clamp are exercised; multiplying
        // by a premultiplies them.
        return Pixel{float(1.4 * random() - 0.1) * a, float(1.4 * random() - 0.1) * a, float(1.4 * random() - 0.1) * a, a};
    });
    const Pixels in = render(src, src.extent());
    for (const auto& [n, varyingAlpha] : {std::pair{48, false}, {17, true}}) {
        // Works on a copy of the identity cube, whose entries start out as their own grid
        // coordinates.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(*filters::identityCube(n));
        float* f = reinterpret_cast<float*>(bytes->data());
        for (std::size_t i = 0; i < bytes->size() / 16; ++i, f += 4) {
            // Alpha must be read before the loop overwrites f[0]. It stays between 0.5 and 1, so
            // the later division by the interpolated alpha is well defined.
            const float alpha = varyingAlpha ? 0.5f + 0.5f * f[0] : 1.0f;
            for (int c = 0; c < 3; ++c) {
                const float v = f[c];
                // Entries are stored premultiplied. Before the shift 0.25 becomes about 0.264; red
                // then ends near 0.284 and blue near 0.244.
                f[c] = std::clamp(v - 0.15f * v * (1 - v) * (2 * v - 1) + (c == 0 ? 0.02f : c == 2 ? -0.02f : 0), 0.f, 1.f) * alpha;
            }
            f[3] = alpha;
        }
        const float* cube = reinterpret_cast<const float*>(bytes->data());
        const Pixels out = render(filters::colorCubeWithColorSpace(src, n, bytes), src.extent());
        int worst = 0;
        for (std::size_t i = 0; i < in.px.size(); ++i) {
            const Pixel p = in.px[i];
            double t[3];
            int i0[3];
            const double rgb[3] = {p.r / p.a, p.g / p.a, p.b / p.a};
            for (int c = 0; c < 3; ++c) {
                const double x = enc(std::clamp(rgb[c], 0.0, 1.0)) * (n - 1);
                // Capping the base cell keeps its upper neighbour inside the cube. For white with
                // n = 48, x is 47, the base is 46 and the weight 1, which selects the last entry
                // exactly.
                i0[c] = std::min(int(x), n - 2);
                t[c] = x - i0[c];
            }
            double e[4];
            for (int k = 0; k < 4; ++k) {
                // Red varies fastest, then green, then blue; k picks the channel within an entry.
                auto at = [&](int r, int g, int b) { return cube[4 * (((i0[2] + b) * n + i0[1] + g) * n + i0[0] + r) + k]; };
                auto lerp = [](double a, double b, double w) { return a + (b - a) * w; };
                // Interpolates along red, then green, here on the lower blue plane; c1 does the
                // same one plane up, and the last step blends the two along blue.
                const double c0 = lerp(lerp(at(0, 0, 0), at(1, 0, 0), t[0]), lerp(at(0, 1, 0), at(1, 1, 0), t[0]), t[1]);
                const double c1 = lerp(lerp(at(0, 0, 1), at(1, 0, 1), t[0]), lerp(at(0, 1, 1), at(1, 1, 1), t[0]), t[1]);
                e[k] = lerp(c0, c1, t[2]);
            }
            const Pixel got = out.px[i];
            EXPECT_NEAR(got.a, e[3] * p.a, 1e-5);
            // Interpolation ran on premultiplied, sRGB-encoded entries, so alpha is divided out
            // before decoding to linear.
            const double want[3] = {dec(e[0] / e[3]), dec(e[1] / e[3]), dec(e[2] / e[3])};
            const double have[3] = {got.r / got.a, got.g / got.a, got.b / got.a};
            // Differences are counted in 8-bit sRGB codes, so the allowed error follows the
            // encoded scale rather than linear light.
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(std::lround(255 * enc(std::max(have[c], 0.0)))) -
                                                 int(std::lround(255 * enc(want[c])))));
        }
        EXPECT_LE(worst, 1) << "cube " << n;
    }
}

TEST(ToneFilters, HighlightShadowLiftsShadowsAndLowersHighlightsOnly) {
    Image ramp = makeImage(64, 1, [](int x, int) {
        // Steps are even in sRGB, which gives the dark end as many pixels as the bright end.
        float v = srgb::decode(x / 63.0f);
        return Pixel{v, v, v, 1};
    });
    for (double radius : {0.0, 4.0}) {
        Pixels in = render(ramp, ramp.extent());
        // With highlights at their neutral 1, only the shadow lift acts; the next call has shadows
        // at their neutral 0, so only the highlight reduction acts.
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
    // The odd size puts the centre (50.5, 30.5) in the middle of pixel (50, 30), so opposite
    // corners are equally far from it.
    Image grey = flat(101, 61, {0.5f, 0.5f, 0.5f, 1});
    Pixels p = render(filters::vignetteEffect(grey, {50.5, 30.5}, 20, 0.8, 0.5), grey.extent());
    EXPECT_FLOAT_EQ(p.at(50, 30).r, 0.5f);
    // 15 pixels from the centre, within the radius of 20.
    EXPECT_FLOAT_EQ(p.at(65, 30).r, 0.5f);                      // inside the radius
    EXPECT_NEAR(p.at(0, 0).r, 0.5f * 0.2f, 1e-6);               // beyond radius·1.5: full effect
    EXPECT_FLOAT_EQ(p.at(0, 0).r, p.at(100, 60).r);             // symmetric
    // These lie 30 and 31 pixels out; they match because the effect is already full at 20 · 1.5 =
    // 30.
    EXPECT_FLOAT_EQ(p.at(20, 30).r, p.at(81, 30).r);
    // At 26 and 22 pixels out, both sit inside the falloff band between 20 and 30.
    EXPECT_LT(p.at(76, 30).r, p.at(72, 30).r);                  // falls off outward
    // A negative intensity brightens: at full effect the factor is 1 + 0.5, taking 0.5 to 0.75.
    Pixels lift = render(filters::vignetteEffect(grey, {50.5, 30.5}, 20, -0.5, 0.5), grey.extent());
    EXPECT_NEAR(lift.at(0, 0).r, 0.75f, 1e-6);
}

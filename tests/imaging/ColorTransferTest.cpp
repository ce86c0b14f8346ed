// Fast sRGB and half-float conversions against their exact definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/BitmapRows.h"
#include "imaging/ColorTransfer.h"

using namespace qf::imaging;

TEST(ColorTransfer, SrgbCurvesMatchTheExactFormulaAcrossTheExtendedRange) {
    double worstEnc = 0, worstDec = 0;
    for (double v = 1e-7; v < 300; v *= 1.0007) {
        double e = srgb::encodeExact(v), d = srgb::decodeExact(v);
        worstEnc = std::max(worstEnc, std::abs(srgb::encode(float(v)) - e) / e);
        worstDec = std::max(worstDec, std::abs(srgb::decode(float(v)) - d) / d);
    }
    EXPECT_LT(worstEnc, 1e-5);
    EXPECT_LT(worstDec, 2e-5);
    // Negative values mirror; NaN becomes 0; the knee is continuous.
    EXPECT_FLOAT_EQ(srgb::encode(-0.5f), -srgb::encode(0.5f));
    EXPECT_EQ(srgb::encode(NAN), 0.0f);
    EXPECT_NEAR(srgb::encode(0.0031308f), srgb::encode(0.00313081f), 1e-6);
    // 8-bit encoding rounds exactly like the exact curve.
    for (double v = 1e-6; v < 1.2; v *= 1.0001)
        ASSERT_EQ(srgb::encode8(float(v)), int(std::floor(srgb::encodeExact(std::min(1.0, double(float(v)))) * 255 + 0.5)))
            << v;
    // The branch-free form used for long rows gives the same codes,
    // thresholds, the linear toe, out-of-range values and NaN included.
    const srgb::Curves& cv = srgb::curves();
    for (double v = 1e-9; v < 4; v *= 1.00003) {
        const float f = float(v);
        ASSERT_EQ(cv.encode8Run(f), cv.encode8(f)) << v;
        ASSERT_EQ(cv.encode8Run(std::nextafter(f, 0.0f)), cv.encode8(std::nextafter(f, 0.0f))) << v;
    }
    for (int i = 0; i < 255; ++i) {
        const float t = cv.threshold8[i];
        for (float f : {t, std::nextafter(t, 0.0f), std::nextafter(t, 2.0f)}) ASSERT_EQ(cv.encode8Run(f), cv.encode8(f)) << i;
    }
    for (float f : {0.0f, -0.0f, -0.3f, 0x1p-13f, 1.0f, 1e30f, INFINITY, -INFINITY, NAN})
        EXPECT_EQ(cv.encode8Run(f), cv.encode8(f)) << f;
    // 8- and 16-bit tables round-trip every code.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(srgb::encode8(srgb::decode8(std::uint8_t(i))), i);
    for (int i = 0; i < 65536; i += 7) ASSERT_EQ(srgb::encode16(srgb::decode16(std::uint16_t(i))), i);
}

TEST(ColorTransfer, HalfFloatsRoundToNearestLikeTheHardware) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mag(-20, 17);
    std::vector<float> in;
    for (int i = 0; i < 4000; ++i) in.push_back((i % 2 ? -1 : 1) * std::exp2(mag(rng)));
    in.insert(in.end(), {0.0f, -0.0f, 65504.0f, 65520.0f, 1e-8f, 5.96e-8f, INFINITY, 1.0f / 3});
    std::vector<std::uint16_t> bulk(in.size());
    half::fromFloats(in.data(), bulk.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(half::fromFloat(in[i]), bulk[i]) << in[i];
        float back = half::toFloat(bulk[i]);
        if (std::abs(in[i]) > 6.2e-5f && std::abs(in[i]) < 65504) {
            EXPECT_NEAR(back, in[i], std::abs(in[i]) * 4.9e-4);
        }
    }
    std::vector<float> out(in.size());
    half::toFloats(bulk.data(), out.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], half::toFloat(bulk[i]));
}

// Rendered rows written as 16-bit sRGB (TIFF and 16-bit PNG exports) take,
// on every processor path, the codes of the curve pixel by pixel: colours
// unpremultiplied and clamped, alpha rounded, the linear toe, the knee,
// NaN and infinities, rows whose length is not a multiple of the vector width.
TEST(ColorTransfer, SixteenBitRowsTakeTheCodesOfTheCurvePixelByPixel) {
    auto clamp01 = [](float v) { return v > 0 ? (v < 1 ? v : 1) : 0; };
    const std::vector<float> edges = {0.0f, -0.0f, 1.0f, 0.0031308f, std::nextafter(0.0031308f, 1.0f),
                                      0x1p-9f, 1e-30f, 0.99999f, 1.00001f, 2.0f, -1.0f, NAN, INFINITY, -INFINITY};
    std::mt19937 rng(16);
    std::uniform_real_distribution<float> colour(-0.2f, 1.3f), alpha(0.0f, 1.0f);
    for (const int width : {1, 3, 4, 5, 1027}) {
        Bitmap row(width, 1, PixelFormat::RGBA16, Encoding::sRGB);
        std::vector<float> px(std::size_t(width) * 4);
        long long wrong = 0;
        for (int round = 0; round < 400; ++round) {
            for (int x = 0; x < width; ++x) {
                float* p = &px[std::size_t(x) * 4];
                p[3] = rng() % 3 ? 1.0f : alpha(rng);
                for (int c = 0; c < 3; ++c) p[c] = colour(rng) * p[3];
                for (int c = 0; c < 4; ++c)
                    if (rng() % 12 == 0) p[c] = edges[rng() % edges.size()];
            }
            detail::encodeBitmapRow(px.data(), width, row, 0, 0);
            const std::uint16_t* got = row.row<std::uint16_t>(0);
            for (int x = 0; x < width; ++x) {
                const float* p = &px[std::size_t(x) * 4];
                const float k = p[3] > 0 ? 1.0f / p[3] : 0.0f;
                for (int c = 0; c < 3; ++c)
                    wrong += got[x * 4 + c] != std::uint16_t(srgb::encode(clamp01(p[c] * k)) * 65535.0f + 0.5f);
                wrong += got[x * 4 + 3] != std::uint16_t(clamp01(p[3]) * 65535.0f + 0.5f);
            }
        }
        EXPECT_EQ(wrong, 0) << "width " << width;
    }
}

// Rendered rows written as 8-bit sRGB (JPEG exports, held 8-bit frames) take
// the codes of the curve pixel by pixel on every processor path, at the
// rounding thresholds too; 8-bit rows read back as the table times alpha.
TEST(ColorTransfer, EightBitRowsTakeTheCodesOfTheCurvePixelByPixel) {
    auto clamp01 = [](float v) { return v > 0 ? (v < 1 ? v : 1) : 0; };
    const srgb::Curves& cv = srgb::curves();
    std::vector<float> edges = {0.0f, -0.0f, 1.0f, 0x1p-13f, 1e-30f, 0.99999f, 1.00001f, 2.0f, -1.0f,
                                NAN, INFINITY, -INFINITY};
    for (int i = 0; i < 255; i += 3)
        for (float f : {cv.threshold8[i], std::nextafter(cv.threshold8[i], 0.0f)}) edges.push_back(f);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> colour(-0.2f, 1.3f), alpha(0.0f, 1.0f);
    for (const int width : {1, 2, 3, 5, 1027}) {
        Bitmap row(width, 1, PixelFormat::RGBA8, Encoding::sRGB);
        std::vector<float> px(std::size_t(width) * 4), back(px.size());
        long long wrong = 0;
        for (int round = 0; round < 400; ++round) {
            for (int x = 0; x < width; ++x) {
                float* p = &px[std::size_t(x) * 4];
                p[3] = rng() % 3 ? 1.0f : alpha(rng);
                for (int c = 0; c < 3; ++c) p[c] = rng() % 4 ? colour(rng) * p[3] : edges[rng() % edges.size()];
                if (rng() % 12 == 0) p[3] = edges[rng() % edges.size()];
            }
            detail::encodeBitmapRow(px.data(), width, row, 0, 0);
            const std::uint8_t* got = row.row<std::uint8_t>(0);
            for (int x = 0; x < width; ++x) {
                const float* p = &px[std::size_t(x) * 4];
                const float k = p[3] == 1.0f ? 1.0f : p[3] > 0 ? 1.0f / p[3] : 0.0f;
                for (int c = 0; c < 3; ++c) wrong += got[x * 4 + c] != srgb::encode8(p[c] * k);
                wrong += got[x * 4 + 3] != std::uint8_t(clamp01(p[3]) * 255.0f + 0.5f);
            }
            detail::decodeBitmapRow(row, 0, 0, width, back.data());
            for (int x = 0; x < width; ++x) {
                const float a = got[x * 4 + 3] * (1.0f / 255.0f);
                for (int c = 0; c < 3; ++c) wrong += back[x * 4 + c] != srgb::decode8(got[x * 4 + c]) * a;
                wrong += back[x * 4 + 3] != a;
            }
        }
        EXPECT_EQ(wrong, 0) << "width " << width;
    }
    // Opaque colours swept densely from below the linear toe to past white,
    // each beside the float just under it: the codes of the curve.
    std::vector<float> sweep;
    for (double v = 1e-9; v < 4; v *= 1.0003) {
        sweep.push_back(float(v));
        sweep.push_back(std::nextafter(float(v), 0.0f));
    }
    for (int i = 0; i < 255; ++i) sweep.push_back(cv.threshold8[i]);
    const int width = int(sweep.size());
    std::vector<float> px(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) px[std::size_t(x) * 4 + c] = c < 3 ? sweep[std::size_t(x)] : 1.0f;
    Bitmap row(width, 1, PixelFormat::RGBA8, Encoding::sRGB);
    detail::encodeBitmapRow(px.data(), width, row, 0, 0);
    long long wrong = 0;
    for (int x = 0; x < width; ++x) wrong += row.row<std::uint8_t>(0)[x * 4 + 1] != srgb::encode8(sweep[std::size_t(x)]);
    EXPECT_EQ(wrong, 0);
}

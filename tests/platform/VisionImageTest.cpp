// Every bitmap form the detectors may be handed reads as the same 8-bit sRGB
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "platform/vision/VisionImage.h"

using namespace qf::vision;
using qf::imaging::Bitmap;
using qf::imaging::Encoding;
using qf::imaging::PixelFormat;

namespace {

// Three unequal values, so a swapped channel shows. All lie above the linear toe of the sRGB
// curve, which ends near code 10.
constexpr int codes[3] = {200, 100, 30};

// The sRGB decoding curve, from code to linear light: 100 gives s = 0.392 and a result of about
// 0.127.
float linearOf(int code) {
    const double s = code / 255.0;
    return static_cast<float>(s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
}

// Moves the exponent from bias 127 to bias 15 and keeps the top 10 of the 23 mantissa bits,
// cutting the rest off: 1.0f has exponent 127, which becomes 15 and gives 0x3c00.
std::uint16_t halfOf(float f) {
    // Normal positive values only, enough for these colours.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
    return static_cast<std::uint16_t>((exponent << 10) | ((bits >> 13) & 0x3ff));
}

// The tolerance is in 8-bit code values and applies to the colour channels only.
struct Form {
    std::string name;
    std::function<Bitmap()> make;
    int tolerance;
};

}  // namespace

TEST(VisionImage, EveryBitmapFormReadsAsTheSameSrgbPixel) {
    const Form forms[] = {
        {"8-bit", [] {
             Bitmap b(2, 1, PixelFormat::RGBA8);
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c) b.row<std::uint8_t>(0)[x * 4 + c] = c < 3 ? codes[c] : 255;
             return b;
         }, 0},
        {"8-bit premultiplied", [] {
             // Alpha 128 stores 200 as 100, and dividing back gives 199.2, so rounding alone can
             // cost a code.
             Bitmap b(2, 1, PixelFormat::RGBA8);
             b.premultiplied = true;
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c)
                     b.row<std::uint8_t>(0)[x * 4 + c] = c < 3 ? static_cast<std::uint8_t>(std::lround(codes[c] * 128 / 255.0)) : 128;
             return b;
         }, 2},
        {"16-bit sRGB", [] {
             // 257 is 65535 / 255, so each 8-bit code has an exact 16-bit counterpart (200 becomes
             // 51400) and no tolerance is needed.
             Bitmap b(2, 1, PixelFormat::RGBA16, Encoding::sRGB);
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c) b.row<std::uint16_t>(0)[x * 4 + c] = c < 3 ? codes[c] * 257 : 65535;
             return b;
         }, 0},
        {"float linear", [] {
             Bitmap b(2, 1, PixelFormat::RGBAf, Encoding::linearSRGB);
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c) b.row<float>(0)[x * 4 + c] = c < 3 ? linearOf(codes[c]) : 1.0f;
             return b;
         }, 1},
        {"float sRGB", [] {
             Bitmap b(2, 1, PixelFormat::RGBAf, Encoding::sRGB);
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c) b.row<float>(0)[x * 4 + c] = c < 3 ? codes[c] / 255.0f : 1.0f;
             return b;
         }, 0},
        {"half float", [] {
             // Halves are written as their raw 16-bit patterns, hence the integer row type.
             Bitmap b(2, 1, PixelFormat::RGBAh, Encoding::linearSRGB);
             for (int x = 0; x < 2; ++x)
                 for (int c = 0; c < 4; ++c) b.row<std::uint16_t>(0)[x * 4 + c] = halfOf(c < 3 ? linearOf(codes[c]) : 1.0f);
             return b;
         }, 1},
    };
    for (const Form& form : forms) {
        const Bitmap bitmap = form.make();
        Rgba8View view(bitmap);
        ASSERT_EQ(view.width(), 2) << form.name;
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(view.row(0)[x * 4 + c], codes[c], form.tolerance) << form.name;
        // Handed over rather than copied, the same 8-bit sRGB bitmap.
        const Bitmap copied = toRgba8(bitmap);
        // Made afresh so that a temporary is passed, while the call above gets a named bitmap that
        // must stay intact.
        const Bitmap taken = toRgba8(form.make());
        EXPECT_EQ(taken.bytes, copied.bytes) << form.name;
        // Equal bytes could still be read differently under another format, encoding or alpha
        // flag, so these must agree too.
        EXPECT_EQ(std::tuple(taken.width, taken.height, taken.format, taken.encoding, taken.premultiplied),
                  std::tuple(copied.width, copied.height, copied.format, copied.encoding, copied.premultiplied))
            << form.name;
    }
}

TEST(VisionImage, GreyAndEmptyBitmaps) {
    Bitmap grey(3, 2, PixelFormat::Gray8, Encoding::linearSRGB);
    grey.row<std::uint8_t>(1)[2] = 77;
    Rgba8View view(grey);
    // Byte 8 is the red of column 2 at four bytes a pixel, byte 10 its blue. Decoding 77 as linear
    // light would give about 149 instead.
    EXPECT_EQ(view.row(1)[8], 77);  // grey is never colour managed
    EXPECT_EQ(view.row(1)[10], 77);
    EXPECT_EQ(greyOf(view).at(2, 1), 77);

    // The declared size needs 64 bytes and only 10 are left, so not even one row is complete.
    Bitmap truncated(4, 4, PixelFormat::RGBA8);
    truncated.bytes.resize(10);
    EXPECT_TRUE(Rgba8View(truncated).empty());
    EXPECT_TRUE(toRgba8(std::move(truncated)).empty());
    EXPECT_TRUE(Rgba8View(Bitmap()).empty());
    EXPECT_TRUE(toRgba8(Bitmap()).empty());
}

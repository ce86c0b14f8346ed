/*
 * Brings bitmaps of differing formats to the one layout the detectors read, straight 8-bit sRGB
 * RGBA. Rgba8View either points into the bitmap or fills its own storage: sampleAt reads a channel
 * as a float, alpha is divided out, and the encoder matching the bitmap's light writes the code.
 * greyOf and the copying toRgba8 work from such a view, and the moving toRgba8 skips it when the
 * bitmap already fits. An empty or too short bitmap gives an empty view, which the functions built
 * on it answer with an empty result.
 */
#include "platform/vision/VisionImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace qf::vision {
namespace {

using imaging::Bitmap;
using imaging::Encoding;
using imaging::PixelFormat;

// Linear light 0..1 to an 8-bit sRGB code, through a table fine enough that
// neighbouring codes never merge.
std::uint8_t encodeLinear(float v) {
    // Built once on first use. Entry i holds the code for i / 4096: 0.5 reads entry 2048, which is
    // 188.
    static const std::array<std::uint8_t, 4097> table = [] {
        std::array<std::uint8_t, 4097> t{};
        for (int i = 0; i <= 4096; ++i) {
            const double l = i / 4096.0;
            const double s = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            t[i] = static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
        }
        return t;
    }();
    // Written as a negation so that NaN gives 0 as well; the two tests also keep the index below
    // within the table.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return table[static_cast<int>(v * 4096 + 0.5f)];
}

std::uint8_t encodeDisplay(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255 + 0.5f);
}

float halfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1f;
    const std::uint32_t mantissa = h & 0x3ff;
    std::uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {  // subnormal: value = mantissa × 2^-24
            float f = std::ldexp(static_cast<float>(mantissa), -24);
            return sign ? -f : f;
        }
    } else if (exponent == 31) {
        // Infinity and NaN keep their kind; the encoders later turn NaN into 0 and positive
        // infinity into 255.
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else {
        // 112 is the difference of the exponent biases, 127 - 15, and 13 that of the mantissa
        // widths, 23 - 10. So 0x3c00, with exponent 15, becomes exponent 127, which is 1.0.
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Reads one channel sample as a float in the bitmap's own encoding.
float sampleAt(const Bitmap& b, int x, int y, int c) {
    const int ch = b.channels();
    // A channel beyond the last reads the last one, so asking a grey bitmap for alpha would return
    // its grey value; the constructor below therefore sets alpha to 1 itself.
    const std::size_t i = static_cast<std::size_t>(x) * ch + std::min(c, ch - 1);
    switch (b.format) {
        case PixelFormat::RGBA8:
        case PixelFormat::Gray8: return b.row<std::uint8_t>(y)[i] / 255.0f;
        case PixelFormat::RGBA16: return b.row<std::uint16_t>(y)[i] / 65535.0f;
        case PixelFormat::RGBAf: return b.row<float>(y)[i];
        case PixelFormat::RGBAh: return halfToFloat(b.row<std::uint16_t>(y)[i]);
    }
    return 0;
}

// The encoding is not tested, since 8-bit codes count as display-encoded whatever it says.
bool isDirect(const Bitmap& b) { return b.format == PixelFormat::RGBA8 && !b.premultiplied; }

// 8-bit bitmaps are always display-encoded (sRGB codes or plain grey); half
// floats are always extended linear sRGB; 16-bit and float follow `encoding`.
bool isLinear(const Bitmap& b) {
    switch (b.format) {
        case PixelFormat::RGBA8:
        case PixelFormat::Gray8: return false;
        case PixelFormat::RGBAh: return true;
        case PixelFormat::RGBA16:
        case PixelFormat::RGBAf: return b.encoding == Encoding::linearSRGB;
    }
    return false;
}

}  // namespace

Rgba8View::Rgba8View(const Bitmap& b) {
    if (b.empty() || b.bytes.size() < b.rowBytes() * static_cast<std::size_t>(b.height)) return;
    width_ = b.width;
    height_ = b.height;
    if (isDirect(b)) {
        // The view borrows these bytes, so the bitmap must outlive it and keep its buffer
        // unchanged.
        data_ = b.bytes.data();
        return;
    }
    storage_.resize(rowBytes() * static_cast<std::size_t>(height_));
    const bool linear = isLinear(b);
    const bool grey = b.format == PixelFormat::Gray8;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* out = storage_.data() + static_cast<std::size_t>(y) * rowBytes();
        for (int x = 0; x < width_; ++x) {
            const float a = grey ? 1.0f : sampleAt(b, x, y, 3);
            // Division happens before encoding, in the bitmap's own light. A premultiplied 8-bit
            // 64 at alpha 128 becomes about 0.5, so about 128; at alpha 0 the colour is left
            // alone.
            const float unpremultiply = (b.premultiplied && a > 0) ? 1.0f / a : 1.0f;
            for (int c = 0; c < 3; ++c) {
                const float v = sampleAt(b, x, y, grey ? 0 : c) * unpremultiply;
                out[x * 4 + c] = linear ? encodeLinear(v) : encodeDisplay(v);
            }
            out[x * 4 + 3] = encodeDisplay(a);
        }
    }
    data_ = storage_.data();
}

GreyPixels greyOf(const Rgba8View& view) {
    GreyPixels grey;
    if (view.empty()) return grey;
    grey.width = view.width();
    grey.height = view.height();
    grey.values.resize(static_cast<std::size_t>(grey.width) * grey.height);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t* in = view.row(y);
        // The weights 306, 601 and 117 sum to 1024, so white stays 255; adding 512 rounds to
        // nearest before the shift.
        std::uint8_t* out = grey.values.data() + static_cast<std::size_t>(y) * grey.width;
        // 0.299, 0.587, 0.114 in 1/1024 steps.
        for (int x = 0; x < grey.width; ++x, in += 4)
            out[x] = static_cast<std::uint8_t>((306 * in[0] + 601 * in[1] + 117 * in[2] + 512) >> 10);
    }
    return grey;
}

Bitmap toRgba8(const Bitmap& bitmap) {
    Rgba8View view(bitmap);
    if (view.empty()) return {};
    Bitmap out(view.width(), view.height(), PixelFormat::RGBA8, Encoding::sRGB);
    std::memcpy(out.bytes.data(), view.data(), out.bytes.size());
    return out;
}

Bitmap toRgba8(Bitmap&& bitmap) {
    // The size must match exactly here, whereas the view accepts a longer buffer; a bitmap with
    // spare bytes therefore goes through the copying overload, which returns only the pixels.
    if (!isDirect(bitmap) || bitmap.empty() || bitmap.bytes.size() != bitmap.rowBytes() * std::size_t(bitmap.height))
        return toRgba8(static_cast<const Bitmap&>(bitmap));
    Bitmap out = std::move(bitmap);
    out.encoding = Encoding::sRGB;  // as the copy says: 8-bit codes are display-encoded
    out.iccProfile.clear();
    return out;
}

Bitmap blankMask(int width, int height) { return Bitmap(width, height, PixelFormat::Gray8, Encoding::raw); }

}  // namespace qf::vision

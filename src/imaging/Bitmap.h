#pragma once
// A block of pixels in memory, rows from the top. This is what decoders
// produce, what a Context renders into and what encoders write; the lazy image
// graph (Image) sits above it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class QImage;

namespace qf::imaging {

enum class PixelFormat {
    RGBA8,   // 8-bit per channel, sRGB-encoded, straight alpha (unless `premultiplied`)
    Gray8,   // 8-bit grey (masks), no colour management whatever `encoding` says
    RGBA16,  // 16-bit per channel (TIFF/PNG 16), encoding given by Bitmap::encoding
    RGBAf,   // 32-bit float per channel
    RGBAh,   // 16-bit half float per channel, extended linear sRGB
};

// How channel values relate to light.
enum class Encoding {
    sRGB,        // sRGB transfer curve, sRGB primaries
    linearSRGB,  // linear light, sRGB primaries (the working space)
    raw,         // no colour management: values as computed (masks, data)
};

int channelsOf(PixelFormat f);
int bytesPerSampleOf(PixelFormat f);

struct BitmapTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    Encoding encoding = Encoding::sRGB;
    bool premultiplied = false;
    std::vector<std::uint8_t> bytes;  // tightly packed rows, top row first
    std::vector<std::uint8_t> iccProfile;  // the file's embedded profile, when a decoder kept it

    Bitmap() = default;
    // Throws BitmapTooLarge when the size is non-positive or beyond maxPixels.
    Bitmap(int width, int height, PixelFormat format, Encoding encoding = Encoding::sRGB);

    bool empty() const { return width <= 0 || height <= 0; }
    int channels() const { return channelsOf(format); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * channels() * bytesPerSampleOf(format); }

    template <typename T>
    T* row(int y) { return reinterpret_cast<T*>(bytes.data() + static_cast<std::size_t>(y) * rowBytes()); }
    template <typename T>
    const T* row(int y) const {
        return reinterpret_cast<const T*>(bytes.data() + static_cast<std::size_t>(y) * rowBytes());
    }

    // The largest pixel count any bitmap may have (guards hostile files).
    static constexpr long long maxPixels = 400'000'000LL;
};

// A copy for views: RGBA8 (any premultiplication) → QImage::Format_RGBA8888
// or Format_RGBA8888_Premultiplied, Gray8 → Format_Grayscale8; the other
// formats are first encoded to 8-bit sRGB (clamped). An empty bitmap gives a
// null QImage.
QImage toQImage(const Bitmap& bitmap);

// 8-bit sRGB RGBA (straight alpha) from any QImage (text, watermarks, icons);
// a null QImage gives an empty bitmap.
Bitmap bitmapFromQImage(const QImage& image);

}  // namespace qf::imaging

// PNG through libpng, 8 or 16 bits, RGB or RGBA.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"

#include <png.h>

#include <string>

namespace qf::imaging::codec {
namespace {

struct PngOut {
    std::vector<std::uint8_t> bytes;
    std::string message;
};

[[noreturn]] void onError(png_structp png, png_const_charp msg) {
    static_cast<PngOut*>(png_get_error_ptr(png))->message = msg ? msg : "error";
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
void writeData(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + n);
}
void flushData(png_structp) {}

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Writer() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    PngOut out;
    Writer w;
    std::vector<std::uint8_t> row;
    const bool deep = rgba.format == PixelFormat::RGBA16;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onError, onWarning);
    if (!w.png) throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: out of memory");
    w.info = png_create_info_struct(w.png);
    if (!w.info) throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: out of memory");
    if (setjmp(png_jmpbuf(w.png))) throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: " + out.message);

    png_set_write_fn(w.png, &out, writeData, flushData);
    png_set_IHDR(w.png, w.info, png_uint_32(rgba.width), png_uint_32(rgba.height), deep ? 16 : 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!icc.empty()) {
        png_set_benign_errors(w.png, 1);
        png_set_iCCP(w.png, w.info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, icc.data(), png_uint_32(icc.size()));
    }
    png_write_info(w.png, w.info);
    if (deep) png_set_swap(w.png);
    const int bytesPerSample = deep ? 2 : 1;
    const int outChannels = keepAlpha ? 4 : 3;
    row.resize(std::size_t(rgba.width) * outChannels * bytesPerSample);
    for (int y = 0; y < rgba.height; ++y) {
        const std::uint8_t* src = rgba.row<std::uint8_t>(y);
        if (keepAlpha) {
            png_write_row(w.png, const_cast<png_bytep>(src));
            continue;
        }
        const int px = 4 * bytesPerSample, opx = 3 * bytesPerSample;
        for (int x = 0; x < rgba.width; ++x)
            for (int b = 0; b < opx; ++b) row[std::size_t(x) * opx + b] = src[std::size_t(x) * px + b];
        png_write_row(w.png, row.data());
    }
    png_write_end(w.png, nullptr);
    return std::move(out.bytes);
}

}  // namespace qf::imaging::codec

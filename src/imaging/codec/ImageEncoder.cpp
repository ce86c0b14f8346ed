#include "imaging/codec/ImageEncoder.h"

#include "core/AtomicFile.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/FormatEncoders.h"
#include "imaging/metadata/MetadataWriter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

namespace qf::imaging {
namespace {

bool anyTransparent(const Bitmap& b) {
    for (int y = 0; y < b.height; ++y) {
        if (b.format == PixelFormat::RGBA8) {
            const std::uint8_t* p = b.row<std::uint8_t>(y);
            for (int x = 0; x < b.width; ++x)
                if (p[x * 4 + 3] != 255) return true;
        } else if (b.format == PixelFormat::RGBA16) {
            const std::uint16_t* p = b.row<std::uint16_t>(y);
            for (int x = 0; x < b.width; ++x)
                if (p[x * 4 + 3] != 65535) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> encodeImage(const Bitmap& bitmap, const EncodeOptions& options) {
    if (bitmap.empty() || bitmap.bytes.size() < bitmap.rowBytes() * std::size_t(bitmap.height))
        throw ImageFileError(ImageFileError::Kind::writeFailed, "no pixels to write");
    std::vector<std::uint8_t> bytes;
    try {
        switch (options.format) {
            case EncodeFormat::jpeg: {
                const double q = std::isfinite(options.quality) ? options.quality : 0.92;
                const int quality = std::clamp(int(std::lround(q * 100.0)), 1, 100);
                // 8-bit sRGB straight pixels go to the encoder as they are (no copy).
                const bool ready = bitmap.format == PixelFormat::RGBA8 && bitmap.encoding != Encoding::linearSRGB &&
                                   !bitmap.premultiplied;
                bytes = ready ? codec::encodeJpeg(bitmap, quality, options.iccProfile)
                              : codec::encodeJpeg(toSrgb8(bitmap), quality, options.iccProfile);
                break;
            }
            case EncodeFormat::png: {
                Bitmap px = bitmap.format == PixelFormat::RGBA16 && bitmap.encoding != Encoding::linearSRGB &&
                                    !bitmap.premultiplied
                                ? bitmap
                                : toSrgb8(bitmap);
                bytes = codec::encodePng(px, anyTransparent(px), options.iccProfile);
                break;
            }
            case EncodeFormat::tiff16: {
                Bitmap px = toSrgb16(bitmap);
                bytes = codec::encodeTiff16(px, anyTransparent(px), options.iccProfile);
                break;
            }
        }
        if (!options.properties.isEmpty())
            bytes = embedImageProperties(bytes, options.properties, bitmap.width, bitmap.height);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, "out of memory while encoding");
    } catch (const BitmapTooLarge& e) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, e.what());
    }
    return bytes;
}

void writeImageFile(const std::filesystem::path& path, const Bitmap& bitmap, const EncodeOptions& options) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeImage(bitmap, options);
    } catch (const ImageFileError& e) {
        throw e.withPath(path);
    }
    try {
        writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const FileError& e) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, e.what(), path);
    }
}

}  // namespace qf::imaging

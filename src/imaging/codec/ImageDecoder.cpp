/*
 * Turns the bytes of an image file into a converted bitmap. decodeImageFile checks the first
 * bytes, loads the file and passes it to decodeImage, which picks a format decoder by signature,
 * converts the device pixels it returns using their ICC profile, and finally turns them upright
 * when asked. Oversized bitmaps and exhausted memory inside a format decoder become
 * ImageFileError, and the path is added at the outermost level. The codec namespace holds two
 * helpers: a plausibility check on header dimensions and the division of colour by alpha.
 */
#include "imaging/codec/ImageDecoder.h"

#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/FormatDecoders.h"
#include "imaging/codec/Orientation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace qf::imaging {

// Each length test comes before its comparison, so a short or empty span falls through to unknown
// without being read past its end.
ImageFileFormat sniffImageFormat(std::span<const std::uint8_t> b) {
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFileFormat::jpeg;
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileFormat::png;
    // These signatures contain a zero byte, so they need memcmp with an explicit length; a C
    // string comparison would stop early.
    if (b.size() >= 4 && (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0 ||
                          std::memcmp(b.data(), "II+\0", 4) == 0 || std::memcmp(b.data(), "MM\0+", 4) == 0))
        return ImageFileFormat::tiff;
    // Bytes 4 to 7 hold the box type and 8 to 11 the major brand, hence the minimum of 12. The
    // brand alone decides.
    if (b.size() >= 12 && std::memcmp(b.data() + 4, "ftyp", 4) == 0) {
        std::string brand(reinterpret_cast<const char*>(b.data() + 8), 4);
        for (const char* known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1", "avif", "avis"})
            if (brand == known) return ImageFileFormat::heif;
    }
    return ImageFileFormat::unknown;
}

// Based on the stored size, so a reduced decode does not change the answer: a 4000x3000 file with
// EXIF orientation 6 reports 3000x4000.
int DecodedImage::fullWidth() const { return orientationSwapsAxes(orientation) ? storedHeight : storedWidth; }
int DecodedImage::fullHeight() const { return orientationSwapsAxes(orientation) ? storedWidth : storedHeight; }

namespace codec {

// Must run before pixels are allocated. With 2048 pixels per byte, a 10,000-byte file may claim
// 4,194,304 + 20,480,000 = 24,674,304 pixels: 6000x4000 passes, 6000x5000 is corrupt.
void checkPixelBudget(long long width, long long height, std::size_t fileBytes, const DecodeOptions& options,
                      long long pixelsPerByte, const char* format) {
    const std::string name(format);
    if (width <= 0 || height <= 0)
        throw ImageFileError(ImageFileError::Kind::corrupt, name + ": the header gives no image size");
    const long long pixels = width * height;
    // The Bitmap limit still holds when a caller raises maxPixels. A count equal to a limit is
    // accepted.
    if (width > 1'000'000 || height > 1'000'000 || pixels > options.maxPixels || pixels > Bitmap::maxPixels)
        throw ImageFileError(ImageFileError::Kind::tooLarge,
                             name + ": " + std::to_string(width) + "x" + std::to_string(height) + " is more than we open");
    // No compression packs more pixels into a byte than this; a header that
    // claims otherwise is damaged or hostile.
    if (pixels > (1LL << 22) + static_cast<long long>(fileBytes) * pixelsPerByte)
        throw ImageFileError(ImageFileError::Kind::corrupt, name + ": the header claims " + std::to_string(width) + "x" +
                                                                std::to_string(height) + " pixels in " +
                                                                std::to_string(fileBytes) + " bytes");
}

// Works in place on the two integer formats and leaves bitmaps of other formats as they are.
void unpremultiply(Bitmap& b) {
    if (b.format == PixelFormat::RGBA8) {
        for (int y = 0; y < b.height; ++y) {
            std::uint8_t* p = b.row<std::uint8_t>(y);
            for (int x = 0; x < b.width; ++x, p += 4) {
                unsigned a = p[3];
                // Zero alpha would divide by zero, and at full alpha the colour is already
                // straight.
                if (a == 0 || a == 255) continue;
                // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128
                // = 128. The clamp catches colour above its alpha, which would not fit the byte.
                for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
            }
        }
    } else if (b.format == PixelFormat::RGBA16) {
        for (int y = 0; y < b.height; ++y) {
            std::uint16_t* p = b.row<std::uint16_t>(y);
            for (int x = 0; x < b.width; ++x, p += 4) {
                std::uint32_t a = p[3];
                if (a == 0 || a == 65535) continue;
                // The largest sum, 65535 * 65535 + 32767 = 4,294,868,992, still fits in 32
                // unsigned bits.
                for (int c = 0; c < 3; ++c) p[c] = std::uint16_t(std::min<std::uint32_t>(65535u, (p[c] * 65535u + a / 2) / a));
            }
        }
    }
}

}  // namespace codec

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    if (bytes.empty()) throw ImageFileError(ImageFileError::Kind::empty, "empty file");
    DecodedImage result;
    result.format = sniffImageFormat(bytes);
    codec::DevicePixels px;
    try {
        switch (result.format) {
            case ImageFileFormat::jpeg: px = codec::decodeJpeg(bytes, options); break;
            case ImageFileFormat::png: px = codec::decodePng(bytes, options); break;
            case ImageFileFormat::tiff: px = codec::decodeTiff(bytes, options); break;
            case ImageFileFormat::heif: px = codec::decodeHeif(bytes, options); break;
            case ImageFileFormat::unknown:
                throw ImageFileError(ImageFileError::Kind::unsupported, "not a JPEG, PNG, TIFF or HEIF file");
        }
    } catch (const BitmapTooLarge& e) {
        // An ImageFileError from a decoder matches neither handler and keeps its own kind.
        throw ImageFileError(ImageFileError::Kind::tooLarge, e.what());
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::tooLarge, "out of memory while decoding");
    }
    result.storedWidth = px.storedWidth;
    result.storedHeight = px.storedHeight;
    result.bitsPerSample = px.bitsPerSample;
    result.hasAlpha = px.hasAlpha;
    // Zero means the decoder found no orientation. Container turns are the decoder's work, so
    // reporting 1 keeps them from being applied twice below.
    result.orientation = px.containerOriented || px.orientation == 0 ? 1 : px.orientation;
    // Pixels with transparency read back a hair differently from RGBA8 than
    // from float (alpha scaled, not divided): only opaque ones stay 8-bit.
    const DecodeTarget target = options.target == DecodeTarget::linearFloatOrSrgb8 && px.hasAlpha
                                    ? DecodeTarget::linearFloat
                                    : options.target;
    // The conversion needs the profile, so px.icc may be moved into the result only afterwards.
    result.bitmap = codec::convertDecoded(std::move(px.device), px.icc, target);
    result.iccProfile = std::move(px.icc);
    // When this is skipped the rows stay in stored order, and result.orientation tells the caller
    // which turn is still due.
    if (options.applyOrientation) {
        result.bitmap = applyOrientation(std::move(result.bitmap), result.orientation);
        result.orientationApplied = true;
    }
    return result;
}

DecodedImage decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options) {
    // Anything that is not an image of ours is refused from its first bytes,
    // before a (possibly huge) file is read whole.
    const std::vector<std::uint8_t> head = readImageFileHead(path, 16);
    // An empty head means a missing, unreadable, irregular or zero-length file; it goes on to
    // readImageFileBytes, which throws the error that fits.
    if (!head.empty() && sniffImageFormat(head) == ImageFileFormat::unknown)
        throw ImageFileError(ImageFileError::Kind::unsupported, "not a JPEG, PNG, TIFF or HEIF file", path);
    std::vector<std::uint8_t> bytes = readImageFileBytes(path);
    try {
        return decodeImage(bytes, options);
    } catch (const ImageFileError& e) {
        throw e.withPath(path);
    }
}

}  // namespace qf::imaging

#pragma once
// Decoding JPEG, PNG, TIFF and HEIF/HEIC files into bitmaps, with the file's
// ICC profile honoured and its EXIF orientation applied on request.
//
// Every failure (missing, empty, corrupt or truncated file, unsupported
// format, a header asking for an absurd number of pixels) throws
// ImageFileError; nothing is allocated for a size the file cannot hold.
// All functions are safe to call from several threads at once.
#include "imaging/Bitmap.h"
#include "imaging/codec/ImageFileError.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace qf::imaging {

enum class ImageFileFormat { unknown, jpeg, png, tiff, heif };

// The format named by the first bytes (16 are enough).
ImageFileFormat sniffImageFormat(std::span<const std::uint8_t> head);

enum class DecodeTarget {
    sRGB8,        // RGBA8, sRGB-encoded, straight alpha
    linearFloat,  // RGBAf, linear light, sRGB primaries, straight alpha, wide-gamut colours kept outside 0..1
    linearHalf,   // RGBAh: the same values in half floats (half the memory for large photos)
    // As linearFloat, except that opaque 8-bit sRGB pixels stay RGBA8: an
    // image reads them through the same curve to the same values, and a
    // large photo then holds a quarter of the memory, with no whole-frame
    // conversion on opening.
    linearFloatOrSrgb8,
};

struct DecodeOptions {
    DecodeTarget target = DecodeTarget::sRGB8;
    bool applyOrientation = true;
    // Above 0: the decoder may hand back a smaller image as long as its long
    // edge stays at least this many pixels (JPEG decodes with DCT scaling, HEIF
    // takes its thumbnail image when that is big enough). The caller resamples
    // to the exact size it wants.
    int minLongEdge = 0;
    // Headers asking for more pixels than this are refused.
    long long maxPixels = 200'000'000;
};

struct DecodedImage {
    Bitmap bitmap;  // rows from the top; upright when the orientation was applied
    ImageFileFormat format = ImageFileFormat::unknown;
    int storedWidth = 0;   // the full image as stored in the file,
    int storedHeight = 0;  // before any reduction and orientation
    // The file's EXIF orientation (1 when absent). HEIF images carry their
    // turns in the container; those are applied by the decoder whenever
    // orientation is applied, and this stays 1.
    int orientation = 1;
    bool orientationApplied = false;
    int bitsPerSample = 8;
    bool hasAlpha = false;
    std::vector<std::uint8_t> iccProfile;  // the file's own profile; the pixels were converted from it

    // The full-resolution size after orientation.
    int fullWidth() const;
    int fullHeight() const;
};

DecodedImage decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options = {});
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace qf::imaging

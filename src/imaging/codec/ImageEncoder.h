#pragma once
// Writing bitmaps as JPEG (quality), 16-bit TIFF or PNG, each with an
// embedded ICC profile and the metadata of an ImageProperties tree (EXIF,
// TIFF, GPS, IPTC, ExifAux; see MetadataWriter.h for what is written).
// Pixels are taken to be in the colour space of the profile handed in (sRGB
// for srgbIccProfile()); linear-light bitmaps are encoded with the sRGB
// curve, premultiplied ones are unpremultiplied first.
#include "imaging/Bitmap.h"
#include "imaging/RenderWatch.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/metadata/ImageProperties.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qf::imaging {

class Context;
class Image;
struct Rect;

enum class EncodeFormat {
    jpeg,    // 8-bit RGB, alpha dropped
    tiff16,  // 16 bits per channel, RGB (RGBA when any pixel is not opaque), deflate
    png,     // 8 bits per channel (16 when the bitmap is RGBA16), RGB or RGBA
};

struct EncodeOptions {
    EncodeFormat format = EncodeFormat::jpeg;
    double quality = 0.92;  // JPEG compression quality 0..1 (clamped to 0.01..1)
    std::vector<std::uint8_t> iccProfile;  // embedded when not empty
    ImageProperties properties;            // written as metadata when not empty
};

// The encoded file. Throws ImageFileError (writeFailed) when encoding fails.
std::vector<std::uint8_t> encodeImage(const Bitmap& bitmap, const EncodeOptions& options);

// Encodes and writes atomically (a temporary file renamed over `path`), so a
// failed export never leaves a half-written file. Throws ImageFileError, or
// WriteTargetError (core/AtomicFile.h) when what stands at `path` now refuses
// the write (a link put there while the photo rendered).
void writeImageFile(const std::filesystem::path& path, const Bitmap& bitmap, const EncodeOptions& options);

// Renders `bounds` of the image (sRGB, 8 bits a channel, 16 for a TIFF) and
// writes it as writeImageFile does. An opaque TIFF is compressed and written
// band by band as it is rendered, never held whole. False, leaving the target
// untouched, when the image cannot be rendered (an unbounded image); throws
// std::bad_alloc, leaving it untouched too, when memory ran out for the
// render, and ImageFileError or WriteTargetError, as writeImageFile, when the
// file cannot be written. With a watch: followed as it renders, and
// RenderStopped thrown, leaving the target untouched, once it is stopped.
bool renderImageFile(const std::filesystem::path& path, const Context& context, const Image& image,
                     const Rect& bounds, const EncodeOptions& options, const RenderWatch* watch = nullptr);

}  // namespace qf::imaging

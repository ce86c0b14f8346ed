#pragma once
// A minimal, bounds-checked reader of the two things decoders need from an
// EXIF block before any metadata library runs: the orientation and the
// embedded JPEG thumbnail of IFD1. Hostile offsets are ignored, never followed.
#include <cstddef>
#include <cstdint>
#include <span>

namespace qf::imaging::codec {

struct ExifSummary {
    int orientation = 0;             // 1..8, 0 when absent or out of range
    std::size_t thumbnailOffset = 0;  // from the start of the block handed in
    std::size_t thumbnailLength = 0;  // 0 when there is no usable thumbnail
};

// `block` is a TIFF structure ("II*\0" or "MM\0*"), optionally preceded by
// "Exif\0\0" as in a JPEG APP1 segment.
ExifSummary readExifSummary(std::span<const std::uint8_t> block);

// The EXIF payload of a JPEG stream: the APP1 segment starting with
// "Exif\0\0", found by walking the markers before the first scan. Empty when
// there is none.
std::span<const std::uint8_t> findJpegExif(std::span<const std::uint8_t> jpeg);

// The frame size of a JPEG stream from its first SOF marker; false when
// there is none before the first scan.
bool readJpegSize(std::span<const std::uint8_t> jpeg, int& width, int& height);

}  // namespace qf::imaging::codec

#pragma once
// The image strips of a classic TIFF file with one image directory (the form
// our TIFF encoder writes), set aside so that a metadata writer that rebuilds
// the whole file only ever sees the directory: a 24-megapixel 16-bit TIFF is
// some seventy megabytes of strips and a few kilobytes of directory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qf::imaging::codec {

struct TiffStandIn {
    // The same header and directory (every entry with its type, count and
    // value), the values after the directory, then every strip one byte long
    // (and one byte of padding), last in the file.
    std::vector<std::uint8_t> bytes;
    // The real strips, in order, inside the file handed to tiffStandIn.
    std::vector<std::span<const std::uint8_t>> strips;
};

// Nothing unless `tiff` is a classic TIFF with one directory, stored in
// strips that all lie inside the file, and no entry pointing at further
// directories or data (EXIF, GPS, sub-images, thumbnails, tiles).
std::optional<TiffStandIn> tiffStandIn(std::span<const std::uint8_t> tiff);

// `written` is a TIFF written from a stand-in: its first directory's strips
// are still one byte each, padded to two, and end the file. They are cut off,
// and the strip offsets and byte counts set for `strips` to follow the rest,
// each padded to an even length as a TIFF writer rewriting the whole file
// lays them out (paddedStrips). False (and `written` unchanged) when it does
// not have that shape.
bool placeTiffStrips(std::vector<std::uint8_t>& written, std::span<const std::span<const std::uint8_t>> strips);

// `strips` in file order, each odd one followed by a byte of padding.
std::vector<std::span<const std::uint8_t>> paddedStrips(std::span<const std::span<const std::uint8_t>> strips);

// placeTiffStrips, then the strips appended: the whole file.
bool restoreTiffStrips(std::vector<std::uint8_t>& written, std::span<const std::span<const std::uint8_t>> strips);

}  // namespace qf::imaging::codec

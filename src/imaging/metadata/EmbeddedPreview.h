#pragma once
// The JPEG previews a file carries (a JPEG's EXIF thumbnail, the previews of
// a RAW file), found through Exiv2 and, where Exiv2 finds none, LibRaw. Only
// the chosen preview's bytes are read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace qf::imaging {

struct EmbeddedJpeg {
    std::vector<std::uint8_t> bytes;  // a complete JPEG stream
    int width = 0, height = 0;        // as stored (not turned)
    int fileOrientation = 1;          // the EXIF orientation of the file it came from
};

enum class PreviewChoice {
    largest,         // the most pixels (the camera's own rendering, for its look)
    smallestAtLeast  // the smallest whose long edge reaches minLongEdge, else the largest
};

// Never throws: nothing when the file has no usable JPEG preview.
std::optional<EmbeddedJpeg> embeddedJpeg(const std::filesystem::path& path, PreviewChoice choice,
                                         int minLongEdge = 0);

}  // namespace qf::imaging

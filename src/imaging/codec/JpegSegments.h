#pragma once
// Where a JPEG file's scan begins: everything before it is markers and
// segments (frame header, tables, metadata), everything after is compressed
// pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qf::imaging::codec {

struct JpegScan {
    std::size_t sof = 0;        // offset of the baseline frame header's marker (0: none)
    std::size_t sos = 0;        // offset of the scan header's marker
    std::size_t dataStart = 0;  // first compressed byte, just past the scan header
};

// The first scan of `jpeg`, or nothing when the bytes are no JPEG or end
// before it.
std::optional<JpegScan> firstJpegScan(std::span<const std::uint8_t> jpeg);

}  // namespace qf::imaging::codec

#pragma once
// Where a JPEG file's scan begins: everything before it is markers and
// segments (frame header, tables, metadata), everything after is compressed
// pixels. A scan with restart markers can be cut into its intervals, and
// intervals joined into a scan again: this is how large images are encoded
// and decoded band by band on several cores.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qf::imaging::codec {

struct JpegScan {
    std::size_t sof = 0;        // offset of the baseline frame header's marker (0: none)
    std::size_t sos = 0;        // offset of the scan header's marker
    std::size_t dataStart = 0;  // first compressed byte, just past the scan header
};

// The first scan of `jpeg`, or nothing when the bytes are no JPEG or end
// before it.
std::optional<JpegScan> firstJpegScan(std::span<const std::uint8_t> jpeg);

// The compressed data of the scan starting at `dataStart`, one byte range per
// restart interval, in order, without the markers and their fill bytes.
// Nothing unless the markers come in sequence (RST0 … RST7, RST0, …) and the
// scan is the image's last (its data ends with the end-of-image marker).
std::optional<std::vector<std::span<const std::uint8_t>>> restartIntervals(std::span<const std::uint8_t> jpeg,
                                                                            std::size_t dataStart);

// A baseline JPEG of `height` rows: `header` (everything before the first
// compressed byte, with its frame header's marker at `sof`) with its frame
// height replaced, then the intervals joined by RST0, RST1, … markers, then
// the end-of-image marker.
std::vector<std::uint8_t> joinRestartIntervals(std::span<const std::uint8_t> header, std::size_t sof, int height,
                                               std::span<const std::span<const std::uint8_t>> intervals);

}  // namespace qf::imaging::codec

/*
 * Finds where a JPEG's compressed data begins, cuts that data at its restart markers, and glues
 * such pieces back into one file. The walk to the scan hops by segment lengths, while the cut has
 * to search for 0xFF bytes because compressed data carries no length. Cut intervals are views into
 * the input, which must outlive them; joining copies into a new buffer.
 */
#include "imaging/codec/JpegSegments.h"

#include <cstring>

namespace qf::imaging::codec {

std::optional<JpegScan> firstJpegScan(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
    JpegScan scan;
    std::size_t at = 2;  // past SOI
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        if (length < 2) return std::nullopt;
        if (marker == 0xC0 && scan.sof == 0) scan.sof = at;
        if (marker == 0xDA) {
            scan.sos = at;
            // A segment's length counts its own two bytes but not the marker's: a scan header at
            // 600 with length 12 puts the data at 614.
            scan.dataStart = at + 2 + length;
            if (scan.dataStart > jpeg.size()) return std::nullopt;
            return scan;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<std::vector<std::span<const std::uint8_t>>> restartIntervals(std::span<const std::uint8_t> jpeg,
                                                                            std::size_t dataStart) {
    std::vector<std::span<const std::uint8_t>> intervals;
    const std::uint8_t* const bytes = jpeg.data();
    const std::size_t size = jpeg.size();
    std::size_t begin = dataStart, at = dataStart;
    while (at < size) {
        // Inside compressed data a 0xFF byte is either stuffed (followed by
        // 0x00) or starts a marker, possibly after more 0xFF fill bytes.
        const void* found = std::memchr(bytes + at, 0xFF, size - at);
        if (!found) return std::nullopt;
        // The interval stops at the first 0xFF, so fill bytes before the marker stay out of it.
        const std::size_t end = std::size_t(static_cast<const std::uint8_t*>(found) - bytes);
        at = end + 1;
        while (at < size && bytes[at] == 0xFF) ++at;
        if (at >= size) return std::nullopt;
        const std::uint8_t marker = bytes[at++];
        if (marker == 0x00) continue;
        const bool last = marker == 0xD9;
        // The number of stored intervals gives the marker due: with 9 stored, 9 % 8 = 1, so it
        // must be 0xD1.
        if (!last && marker != 0xD0 + intervals.size() % 8) return std::nullopt;  // another scan, or out of order
        intervals.emplace_back(bytes + begin, end - begin);
        if (last) return intervals;
        begin = at;
    }
    return std::nullopt;  // the data ends inside the scan
}

std::vector<std::uint8_t> joinRestartIntervals(std::span<const std::uint8_t> header, std::size_t sof, int height,
                                               std::span<const std::span<const std::uint8_t>> intervals) {
    std::size_t total = header.size() + 2;
    for (const auto& interval : intervals) total += interval.size() + 2;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    out.insert(out.end(), header.begin(), header.end());
    // The height follows marker, length and precision (2 + 2 + 1 bytes), high byte first: 3000
    // becomes 0x0B, 0xB8. Callers must keep it within 16 bits and pass a header that reaches past
    // sof + 6.
    out[sof + 5] = std::uint8_t(height >> 8);
    out[sof + 6] = std::uint8_t(height & 0xFF);
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        out.insert(out.end(), intervals[i].begin(), intervals[i].end());
        if (i + 1 < intervals.size()) {
            out.push_back(0xFF);
            out.push_back(std::uint8_t(0xD0 + i % 8));
        }
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

}  // namespace qf::imaging::codec

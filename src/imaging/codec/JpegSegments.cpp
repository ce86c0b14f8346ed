#include "imaging/codec/JpegSegments.h"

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
            scan.dataStart = at + 2 + length;
            if (scan.dataStart > jpeg.size()) return std::nullopt;
            return scan;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace qf::imaging::codec

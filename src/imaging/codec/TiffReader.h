#pragma once
// Bounds-checked reading of a TIFF structure's numbers in the byte order its
// header names ("II": little-endian, "MM": big-endian).
#include <cstddef>
#include <cstdint>
#include <span>

namespace qf::imaging::codec {

struct TiffReader {
    std::span<const std::uint8_t> d;
    bool little = true;

    bool has(std::size_t off, std::size_t n) const { return off <= d.size() && n <= d.size() - off; }
    std::uint16_t u16(std::size_t off) const {
        return little ? std::uint16_t(d[off] | d[off + 1] << 8) : std::uint16_t(d[off] << 8 | d[off + 1]);
    }
    std::uint32_t u32(std::size_t off) const {
        return little ? std::uint32_t(d[off]) | std::uint32_t(d[off + 1]) << 8 | std::uint32_t(d[off + 2]) << 16 |
                            std::uint32_t(d[off + 3]) << 24
                      : std::uint32_t(d[off]) << 24 | std::uint32_t(d[off + 1]) << 16 |
                            std::uint32_t(d[off + 2]) << 8 | std::uint32_t(d[off + 3]);
    }
    // Value of a SHORT or LONG entry with count 1 (stored in the entry itself).
    bool scalar(std::size_t entry, std::uint32_t& out) const {
        std::uint16_t type = u16(entry + 2);
        if (u32(entry + 4) != 1) return false;
        if (type == 3) out = u16(entry + 8);
        else if (type == 4) out = u32(entry + 8);
        else return false;
        return true;
    }
    // Reads the byte order and the magic number of a classic TIFF header.
    bool readHeader() {
        if (!has(0, 8)) return false;
        if (d[0] == 'I' && d[1] == 'I') little = true;
        else if (d[0] == 'M' && d[1] == 'M') little = false;
        else return false;
        return u16(2) == 42;
    }
};

}  // namespace qf::imaging::codec

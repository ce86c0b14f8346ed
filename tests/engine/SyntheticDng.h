/*
 * Reads the sensor data of a RAW file through LibRaw, repeats it to a wanted size and writes it
 * out as a little-endian DNG. The usual path is readBayer, then tiled, then writeDng. Since TIFF
 * directories refer to data by absolute file offset, writeDng first works out where every block
 * goes and only then streams the blocks in that same order. Offsets are 32-bit, so the whole file
 * has to stay below 4 GiB.
 */
#pragma once
// Camera RAW files built from the real Bayer data of colorchart.dng: the
// sensor's visible area tiled to any size, written as an uncompressed 16-bit
// DNG with the chart's colour matrix, levels and as-shot white, and
// optionally a JPEG preview in a sub-image (where cameras put theirs).
// Header-only: the benchmarks include it too.
#include <libraw/libraw.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace syntheticdng {

// Rows are stored without padding: site (x, y) is sites[y * width + x], and writeDng relies on
// sites holding exactly width × height values.
struct Bayer {
    int width = 0, height = 0;  // even, RGGB from the top-left photosite
    std::vector<std::uint16_t> sites;
};

// The visible photosites of a RAW file (black level included).
inline Bayer readBayer(const std::filesystem::path& raw) {
    auto lr = std::make_unique<LibRaw>();
    // raw_image is null when LibRaw unpacks a file into something other than one value per
    // photosite, so that case is refused as well.
    if (lr->open_file(raw.c_str()) != LIBRAW_SUCCESS || lr->unpack() != LIBRAW_SUCCESS || !lr->imgdata.rawdata.raw_image)
        throw std::runtime_error("cannot read the Bayer data of " + raw.string());
    const auto& s = lr->imgdata.sizes;
    Bayer b;
    // Clearing the lowest bit keeps whole 2 × 2 colour cells; a width of 5201 becomes 5200.
    b.width = s.width & ~1;
    b.height = s.height & ~1;
    b.sites.resize(std::size_t(b.width) * b.height);
    // raw_pitch counts bytes, while raw_image is indexed in 16-bit values. Each copied row skips
    // the top and left margins, which lie outside the visible area.
    const std::size_t pitch = s.raw_pitch / 2;
    for (int y = 0; y < b.height; ++y)
        std::memcpy(&b.sites[std::size_t(y) * b.width], lr->imgdata.rawdata.raw_image + (y + s.top_margin) * pitch + s.left_margin,
                    std::size_t(b.width) * 2);
    return b;
}

// `source` repeated to width × height (both rounded down to even).
inline Bayer tiled(const Bayer& source, int width, int height) {
    Bayer b;
    b.width = width & ~1;
    b.height = height & ~1;
    b.sites.resize(std::size_t(b.width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        // The source size is even, so the modulo keeps the parity of x and y and the RGGB pattern
        // runs on across the seams. With a source 100 wide, column 101 reads column 1, odd like
        // itself. The source must not be empty, as its size is the divisor.
        const std::uint16_t* row = &source.sites[std::size_t(y % source.height) * source.width];
        std::uint16_t* out = &b.sites[std::size_t(y) * b.width];
        for (int x = 0; x < b.width; ++x) out[x] = row[x % source.width];
    }
    return b;
}

// The size is written to the tags as given and is not compared with the JPEG stream.
struct Preview {
    std::vector<std::uint8_t> jpeg;  // a complete JPEG stream
    int width = 0, height = 0;
};

namespace detail {

// Holds no state. The typed helpers turn values into little-endian entries, and ifd() lays a set
// of entries out as one directory.
class TiffWriter {
public:
    // count is the number of values, not bytes: three shorts have count 3 and 6 bytes of data.
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count;
        std::vector<std::uint8_t> data;
    };
    void u16(std::vector<std::uint8_t>& v, std::uint32_t x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
    void u32(std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
    }
    Entry shorts(std::uint16_t tag, std::vector<std::uint32_t> values) {
        Entry e{tag, 3, std::uint32_t(values.size()), {}};
        for (auto x : values) u16(e.data, x);
        return e;
    }
    Entry longs(std::uint16_t tag, std::vector<std::uint32_t> values) {
        Entry e{tag, 4, std::uint32_t(values.size()), {}};
        for (auto x : values) u32(e.data, x);
        return e;
    }
    Entry bytes(std::uint16_t tag, std::vector<std::uint8_t> values) {
        return Entry{tag, 1, std::uint32_t(values.size()), std::move(values)};
    }
    Entry ascii(std::uint16_t tag, const std::string& s) {
        // The count includes the closing zero byte, as TIFF asks, so a five-letter string has
        // count 6.
        Entry e{tag, 2, std::uint32_t(s.size() + 1), {}};
        e.data.assign(s.begin(), s.end());
        e.data.push_back(0);
        return e;
    }
    Entry rationals(std::uint16_t tag, bool isSigned, const std::vector<double>& values) {
        Entry e{tag, std::uint16_t(isSigned ? 10 : 5), std::uint32_t(values.size()), {}};
        for (double v : values) {
            // Each value becomes a fraction over 10000, so four decimals survive: -0.1164 is
            // stored as -1164/10000. Going through int32 keeps the bit pattern of negative numbers
            // for the signed type.
            u32(e.data, std::uint32_t(std::int32_t(std::lround(v * 10000))));
            u32(e.data, 10000);
        }
        return e;
    }
    // An IFD at `at` (entries sorted by tag); out-of-line values follow it.
    std::vector<std::uint8_t> ifd(std::vector<Entry> entries, std::uint32_t at) {
        // TIFF requires ascending tags; sorting here lets callers add entries in any order.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        std::vector<std::uint8_t> head, tail;
        // The values start after the 2-byte entry count, 12 bytes per entry and the 4-byte link to
        // the next directory. With 11 entries that is at + 138.
        const std::uint32_t tailStart = at + 2 + 12 * std::uint32_t(entries.size()) + 4;
        u16(head, std::uint32_t(entries.size()));
        for (const Entry& e : entries) {
            u16(head, e.tag), u16(head, e.type), u32(head, e.count);
            // Up to four bytes sit in the entry itself, left-aligned and zero-filled; anything
            // longer goes to the tail and the entry holds its file offset.
            if (e.data.size() <= 4) {
                std::vector<std::uint8_t> v = e.data;
                v.resize(4, 0);
                head.insert(head.end(), v.begin(), v.end());
            } else {
                u32(head, tailStart + std::uint32_t(tail.size()));
                tail.insert(tail.end(), e.data.begin(), e.data.end());
                // Keeps the next value on an even offset, given that `at` is even.
                if (tail.size() & 1) tail.push_back(0);
            }
        }
        u32(head, 0);  // no next IFD
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
};

}  // namespace detail

// A DNG of the Bayer data with the chart camera's tags; each preview goes
// into a sub-image of its own as a JPEG (new subfile type 1), as cameras
// store theirs.
inline void writeDng(const std::filesystem::path& path, const Bayer& bayer, const std::vector<Preview>& previews = {},
                     int orientation = 1) {
    detail::TiffWriter w;
    const std::uint32_t rawBytes = std::uint32_t(bayer.sites.size() * 2);
    // Layout: header (8), raw data, the preview JPEGs, their IFDs, IFD0.
    const std::uint32_t rawAt = 8;
    std::vector<std::uint32_t> jpegAt;
    std::uint32_t at = rawAt + rawBytes;
    for (const Preview& p : previews) {
        jpegAt.push_back(at);
        at += std::uint32_t(p.jpeg.size());
    }
    std::vector<std::uint32_t> subAt;
    std::vector<std::vector<std::uint8_t>> subs;
    for (std::size_t i = 0; i < previews.size(); ++i) {
        const Preview& p = previews[i];
        at = (at + 1) & ~1u;
        subAt.push_back(at);
        // The directory contains absolute offsets, so it is valid only when written at exactly
        // this position. Only the three bit depths go to the tail, which makes it 138 + 6 = 144
        // bytes long.
        subs.push_back(w.ifd({w.longs(254, {1}), w.longs(256, {std::uint32_t(p.width)}),
                              w.longs(257, {std::uint32_t(p.height)}), w.shorts(258, {8, 8, 8}), w.shorts(259, {7}),
                              w.shorts(262, {6}), w.longs(273, {jpegAt[i]}), w.shorts(277, {3}),
                              w.longs(278, {std::uint32_t(p.height)}), w.longs(279, {std::uint32_t(p.jpeg.size())}),
                              w.shorts(284, {1})},
                             at));
        at += std::uint32_t(subs.back().size());
    }
    const std::uint32_t ifd0At = (at + 1) & ~1u;
    // The sensor data is a single strip: rows per strip equals the height, with one offset and one
    // byte count. The pattern 0, 1, 1, 2 means RGGB and must match the layout in Bayer. The black
    // level is declared because readBayer leaves it in the samples.
    std::vector<detail::TiffWriter::Entry> entries = {
        w.longs(254, {0}),
        w.longs(256, {std::uint32_t(bayer.width)}),
        w.longs(257, {std::uint32_t(bayer.height)}),
        w.shorts(258, {16}),
        w.shorts(259, {1}),
        w.shorts(262, {32803}),
        w.ascii(271, "Canon"),
        w.ascii(272, "Canon EOS Kiss X4"),
        w.longs(273, {rawAt}),
        w.shorts(274, {std::uint32_t(orientation)}),
        w.shorts(277, {1}),
        w.longs(278, {std::uint32_t(bayer.height)}),
        w.longs(279, {rawBytes}),
        w.shorts(284, {1}),
        w.shorts(33421, {2, 2}),
        w.bytes(33422, {0, 1, 1, 2}),
        w.bytes(50706, {1, 4, 0, 0}),
        w.bytes(50707, {1, 1, 0, 0}),
        w.ascii(50708, "Canon EOS Kiss X4"),
        w.longs(50714, {2056}),
        w.longs(50717, {15000}),
        w.rationals(50721, true, {0.6461, -0.1164, -0.0857, -0.3825, 1.1597, 0.2534, -0.0416, 0.154, 0.6039}),
        w.rationals(50728, false, {1.0, 2.477, 1.462}),
    };
    // One entry lists the offsets of all sub-images; it is left out when there are none.
    if (!previews.empty()) entries.push_back(w.longs(330, subAt));
    const std::vector<std::uint8_t> ifd0 = w.ifd(entries, ifd0At);

    // These four bytes and the offset of IFD0 make up the 8 bytes that rawAt allows for.
    std::vector<std::uint8_t> header = {'I', 'I', 42, 0};
    w.u32(header, ifd0At);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    std::vector<std::uint8_t> row(std::size_t(bayer.width) * 2);
    for (int y = 0; y < bayer.height; ++y) {
        for (int x = 0; x < bayer.width; ++x) {
            const std::uint16_t v = bayer.sites[std::size_t(y) * bayer.width + x];
            // Low byte first, matching the "II" header whatever the byte order of the host.
            row[std::size_t(x) * 2] = v & 0xFF;
            row[std::size_t(x) * 2 + 1] = v >> 8;
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    // Fills the gap left by rounding an offset up to even, at most one byte here. On a failed
    // stream tellp() gives -1, which converts to the largest offset, so the loop does not run.
    auto padTo = [&](std::uint32_t offset) {
        for (std::uint32_t p = std::uint32_t(out.tellp()); p < offset; ++p) out.put(0);
    };
    for (const Preview& p : previews) out.write(reinterpret_cast<const char*>(p.jpeg.data()), std::streamsize(p.jpeg.size()));
    for (std::size_t i = 0; i < subs.size(); ++i) {
        padTo(subAt[i]);
        out.write(reinterpret_cast<const char*>(subs[i].data()), std::streamsize(subs[i].size()));
    }
    padTo(ifd0At);
    out.write(reinterpret_cast<const char*>(ifd0.data()), std::streamsize(ifd0.size()));
    // Stream errors stick, so a failed open or an earlier failed write still shows here.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace syntheticdng

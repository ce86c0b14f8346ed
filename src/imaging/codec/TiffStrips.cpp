#include "imaging/codec/TiffStrips.h"

#include "imaging/codec/TiffReader.h"
#include "imaging/HugePages.h"

#include <algorithm>
#include <cstring>

namespace qf::imaging::codec {
namespace {

constexpr std::uint16_t kStripOffsets = 0x0111;
constexpr std::uint16_t kStripByteCounts = 0x0117;
constexpr std::uint16_t kShort = 3, kLong = 4;

// Entries that point at more than their own value: another directory, a
// thumbnail, tiles, free space. A stand-in would leave them pointing nowhere.
constexpr std::uint16_t kPointers[] = {0x0120, 0x0121, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A,
                                       0x0201, 0x0202, 0x8769, 0x8825, 0xA005};

// Bytes of one value of each field type; 0 for types classic TIFF lacks.
std::size_t typeSize(std::uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
        case 3: case 8: return 2;                  // SHORT, SSHORT
        case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
        case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
        default: return 0;
    }
}

struct Entry {
    std::size_t at = 0;  // of the 12-byte entry
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    std::size_t bytes = 0;     // of the value
    std::size_t value = 0;     // where the value is: in the entry or at its offset
};

// The entries of the first directory, each value inside the file; nothing
// when the directory is not all there or a value lies outside the file.
std::optional<std::vector<Entry>> readDirectory(const TiffReader& r, std::uint32_t& next) {
    // The caller must have read the header successfully: that proves the 8 bytes exist and sets
    // the byte order for every number here.
    const std::uint32_t ifd = r.u32(4);
    if (!r.has(ifd, 2)) return std::nullopt;
    const std::uint16_t n = r.u16(ifd);
    // Each entry takes 12 bytes, and the last 4 hold the offset of the next directory.
    if (n == 0 || !r.has(ifd + 2, std::size_t(n) * 12 + 4)) return std::nullopt;
    std::vector<Entry> entries(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        e.at = ifd + 2 + std::size_t(i) * 12;
        e.tag = r.u16(e.at);
        e.type = r.u16(e.at + 2);
        e.count = r.u32(e.at + 4);
        const std::size_t unit = typeSize(e.type);
        if (unit == 0) return std::nullopt;
        e.bytes = unit * std::size_t(e.count);
        // A value of up to 4 bytes sits in the entry itself, a larger one at the offset stored
        // there: two SHORTs (4 bytes) are inline, three (6 bytes) are not.
        e.value = e.bytes <= 4 ? e.at + 8 : r.u32(e.at + 8);
        if (!r.has(e.value, e.bytes)) return std::nullopt;
    }
    next = r.u32(ifd + 2 + std::size_t(n) * 12);
    return entries;
}

const Entry* find(const std::vector<Entry>& entries, std::uint16_t tag) {
    for (const Entry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

// A strip table: SHORT or LONG numbers, one a strip.
bool isStripTable(const Entry* e, std::size_t strips) {
    // The count must match so that an index below `strips` stays within the value whose range
    // readDirectory has checked.
    return e && (e->type == kShort || e->type == kLong) && e->count == strips;
}

std::uint32_t tableValue(const TiffReader& r, const Entry& e, std::size_t i) {
    return e.type == kShort ? r.u16(e.value + 2 * i) : r.u32(e.value + 4 * i);
}

// Writes numbers in the file's byte order: 0x1234 becomes 34 12 when little, 12 34 otherwise. It
// checks no bounds, and a SHORT table value is cut to 16 bits, so fits() has to come first.
struct Writer {
    std::uint8_t* d;
    bool little;
    void u16(std::size_t at, std::uint16_t v) const {
        d[at + (little ? 0 : 1)] = std::uint8_t(v);
        d[at + (little ? 1 : 0)] = std::uint8_t(v >> 8);
    }
    void u32(std::size_t at, std::uint32_t v) const {
        for (int b = 0; b < 4; ++b) d[at + std::size_t(little ? b : 3 - b)] = std::uint8_t(v >> (8 * b));
    }
    void tableValue(const Entry& e, std::size_t i, std::uint32_t v) const {
        if (e.type == kShort) u16(e.value + 2 * i, std::uint16_t(v));
        else u32(e.value + 4 * i, v);
    }
};

bool fits(const Entry& e, std::uint64_t v) { return v <= (e.type == kShort ? 0xFFFFu : 0xFFFFFFFFu); }

}  // namespace

std::optional<TiffStandIn> tiffStandIn(std::span<const std::uint8_t> tiff) {
    TiffReader r{tiff};
    if (!r.readHeader()) return std::nullopt;
    std::uint32_t next = 0;
    const std::optional<std::vector<Entry>> entries = readDirectory(r, next);
    if (!entries || next != 0) return std::nullopt;
    for (const Entry& e : *entries)
        if (std::find(std::begin(kPointers), std::end(kPointers), e.tag) != std::end(kPointers)) return std::nullopt;
    const Entry* offsets = find(*entries, kStripOffsets);
    if (!offsets || offsets->count == 0) return std::nullopt;
    const std::size_t strips = offsets->count;
    const Entry* counts = find(*entries, kStripByteCounts);
    if (!isStripTable(offsets, strips) || !isStripTable(counts, strips)) return std::nullopt;

    TiffStandIn out;
    out.strips.reserve(strips);
    for (std::size_t i = 0; i < strips; ++i) {
        const std::uint32_t at = tableValue(r, *offsets, i), length = tableValue(r, *counts, i);
        if (!r.has(at, length)) return std::nullopt;
        // A view, not a copy: `tiff` has to outlive the strips returned.
        out.strips.push_back(tiff.subspan(at, length));
    }

    // Header, directory, the values that do not fit their entries (each at
    // an even offset), then the one-byte strips.
    const std::size_t directory = 8, n = entries->size();
    // With 12 entries the directory ends at 8 + 2 + 144 + 4 = 158, where the first outside value
    // goes.
    std::size_t end = directory + 2 + 12 * n + 4;
    std::vector<std::size_t> placed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = (*entries)[i];
        if (e.bytes <= 4) continue;
        placed[i] = end;
        end += e.bytes + (e.bytes & 1);
    }
    const std::size_t firstStrip = end;
    // Two bytes a strip, the dummy byte and a pad, so that every strip starts at an even offset.
    end += 2 * strips;
    // `end` lies above every offset written below, so this one test covers them all, including a
    // table of SHORTs.
    if (!fits(*offsets, end)) return std::nullopt;

    // The zeros also serve as the dummy strips, the pads and the next-directory offset, where 0
    // means there is none.
    out.bytes.assign(end, 0);
    const Writer w{out.bytes.data(), r.little};
    std::memcpy(out.bytes.data(), tiff.data(), 4);
    w.u32(4, std::uint32_t(directory));
    w.u16(directory, std::uint16_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = (*entries)[i];
        const std::size_t at = directory + 2 + 12 * i;
        // Tag, type and count stay as they are; only the last 4 bytes, the value or its offset,
        // may differ.
        std::memcpy(&out.bytes[at], &tiff[e.at], 8);
        Entry moved = e;
        moved.at = at;
        moved.value = e.bytes <= 4 ? at + 8 : placed[i];
        if (e.bytes > 4) w.u32(at + 8, std::uint32_t(placed[i]));
        std::memcpy(&out.bytes[moved.value], &tiff[e.value], e.bytes);
        // The strip tables were just copied with their old numbers and are now overwritten: three
        // strips from offset 200 get 200, 202 and 204, each with a count of 1.
        if (e.tag == kStripOffsets)
            for (std::size_t s = 0; s < strips; ++s) w.tableValue(moved, s, std::uint32_t(firstStrip + 2 * s));
        else if (e.tag == kStripByteCounts)
            for (std::size_t s = 0; s < strips; ++s) w.tableValue(moved, s, 1);
    }
    return out;
}

// Every check comes before the first write, so a false return leaves `written` as it was. On true
// it ends where the first strip belongs, and the caller has to append the pieces of paddedStrips
// in order.
bool placeTiffStrips(std::vector<std::uint8_t>& written, std::span<const std::span<const std::uint8_t>> strips) {
    TiffReader r{written};
    if (!r.readHeader() || strips.empty()) return false;
    std::uint32_t next = 0;
    const std::optional<std::vector<Entry>> entries = readDirectory(r, next);
    if (!entries || next != 0) return false;
    const Entry* offsets = find(*entries, kStripOffsets);
    const Entry* counts = find(*entries, kStripByteCounts);
    if (!isStripTable(offsets, strips.size()) || !isStripTable(counts, strips.size())) return false;

    // The stand-in's strips, in order, end the file; nothing else lies there.
    const std::size_t first = tableValue(r, *offsets, 0);
    // The first comparison keeps the unsigned subtraction from wrapping. Three strips must leave
    // exactly 6 bytes.
    if (first > written.size() || written.size() - first != 2 * strips.size()) return false;
    // A value reaching past `first` would be cut off by the resize at the end.
    for (const Entry& e : *entries)
        if (e.value + e.bytes > first) return false;
    for (std::size_t i = 0; i < strips.size(); ++i)
        if (tableValue(r, *offsets, i) != first + 2 * i || tableValue(r, *counts, i) != 1) return false;

    std::vector<std::uint32_t> at(strips.size());
    std::uint64_t end = first;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        // Strips of 5 and 8 bytes from offset 200 land at 200 and 206, and the file ends at 214.
        if (!fits(*offsets, end) || !fits(*counts, strips[i].size())) return false;
        at[i] = std::uint32_t(end);
        end += strips[i].size() + (strips[i].size() & 1);
    }
    // Classic TIFF offsets have 32 bits, so the whole file is held to that range, last strip and
    // its pad included.
    if (end > 0xFFFFFFFFu) return false;

    const Writer w{written.data(), r.little};
    for (std::size_t i = 0; i < strips.size(); ++i) {
        w.tableValue(*offsets, i, at[i]);
        // The count is the strip's true size without the pad: 5 in the example, although 6 bytes
        // are taken up.
        w.tableValue(*counts, i, std::uint32_t(strips[i].size()));
    }
    // Comes last: the tables lie before `first`, so cutting off the dummy strips leaves them
    // intact.
    written.resize(first);
    return true;
}

// The pieces point into the caller's strips, or at a static zero byte after a strip of odd size,
// so no pixel data is copied. Strips of 5 and 8 bytes give three pieces: 5, 1 and 8.
std::vector<std::span<const std::uint8_t>> paddedStrips(std::span<const std::span<const std::uint8_t>> strips) {
    static constexpr std::uint8_t kPad[1] = {0};
    std::vector<std::span<const std::uint8_t>> out;
    out.reserve(strips.size() * 2);
    for (const std::span<const std::uint8_t> strip : strips) {
        out.push_back(strip);
        if (strip.size() & 1) out.emplace_back(kPad);
    }
    return out;
}

bool restoreTiffStrips(std::vector<std::uint8_t>& written, std::span<const std::span<const std::uint8_t>> strips) {
    if (!placeTiffStrips(written, strips)) return false;
    const std::vector<std::span<const std::uint8_t>> pieces = paddedStrips(strips);
    // Taken after placing, so it counts the file without its dummy strips.
    std::size_t size = written.size();
    for (const std::span<const std::uint8_t> piece : pieces) size += piece.size();
    std::vector<std::uint8_t> whole;
    // The exact final size is reserved up front, so the inserts below never move the data out of
    // the memory just advised.
    whole.reserve(size);
    adviseHugePages(whole.data(), whole.capacity());
    whole.insert(whole.end(), written.begin(), written.end());
    for (const std::span<const std::uint8_t> piece : pieces) whole.insert(whole.end(), piece.begin(), piece.end());
    written = std::move(whole);
    return true;
}

}  // namespace qf::imaging::codec

/*
 * Pulls a few facts out of EXIF and JPEG headers without decoding any pixels. One part walks the
 * first two directories of a TIFF structure for the orientation and the thumbnail's place; the
 * other steps through JPEG segments, with a shared walker that hands each payload to a callback.
 * The span found in a JPEG can go straight to the EXIF reader, which skips the signature still at
 * its front. Results are offsets or views into the caller's bytes, so those bytes must outlive
 * them.
 */
#include "imaging/codec/ExifBlock.h"
#include "imaging/codec/TiffReader.h"

#include <cstring>

namespace qf::imaging::codec {

ExifSummary readExifSummary(std::span<const std::uint8_t> block) {
    ExifSummary out;
    std::size_t base = 0;
    // TIFF offsets count from the byte after the signature, so the reader starts there and base is
    // added back to the thumbnail offset.
    if (block.size() >= 6 && std::memcmp(block.data(), "Exif\0\0", 6) == 0) base = 6;
    TiffReader r{block.subspan(std::min(base, block.size()))};
    if (!r.readHeader()) return out;

    std::uint32_t ifd = r.u32(4);
    for (int index = 0; index < 2 && ifd != 0; ++index) {
        if (!r.has(ifd, 2)) break;
        std::uint16_t count = r.u16(ifd);
        // The extra 4 bytes are the link to the next directory. With 3 entries at offset 8, bytes
        // 10 to 49 must exist and the link is read at 46.
        if (!r.has(ifd + 2, std::size_t(count) * 12 + 4)) break;
        std::uint32_t thumbOffset = 0, thumbLength = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            std::size_t e = ifd + 2 + std::size_t(i) * 12;
            std::uint16_t tag = r.u16(e);
            std::uint32_t v = 0;
            if (index == 0 && tag == 0x0112 && r.scalar(e, v) && v >= 1 && v <= 8) out.orientation = int(v);
            if (index == 1 && tag == 0x0201 && r.scalar(e, v)) thumbOffset = v;
            if (index == 1 && tag == 0x0202 && r.scalar(e, v)) thumbLength = v;
        }
        if (index == 1 && thumbLength > 0 && r.has(thumbOffset, thumbLength)) {
            out.thumbnailOffset = base + thumbOffset;
            out.thumbnailLength = thumbLength;
        }
        std::uint32_t next = r.u32(ifd + 2 + std::size_t(count) * 12);
        // A directory linking to itself would otherwise be read again as the thumbnail's
        // directory.
        if (next == ifd) break;
        ifd = next;
    }
    return out;
}

namespace {

// Calls visit(marker, payload) for each header segment before the first
// scan; stops early when visit returns true.
template <typename Visit>
void walkJpegSegments(std::span<const std::uint8_t> jpeg, Visit&& visit) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return;
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF) return;
        std::uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) { ++pos; continue; }  // fill byte
        if (marker == 0xDA || marker == 0xD9) return;  // scan or end: no more headers
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
        // The length counts its own two bytes: 16 means 14 payload bytes, and the next marker lies
        // 18 bytes after this one.
        std::size_t len = std::size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (len < 2 || pos + 2 + len > jpeg.size()) return;
        if (visit(marker, jpeg.subspan(pos + 4, len - 2))) return;
        pos += 2 + len;
    }
}

}  // namespace

bool readJpegSize(std::span<const std::uint8_t> jpeg, int& width, int& height) {
    bool found = false;
    walkJpegSegments(jpeg, [&](std::uint8_t marker, std::span<const std::uint8_t> payload) {
        // C4, C8 and CC lie in the frame header range but are not frame headers.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!sof || payload.size() < 5) return false;
        // Byte 0 is the sample precision; height precedes width, both big-endian, so 0x0F 0xC0
        // gives 4032.
        height = payload[1] << 8 | payload[2];
        width = payload[3] << 8 | payload[4];
        found = width > 0 && height > 0;
        return true;
    });
    return found;
}

std::span<const std::uint8_t> findJpegExif(std::span<const std::uint8_t> jpeg) {
    std::span<const std::uint8_t> exif;
    walkJpegSegments(jpeg, [&](std::uint8_t marker, std::span<const std::uint8_t> payload) {
        // APP1 also carries other data such as XMP, so the marker alone is not enough.
        if (marker == 0xE1 && payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) {
            exif = payload;
            return true;
        }
        return false;
    });
    return exif;
}

}  // namespace qf::imaging::codec

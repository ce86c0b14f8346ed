/*
 * Steps through a PNG by its chunk lengths and, on top of that walk, tests whether the stream ends
 * in image data alone. CRCs are stepped over, not verified.
 */
#include "imaging/codec/PngChunks.h"

#include <cstring>

namespace qf::imaging::codec {

bool PngChunk::is(const char* fourLetters) const { return std::memcmp(type, fourLetters, 4) == 0; }

void forEachPngChunk(std::span<const std::uint8_t> png, const std::function<bool(const PngChunk&)>& visit) {
    std::size_t pos = 8;
    while (pos + 8 <= png.size()) {
        PngChunk c;
        c.offset = pos;
        c.length = std::uint32_t(png[pos]) << 24 | std::uint32_t(png[pos + 1]) << 16 |
                   std::uint32_t(png[pos + 2]) << 8 | png[pos + 3];
        c.type = &png[pos + 4];
        // The visitor runs before the length is checked, so it also sees a cut-off final chunk and
        // must clamp its length.
        if (!visit(c) || c.is("IEND") || c.length > png.size() - (pos + 8)) return;
        // Length, type and CRC add 12 bytes: a 13-byte chunk at 8 is followed by one at 33.
        pos += 12 + std::size_t(c.length);
    }
}

std::optional<std::size_t> trailingImageData(std::span<const std::uint8_t> png) {
    std::optional<std::size_t> first;
    bool ended = false, other = false;
    forEachPngChunk(png, [&](const PngChunk& c) {
        if (c.is("IDAT")) {
            if (!first) first = c.offset;
        } else if (c.is("IEND")) {
            ended = c.length == 0 && c.offset + 12 == png.size();
        } else if (first) {
            other = true;
            return false;
        }
        return true;
    });
    if (!first || !ended || other) return std::nullopt;
    return first;
}

}  // namespace qf::imaging::codec

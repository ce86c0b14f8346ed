#pragma once
// The chunks of a PNG stream: after the 8-byte signature, each chunk is a
// 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace qf::imaging::codec {

struct PngChunk {
    std::size_t offset = 0;   // of the length field
    std::uint32_t length = 0;  // as the chunk declares it; may run past the bytes there are
    const std::uint8_t* type = nullptr;  // four bytes
    bool is(const char* fourLetters) const;
};

// Calls visit for each chunk whose length and type are there, in order, up to
// and including IEND, or until visit returns false or a chunk runs past the
// end of `png`. The signature itself is not checked.
void forEachPngChunk(std::span<const std::uint8_t> png, const std::function<bool(const PngChunk&)>& visit);

// Where the image data begins when the stream ends in nothing but image data:
// the offset of the first IDAT chunk when every chunk from there on is IDAT,
// then one IEND that ends exactly with the bytes. Nothing otherwise.
std::optional<std::size_t> trailingImageData(std::span<const std::uint8_t> png);

}  // namespace qf::imaging::codec

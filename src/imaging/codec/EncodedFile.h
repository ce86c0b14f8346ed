#pragma once
// An encoded file as a head of its own bytes followed by pieces that stay
// where the encoder made them (a TIFF's compressed strips). Written to disk
// piece by piece, tens of megabytes are never copied into one buffer: on
// fresh memory such a copy costs as much as writing the file.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qf::imaging {

struct EncodedFile {
    std::vector<std::uint8_t> head;
    std::vector<std::span<const std::uint8_t>> tail;
    std::shared_ptr<const void> keep;  // owns the memory `tail` points into

    // The whole file in one buffer.
    std::vector<std::uint8_t> joined() &&;
};

}  // namespace qf::imaging

/*
 * Joins head and tail pieces into one contiguous buffer, in file order; without a tail the head is
 * moved out uncopied.
 */
#include "imaging/codec/EncodedFile.h"

#include "imaging/HugePages.h"

namespace qf::imaging {

std::vector<std::uint8_t> EncodedFile::joined() && {
    if (tail.empty()) return std::move(head);
    std::size_t size = head.size();
    for (const std::span<const std::uint8_t> piece : tail) size += piece.size();
    std::vector<std::uint8_t> out;
    out.reserve(size);
    // Comes after reserve and before the inserts first write to the buffer.
    adviseHugePages(out.data(), out.capacity());
    out.insert(out.end(), head.begin(), head.end());
    for (const std::span<const std::uint8_t> piece : tail) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

}  // namespace qf::imaging

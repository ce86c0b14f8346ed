#pragma once
// Float pixel memory for render intermediates. Large blocks are kept after a
// render and handed to the next one: a fresh 60 MB allocation costs ~10 ms
// of page faults, a reused one nothing. The lock is held only to pick or
// return a block, never while pixels are computed.
#include <cstddef>
#include <memory>

namespace qf::imaging::detail {

struct PoolDeleter {
    std::size_t bytes = 0;
    void operator()(float* p) const;
};
using PooledFloats = std::unique_ptr<float[], PoolDeleter>;

// At least `floats` floats, 64-byte aligned, contents undefined. Throws
// std::bad_alloc when memory is exhausted.
PooledFloats acquireFloats(std::size_t floats);

}  // namespace qf::imaging::detail

#pragma once
// What one render did, for tests and diagnostics.
#include <cstddef>

namespace qf::imaging {

struct RenderStats {
    long long pixelsComputed = 0;  // over every node, fused or buffered
    int buffers = 0;               // intermediate regions held in memory
    std::size_t peakBytes = 0;     // most intermediate memory held at once
};

}  // namespace qf::imaging

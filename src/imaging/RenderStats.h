#pragma once
// What one render did, for tests and diagnostics.
#include <cstddef>
#include <string>
#include <vector>

#include "imaging/RenderWatch.h"

namespace qf::imaging {

struct RenderStats {
    long long pixelsComputed = 0;  // over every node, fused or buffered
    int buffers = 0;               // intermediate regions held in memory
    std::size_t peakBytes = 0;     // most intermediate memory held at once
    // Plans the render ran: 1 when it was planned whole, more when it was
    // made in bands to stay within its memory bound (with the nodes computed
    // once for all the bands).
    int bands = 0;
    // The memory the render was held to (what pixels held elsewhere left of
    // its bound).
    std::size_t boundBytes = 0;
    // Set when the render failed for want of memory (a buffer or the result
    // could not be allocated), so callers can say so.
    bool outOfMemory = false;

    // When `trace` is set before the render: one entry per buffered step
    // (a region filter or a fused group of per-pixel steps), in order.
    struct Step {
        std::string name;    // the node that was buffered
        long long pixels = 0;
        double milliseconds = 0;
        std::size_t heldBytes = 0;  // intermediate memory held while it ran
    };
    bool trace = false;
    std::vector<Step> steps;

    // When set before the render: told how far the render is, and stopping
    // it when its flag is set (RenderWatch.h); `cancelled` then tells why
    // the render failed.
    const RenderWatch* watch = nullptr;
    bool cancelled = false;
};

}  // namespace qf::imaging

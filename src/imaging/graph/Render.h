#pragma once
// Demand-driven evaluation of a node graph over one rectangle.
//
// Planning: the rectangle is pushed from the root down through every
// node's ROI, so each node learns the one region (the union of what its
// consumers ask, clipped to its extent) it must produce. Pointwise chains
// are grouped under the node that needs their pixels in memory (a Region
// node's input, a node read by several groups, the root); each group is
// computed row segment by row segment in parallel, fused, every member once
// per segment. Buffers are released as soon as the last group reading them
// is done. At full size, a cheap per-pixel node several groups read is
// computed again in each of them, and the input of a region filter or
// sampler that reads it a row at a time (and is its only reader) is computed
// as it is read: no frame-sized intermediate is held.
#include <cstddef>
#include <functional>

#include "imaging/RenderStats.h"
#include "imaging/graph/Node.h"

namespace qf::imaging::detail {

// Receives finished row segments of the render (called from many threads,
// each segment once): n pixels of row y starting at column x0.
using RowSink = std::function<void(int y, int x0, int n, const float* pixels)>;

// The order in which rows reach the sink. `any`: each thread works through
// its own stretch of the rectangle. `topFirst`: rows are handed out from the
// top (the highest y) down as threads come free, so the rows near the top
// are all done long before those at the bottom, for a consumer that writes
// the rows in a file's order as they come.
enum class RowOrder { any, topFirst };

// False when the graph cannot be rendered over `rect` (memory, an infinite
// region asked of a node); the sink may then have seen part of the rows.
// `target`, when given, is memory laid out as `rect` in working values: a
// region filter that produces the result may write there directly, and the
// sink then receives pointers into it.
//
// The render holds at most `memoryBound` bytes of intermediate buffers at
// once (the caller's result and pixels read in place aside): a graph whose
// plan over `rect` would hold more is rendered in bands across the whole
// width, from the top down, each with the overlap its nodes' reach asks,
// smaller until each fits; nodes whose region is the whole of what any band
// asks are computed once and kept for all the bands, and so are nodes much
// smaller than what they read (a reduced copy, a statistic) whose region is
// the same for every band: cheap to hold, dear to work out again.
//
// `BoundKind::limit`: when even the smallest band cannot fit, the render
// fails as when memory runs out. `BoundKind::goal`: what no band brings
// under the bound is rendered in one piece from where the bands stopped,
// with what was kept, as a render without a bound would be; nothing is
// worked out or handed to the sink twice. Nor does a goal make bands thinner
// once their overlaps would more than double the work of their rows: it goes
// on past the bound with the thinnest bands that do not, or in one piece
// when that holds less. Bands of a height already taken go on while they fit
// (inside the frame their overlaps lie on both sides).
enum class BoundKind { limit, goal };
bool renderGraph(const NodePtr& root, const IRect& rect, const RowSink& sink, RenderStats* stats,
                 const MutView* target, RowOrder order, std::size_t memoryBound, BoundKind kind);

}  // namespace qf::imaging::detail

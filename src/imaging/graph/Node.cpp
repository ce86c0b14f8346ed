#include "imaging/graph/Node.h"

#include <algorithm>
#include <cstring>

namespace qf::imaging::detail {

Node::Node(Rect extent_, std::vector<NodePtr> inputs_)
    : extent(extent_), pixels(IRect::covering(extent_)), inputs(std::move(inputs_)) {}

void Node::computeSpan(const float* const*, float* out, int, int, int n) const {
    std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(n));
}

void Node::computeSampled(const ConstView&, float* out, int, int, int n, SampleCache&) const {
    std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(n));
}

IRect Node::inputRoi(int, const IRect& out) const { return out; }

void Node::computeRegion(const ConstView*, const MutView&, const IRect&) const {}

void Node::computeRegionFromRows(const RowSource&, const MutView&, const IRect&) const {}

void Node::computeSampledFromRows(const RowSource&, float* out, int, int, int n, SampleCache&) const {
    std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(n));
}

const float* ViewRows::row(int y, int x0, int n, float* scratch) const {
    const IRect& r = view_.rect;
    if (y >= r.y0() && y < r.y1() && x0 >= r.x0() && x0 + n <= r.x1()) return view_.at(x0, y);
    std::memset(scratch, 0, sizeof(float) * 4 * static_cast<std::size_t>(n));
    if (y >= r.y0() && y < r.y1()) {
        const int a = std::max(x0, r.x0()), e = std::min(x0 + n, r.x1());
        if (e > a) std::memcpy(scratch + 4 * (a - x0), view_.at(a, y), sizeof(float) * 4 * static_cast<std::size_t>(e - a));
    }
    return scratch;
}

}  // namespace qf::imaging::detail

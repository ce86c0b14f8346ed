#include "imaging/graph/Node.h"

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

}  // namespace qf::imaging::detail

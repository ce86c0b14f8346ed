#include "imaging/graph/Render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Parallel.h"
#include "imaging/graph/BufferPool.h"

namespace qf::imaging::detail {

namespace {

constexpr int kSpan = 1024;  // pixels per row segment: scratch rows stay in L1/L2

// Pixels a scratch row holds beyond the task's segment: a streamed
// sampler reads its segment and its reach either side (a few pixels for
// noise smoothing and small blurs), which then comes in one piece instead
// of a full segment and a sliver, each worked out through the whole chain
// and copied together.
constexpr int kReachRoom = 64;

// As long as the longest row segment read (a segment and its reach).
alignas(64) const float kZeros[(kSpan + kReachRoom) * 4] = {};

// A task's scratch rows (one per slot, every thread its own) stay within
// this: a group of thousands of members (hundreds of heal spots laid in one
// pass) works in narrower segments instead of holding hundreds of megabytes
// of scratch on every thread.
constexpr std::size_t kScratchBytes = 8u << 20;
constexpr int kNarrowestSpan = 64;
// A group holding a node with a sparse mask (Node::sparseMask) works in
// narrower segments: more of them are black throughout and passed on.
constexpr int kGatedSpan = 256;

// The segment width for a task of `slots` scratch rows (each kReachRoom
// pixels wider).
int spanFor(int slots) {
    const std::size_t fits = kScratchBytes / (std::size_t(std::max(1, slots)) * 4 * sizeof(float));
    return int(std::clamp<std::size_t>(fits > kReachRoom ? fits - kReachRoom : 0, kNarrowestSpan, kSpan));
}

// Intermediates from this many pixels on (full-size exports) are computed
// again by each reader, or as their one reader reads them, instead of being
// held: a fresh frame-sized buffer costs more in page faults and memory than
// the recomputation. Smaller ones (previews) are buffered, from blocks the
// pool hands back render after render.
constexpr long long kStreamFrom = 8'000'000;

struct Block {
    PooledFloats mem;
    std::size_t bytes = 0;
    std::size_t* counter = nullptr;
    ~Block() {
        if (counter) *counter -= bytes;
    }
};

// A node computed once, before the bands of a render too large to plan
// whole, and read by every band: its buffer covers what the whole render
// would have asked of it (zeros outside its pixels).
struct KeptBuffer {
    std::shared_ptr<Block> memory;
    MutView buffer;
};
using KeptBuffers = std::unordered_map<const Node*, KeptBuffer>;

struct Mapping {
    int group = -1, tag = -1, dx = 0, dy = 0;
    bool operator==(const Mapping&) const = default;
};

// A member has one row slot in each group it is worked out in: a node read
// at two places in one group (a clone reading its spot and its source) would
// have the second read write over the first while its reader still holds
// it, so such a node is held instead.
bool eachGroupOnce(const std::vector<Mapping>& maps) {
    for (std::size_t a = 0; a < maps.size(); ++a)
        for (std::size_t b = a + 1; b < maps.size(); ++b)
            if (maps[a].group == maps[b].group) return false;
    return true;
}

struct PNode {
    const Node* node = nullptr;
    NodeKind kind = NodeKind::Pointwise;
    std::vector<int> in;
    std::vector<std::pair<int, int>> consumers;  // (consumer, input slot)
    IRect request;  // union of what live consumers ask
    IRect need;     // request ∩ the node's pixels
    bool live = false;
    bool materialised = false;
    bool kept = false;     // computed before the bands: read from the kept buffer
    bool perEdge = false;  // cheap leaf recomputed for every reader
    bool forward = false;  // a crop whose input is already empty outside it
    // A group root that is never held in memory: its one reader, a region
    // filter or sampler taking rows in order, computes its rows as it reads.
    bool streamed = false;
    // Where the node is computed: for each group, its pixel offset from the
    // group root and the clamp it sits under (`tag`: its rows are remapped),
    // or −1. One entry, except for cheap nodes computed again in every
    // group that reads them.
    std::vector<Mapping> maps;
    // Materialised nodes. A clamp may write its margins around the buffer of
    // its input (sharedHost), so both keep the block alive.
    std::shared_ptr<Block> memory;
    MutView buffer;
    MutView whole;  // the whole of `memory`'s block
    IRect readable;       // where readers find this node's own values
    bool direct = false;  // pixels read in place from a bitmap
    bool intoTarget = false;  // the region filter that makes the result writes the caller's memory
    int clampGuest = -1;  // the clamp extending this node's buffer
    int heir = -1;        // the group that writes its result over this node's buffer
    int sharedHost = -1;  // for such a clamp: the node it extends
    int readers = 0;
    // Group roots: members (topological order), the first scratch slot of
    // each member (its own row, then one per input; −1 for non-members),
    // buffers read, streamed groups read, and how many rows around each row
    // its streamed samplers read.
    std::vector<int> members;
    std::vector<int> slotBase;
    // Scratch slots a task of this group uses: its members' and, for a group
    // that starts tasks (not one streamed inside another's), those of the
    // streamed groups read inside its tasks.
    int slots = 0;
    bool gated = false;  // a member passes an input on where its sparse mask is black
    std::vector<int> reads;
    std::vector<int> streams;
    int streamReach = 0;
};

struct MemoKey {
    int y = 0, x0 = 0, n = -1;
    const float* ptr = nullptr;
};

// Numbers the tasks, so samplers know when their kept work is stale.
std::atomic<std::uint64_t> gTasks{0};

// Per-task scratch: one row segment per slot, plus memo keys and what
// samplers keep between rows.
struct TaskScratch {
    std::vector<float> arena;
    std::vector<MemoKey> memo;
    std::vector<SampleCache> samplers;  // per slot
    int span = kSpan;  // pixels per scratch row in this task (each holds kReachRoom more)
    void reset(int slots) {
        span = spanFor(slots);
        std::size_t need = static_cast<std::size_t>(slots) * (span + kReachRoom) * 4;
        if (arena.size() < need) arena.resize(need);
        memo.assign(static_cast<std::size_t>(slots), MemoKey{});
        if (samplers.size() < static_cast<std::size_t>(slots)) samplers.resize(static_cast<std::size_t>(slots));
        const std::uint64_t task = ++gTasks;
        for (SampleCache& c : samplers) c.task = task;
    }
    float* slot(int s) { return arena.data() + static_cast<std::size_t>(s) * (span + kReachRoom) * 4; }
};

thread_local TaskScratch tScratch;

// fn(a, z) over the rows [y0, y1) in stretches of `grain`; with `topFirst`
// the stretches are handed out from the top down as threads come free, and
// fn goes through its own from the top down too (rowOf).
// The k-th row fn goes through in its stretch [a, z).
int rowOf(RowOrder order, int a, int z, int k) { return order == RowOrder::topFirst ? z - 1 - k : a + k; }

void forRows(int y0, int y1, int grain, RowOrder order, const std::function<void(int, int)>& fn) {
    if (order == RowOrder::any || y1 - y0 <= grain) {
        parallelFor(y0, y1, grain, fn);
        return;
    }
    const int stretches = (y1 - y0 + grain - 1) / grain;
    std::atomic<int> next{0};
    parallelFor(0, std::min(stretches, maxThreads()), 1, [&](int, int) {
        for (int k = next++; k < stretches; k = next++) {
            const int top = y1 - k * grain;
            fn(std::max(y0, top - grain), top);
        }
    });
}

// Zeros in the rows `area` of `b` around the computed part `need`.
void zeroAround(const MutView& b, const IRect& area, const IRect& need) {
    for (int y = area.y0(); y < area.y1(); ++y) {
        if (y < need.y0() || y >= need.y1()) {
            std::memset(b.row(y), 0, sizeof(float) * 4 * static_cast<std::size_t>(area.w));
            continue;
        }
        std::memset(b.row(y), 0, sizeof(float) * 4 * static_cast<std::size_t>(need.x0() - area.x0()));
        std::memset(b.at(need.x1(), y), 0, sizeof(float) * 4 * static_cast<std::size_t>(area.x1() - need.x1()));
    }
}

IRect clampRect(const IRect& r, const IRect& src) {
    if (r.empty() || src.empty()) return {};
    auto cx = [&](int v) { return std::clamp(v, src.x0(), src.x1() - 1); };
    auto cy = [&](int v) { return std::clamp(v, src.y0(), src.y1() - 1); };
    return IRect::fromEdges(cx(r.x0()), cy(r.y0()), cx(r.x1() - 1) + 1, cy(r.y1() - 1) + 1);
}

// Thrown between steps when the render's watch was stopped.
struct Stopped {};

class Renderer {
public:
    Renderer(const Node* root, const IRect& rect, RenderStats* stats, const MutView* target, RowOrder order,
             const KeptBuffers* kept = nullptr)
        : rect_(rect), stats_(stats), target_(target ? *target : MutView{}), order_(order), kept_(kept) {
        build(root);
    }

    ~Renderer() { nodes_.clear(); }  // blocks report their release to bytes_
    // Works out what every node must produce and which buffers it holds.
    void plan();
    // The most buffer memory the planned render holds at once, in the order
    // it runs (the caller's result and pixels read in place aside), counting
    // what it spares (Node::sizesBandsAsHeld, a node worked out again where a
    // few others read it) as held.
    std::size_t plannedPeak() const;
    bool run(const RowSink& sink);
    // Told the share of this plan's work done after each buffered step.
    void onStep(std::function<void(double)> step) { onStep_ = std::move(step); }

    // What the band planner compares between plans of one graph: nodes are
    // numbered alike in every plan of it.
    int size() const { return root_ + 1; }
    const IRect& rect() const { return rect_; }
    const Node* node(int i) const { return nodes_[i].node; }
    const IRect& need(int i) const { return nodes_[i].need; }
    const IRect& request(int i) const { return nodes_[i].request; }
    // Held in memory (or computed as read) over its region, not fused into
    // its readers' rows.
    bool buffered(int i) const {
        const PNode& p = nodes_[i];
        return p.live && (p.materialised || p.streamed) && !p.direct;
    }
    const std::vector<std::pair<int, int>>& consumers(int i) const { return nodes_[i].consumers; }
    // The pixels the plan computes, every node counted over its own region:
    // what bands add to it is the work their overlaps repeat.
    long long plannedWork() const {
        long long work = 0;
        for (int i = 0; i <= root_; ++i)
            if (nodes_[i].live && !nodes_[i].kept) work += nodes_[i].need.area();
        return work;
    }
    // A region filter whose output is at most a quarter of what it reads (a
    // reduced copy, a statistic).
    bool reduces(int i) const {
        const PNode& p = nodes_[i];
        if (p.kind != NodeKind::Region || p.need.empty()) return false;
        long long read = 0;
        for (int s = 0; s < static_cast<int>(p.in.size()); ++s) read += p.node->inputRoi(s, p.need).area();
        return 4 * p.need.area() <= read;
    }

private:
    void build(const Node* root);
    void propagate();
    // Groups, buffers and heirs; with `spare`, the plan also computes as
    // they are read the inputs that filters with Node::sizesBandsAsHeld
    // read by rows, and works out again per-pixel nodes a few groups read
    // over small parts (spared_ tells whether it did).
    void arrange(bool spare);
    void assignGroups();
    std::size_t peakOfPlan() const;
    // Whether the groups of `maps` together work out little more of p than
    // its own region: each reads p over its own area.
    bool fewRepeats(const PNode& p, const std::vector<Mapping>& maps) const;
    // What node i's per-pixel chain reads from buffers: their pixels (the
    // outputs of region filters, what samplers and clamps read), each
    // counted once, and whether a sampler that streams its input is among
    // them.
    struct Beneath {
        long long pixels = 0;
        bool streamingSampler = false;
    };
    Beneath beneath(int i) const;
    // Whether node i, read by the groups of `maps`, is worked out again in
    // each of them rather than held over its region (a frame of fresh
    // memory): a node that passes an input on where its mask is black (a
    // retouch over part of the frame) when the groups together work out
    // little more than its region; and in a plan that spares, any per-pixel
    // node so read, or such a retouch when the buffers its chain reads hold
    // fewer pixels than its region (they are then held longer instead: a
    // face's retouch, or the smoothing read by the clarity's reduced blur
    // and by the result), unless a sampler that streams its input lies in
    // its chain (worked out in several groups, it would hold that input
    // instead).
    bool spreads(int i, const std::vector<Mapping>& maps);
    void execute(int i, const RowSink* sink);
    // `target`, when given, is where the root may write row y from x0 directly.
    void runGroup(int g, const IRect& area, const RowSink& writer, const std::function<float*(int, int)>& target = {},
                  RowOrder order = RowOrder::any);
    // Node i's pixels as computed in group g.
    const float* pullMember(int g, int i, int y, int x0, int n, TaskScratch& ts, long long& count,
                            float* dest = nullptr);
    const float* pullInput(int g, int c, int s, int y, int x0, int n, TaskScratch& ts, long long& count);
    const float* computeLeafInto(int i, int y, int x0, int n, float* out, long long& count);
    // The buffers group g reads, through the streamed groups it reads too.
    template <class F>
    void forEachRead(int g, const F& fn) const {
        for (int r : nodes_[g].reads) fn(r);
        for (int st : nodes_[g].streams) forEachRead(st, fn);
    }

    friend class StreamRows;
    void allocate(PNode& p, const IRect& r);
    // Gives group g the block of an input it alone still reads, and only
    // pixel for pixel, to write its result over; false when none qualifies.
    bool takeInPlace(int g, const IRect& r);
    // The block group g is written in: its region and its clamp's margins.
    IRect blockOf(int g) const;
    // For each buffered input that a per-pixel group reads last, and only
    // pixel for pixel, that group (PNode::heir): the input's block is made
    // with room for it.
    void chooseHeirs();
    void fillClampMargins(PNode& c);
    void release(PNode& p);

    IRect rect_;
    RenderStats* stats_;
    std::function<void(double)> onStep_;
    MutView target_;  // the caller's memory for the result, when it takes working values
    RowOrder order_;   // of the rows handed to the sink
    const KeptBuffers* kept_;
    std::vector<PNode> nodes_;
    bool planned_ = false;
    bool spare_ = true, spared_ = false;
    std::optional<std::size_t> heldPeak_;
    int root_ = -1;
    std::atomic<long long> pixels_{0};
    std::size_t bytes_ = 0, peak_ = 0;
    int buffers_ = 0;
};

// The rows of a streamed group, computed on the reading thread as they are
// read.
class StreamRows final : public RowSource {
public:
    StreamRows(Renderer& r, int root)
        : RowSource(r.nodes_[root].request, r.nodes_[root].need), r_(r), root_(root) {}
    void beginTask() const override { tScratch.reset(r_.nodes_[root_].slots); }
    const float* row(int y, int x0, int n, float* scratch) const override {
        TaskScratch& ts = tScratch;
        long long count = 0;
        const float* result = scratch;
        if (n <= ts.span + kReachRoom) {
            result = r_.pullMember(root_, root_, y, x0, n, ts, count);
        } else {
            for (int a = 0; a < n; a += ts.span) {
                const int len = std::min(ts.span, n - a);
                std::memcpy(scratch + 4 * a, r_.pullMember(root_, root_, y, x0 + a, len, ts, count),
                            sizeof(float) * 4 * static_cast<std::size_t>(len));
            }
        }
        r_.pixels_ += count;
        return result;
    }

private:
    Renderer& r_;
    int root_;
};

void Renderer::build(const Node* root) {
    std::unordered_map<const Node*, int> index;
    std::unordered_map<const Node*, int> state;
    std::vector<std::pair<const Node*, std::size_t>> stack{{root, 0}};
    state[root] = 1;
    while (!stack.empty()) {
        auto& [n, next] = stack.back();
        if (next < n->inputs.size()) {
            const Node* child = n->inputs[next++].get();
            if (state[child] == 0) {
                state[child] = 1;
                stack.push_back({child, 0});
            }
            continue;
        }
        PNode p;
        p.node = n;
        p.kind = n->kind();
        for (const NodePtr& c : n->inputs) p.in.push_back(index.at(c.get()));
        index[n] = static_cast<int>(nodes_.size());
        nodes_.push_back(std::move(p));
        state[n] = 2;
        stack.pop_back();
    }
    root_ = static_cast<int>(nodes_.size()) - 1;
    for (int i = 0; i <= root_; ++i)
        for (int s = 0; s < static_cast<int>(nodes_[i].in.size()); ++s) nodes_[nodes_[i].in[s]].consumers.push_back({i, s});
}

void Renderer::propagate() {
    nodes_[root_].request = rect_;
    for (int i = root_; i >= 0; --i) {
        PNode& p = nodes_[i];
        p.need = p.request.intersected(p.node->pixels);
        p.live = !p.need.empty();
        if (!p.live) continue;
        if (kept_ && i != root_) {
            auto k = kept_->find(p.node);
            if (k != kept_->end() && k->second.buffer.rect.contains(p.request)) {
                p.kept = true;
                continue;
            }
        }
        for (int s = 0; s < static_cast<int>(p.in.size()); ++s) {
            PNode& q = nodes_[p.in[s]];
            IRect r;
            switch (p.kind) {
                case NodeKind::Pointwise: {
                    auto sh = p.node->inputShift(s);
                    r = p.need.offset(sh[0], sh[1]);
                    break;
                }
                case NodeKind::Clamp: r = clampRect(p.need, q.node->pixels); break;
                case NodeKind::Region:
                case NodeKind::Sampler: r = p.node->inputRoi(s, p.need); break;
            }
            q.request = q.request.united(r);
        }
    }
}

Renderer::Beneath Renderer::beneath(int i) const {
    // Each buffer once, however many paths lead to it; a chain of hundreds
    // of steps (heal spots one over another) is walked without recursion.
    std::vector<char> seen(static_cast<std::size_t>(root_ + 1), 0);
    std::vector<int> todo{i};
    Beneath out;
    while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        for (int q : nodes_[n].in) {
            const PNode& Q = nodes_[q];
            if (seen[q] || !Q.live || Q.kept) continue;
            seen[q] = 1;
            if (Q.kind == NodeKind::Region) {
                out.pixels += Q.request.area();
            } else if (Q.kind == NodeKind::Sampler || Q.kind == NodeKind::Clamp) {
                out.pixels += nodes_[Q.in[0]].request.area();
                out.streamingSampler = out.streamingSampler || (Q.kind == NodeKind::Sampler && Q.node->streamsInput());
            } else {
                todo.push_back(q);
            }
        }
    }
    return out;
}

bool Renderer::spreads(int i, const std::vector<Mapping>& maps) {
    const PNode& p = nodes_[i];
    const bool gated = p.node->maskInput() >= 0, few = fewRepeats(p, maps);
    if (gated && few) return true;
    if (!spare_) return false;
    const Beneath b = beneath(i);
    if (b.streamingSampler || !(few || (gated && b.pixels <= p.need.area()))) return false;
    spared_ = true;
    return true;
}

bool Renderer::fewRepeats(const PNode& p, const std::vector<Mapping>& maps) const {
    long long work = 0;
    for (const Mapping& m : maps) {
        IRect area;
        if (m.tag >= 0) {
            // Under a clamp: the rows and columns it repeats are read once.
            const PNode& c = nodes_[m.tag];
            area = clampRect(c.need, nodes_[c.in[0]].node->pixels);
        } else {
            area = m.group == root_ ? rect_ : nodes_[m.group].request;
        }
        work += area.offset(m.dx, m.dy).intersected(p.need).area();
    }
    return work <= p.need.area() + p.need.area() / 4;
}

void Renderer::assignGroups() {
    const int N = root_ + 1;
    PNode& root = nodes_[root_];
    root.materialised = true;
    root.maps = {Mapping{root_, -1, 0, 0}};
    for (int i = root_ - 1; i >= 0; --i) {
        PNode& p = nodes_[i];
        if (!p.live) continue;
        if (p.kind == NodeKind::Region || p.kept) {
            p.materialised = true;
            p.maps = {Mapping{i, -1, 0, 0}};
            continue;
        }
        // Where the readers compute it; a region filter or sampler needs it
        // buffered or streamed.
        bool forced = false, streamable = false, spreadReader = false;
        int readers = 0;
        std::vector<Mapping> maps;
        auto add = [&](const Mapping& m) {
            if (std::find(maps.begin(), maps.end(), m) == maps.end()) maps.push_back(m);
        };
        for (auto [c, s] : p.consumers) {
            const PNode& q = nodes_[c];
            if (!q.live || q.kept) continue;  // a kept node reads nothing
            ++readers;
            if (q.kind == NodeKind::Region || q.kind == NodeKind::Sampler) {
                forced = true;
                streamable = q.node->streamsInput() && (spare_ || !q.node->sizesBandsAsHeld());
                // A sampler worked out in several groups would start the
                // rows it streams from each of them.
                spreadReader = spreadReader || (!q.materialised && q.maps.size() > 1);
                continue;
            }
            auto sh = q.node->inputShift(s);
            if (q.materialised || q.streamed) {
                add(q.kind == NodeKind::Clamp ? Mapping{c, c, 0, 0} : Mapping{c, -1, sh[0], sh[1]});
                continue;
            }
            for (const Mapping& m : q.maps)
                add(q.kind == NodeKind::Clamp ? Mapping{m.group, c, 0, 0}
                                              : Mapping{m.group, m.tag, m.dx + sh[0], m.dy + sh[1]});
        }
        ConstView v;
        const bool inMemory = p.in.empty() && p.node->directView(v) && v.rect.contains(p.request);
        const bool large = p.request.area() >= kStreamFrom;
        if (forced) {
            // Read by one filter a row at a time: computed as it reads.
            if (readers == 1 && streamable && !inMemory && large && !spreadReader) {
                p.streamed = true;
                for (auto [c, s] : p.consumers)
                    if (nodes_[c].live && !nodes_[c].kept) spared_ = spared_ || nodes_[c].node->sizesBandsAsHeld();
            } else {
                p.materialised = true;
            }
            p.maps = {Mapping{i, -1, 0, 0}};
        } else if (maps.size() == 1) {
            p.maps = std::move(maps);
        } else if (p.node->recomputeFreely() && (p.in.empty() || (large && eachGroupOnce(maps)))) {
            if (p.in.empty()) p.perEdge = true;
            else p.maps = std::move(maps);
        } else if (large && eachGroupOnce(maps) && spreads(i, maps)) {
            // Read over the frame by one group and over a small part by
            // others (a retouch's pass-through, or what it blends, and the
            // blur around its part), or a retouch of a small part read over
            // the frame by several: worked out again where they read it.
            p.maps = std::move(maps);
        } else {
            p.materialised = true;
            p.maps = {Mapping{i, -1, 0, 0}};
        }
    }
    // Group membership in topological order, scratch slots, buffers and
    // streams read.
    for (int i = 0; i <= root_; ++i) {
        PNode& p = nodes_[i];
        if (!p.live || p.perEdge || p.kind == NodeKind::Region || p.kept) continue;
        for (const Mapping& m : p.maps) nodes_[m.group].members.push_back(i);
    }
    for (int g = 0; g <= root_; ++g) {
        PNode& G = nodes_[g];
        if (!G.live || !(G.materialised || G.streamed) || G.kept) continue;
        auto noteRead = [&](int input) {
            const PNode& q = nodes_[input];
            std::vector<int>& list = q.streamed ? G.streams : G.reads;
            if (q.live && (q.materialised || q.streamed) && std::find(list.begin(), list.end(), input) == list.end())
                list.push_back(input);
        };
        if (G.kind == NodeKind::Region) {
            for (int input : G.in) noteRead(input);
            continue;
        }
        G.slotBase.assign(static_cast<std::size_t>(N), -1);
        int own = 0;
        for (int i : G.members) {
            PNode& p = nodes_[i];
            G.gated = G.gated || p.node->sparseMask();
            G.slotBase[i] = own;
            own += 1 + static_cast<int>(p.in.size());
            for (int input : p.in) noteRead(input);
            if (p.kind == NodeKind::Sampler && p.node->streamsInput() && nodes_[p.in[0]].streamed)
                G.streamReach = std::max(G.streamReach, p.node->inputRoi(0, IRect{0, 0, 1, 1}).h - 1);
        }
        G.slots = own;
    }
    // Scratch slots are numbered within each task's work: a group's own,
    // then those of the streamed groups its samplers read inside its tasks
    // (and theirs, in turn). A region filter's streamed input starts its own
    // tasks (beginTask) and its own numbering. A task's scratch then holds
    // the rows of one group, not of every group of the render: a graph of
    // hundreds of small groups (many heal spots, many garments) would
    // otherwise give every thread hundreds of megabytes of scratch rows.
    std::vector<bool> nested(static_cast<std::size_t>(N), false);
    for (int g = 0; g <= root_; ++g) {
        const PNode& G = nodes_[g];
        if (G.live && (G.materialised || G.streamed) && G.kind != NodeKind::Region)
            for (int st : G.streams) nested[st] = true;
    }
    const std::function<int(int, int)> place = [&](int g, int base) {
        PNode& G = nodes_[g];
        for (int& b : G.slotBase)
            if (b >= 0) b += base;
        int end = base + G.slots;
        if (G.kind != NodeKind::Region)
            for (int st : G.streams) end = place(st, end);
        return end;
    };
    for (int g = 0; g <= root_; ++g) {
        PNode& G = nodes_[g];
        if (G.live && (G.materialised || G.streamed) && !nested[g]) G.slots = place(g, 0);
    }
    for (int g = 0; g <= root_; ++g)
        if (nodes_[g].live && nodes_[g].materialised) forEachRead(g, [this](int r) { ++nodes_[r].readers; });
    for (PNode& p : nodes_)
        if (p.live && !p.kept && p.node->masksInput() && p.node->pixels.contains(nodes_[p.in[0]].need))
            p.forward = true;
    for (int i = 0; i < root_; ++i) {
        PNode& p = nodes_[i];
        ConstView v;
        if (p.kept) {
            const KeptBuffer& k = kept_->at(p.node);
            p.direct = true;
            p.buffer = k.buffer;
            p.readable = k.buffer.rect;
        } else if (p.live && p.materialised && p.in.empty() && p.node->directView(v) && v.rect.contains(p.request)) {
            p.direct = true;
            p.buffer = {const_cast<float*>(v.base), v.stride, v.rect};
            p.readable = v.rect;
        }
    }
    // A buffered node read through a clamp by region filters and otherwise
    // only pixel by pixel: the clamp writes its margins around that buffer
    // instead of copying it.
    for (int c = 0; c < root_; ++c) {
        PNode& C = nodes_[c];
        if (!C.live || !C.materialised || C.kind != NodeKind::Clamp) continue;
        int i = C.in[0];
        PNode& I = nodes_[i];
        if (!I.live || !I.materialised || I.direct || I.clampGuest >= 0 || i == root_) continue;
        bool pointwiseReaders = true;
        for (auto [q, s] : I.consumers)
            if (q != c && nodes_[q].live && (nodes_[q].kind == NodeKind::Region || nodes_[q].kind == NodeKind::Sampler))
                pointwiseReaders = false;
        if (!pointwiseReaders) continue;
        I.clampGuest = c;
        C.sharedHost = i;
    }
}

void Renderer::allocate(PNode& p, const IRect& r) {
    if (p.intoTarget) {
        p.buffer = target_;
        p.readable = r;
        return;
    }
    // A node whose clamp shares its buffer gets room for the clamp's margins.
    IRect block = p.clampGuest >= 0 ? r.united(nodes_[p.clampGuest].request) : r;
    if (p.heir >= 0) block = block.united(blockOf(p.heir));
    if (block.area() > Bitmap::maxPixels) throw std::bad_alloc();
    auto b = std::make_shared<Block>();
    b->mem = acquireFloats(static_cast<std::size_t>(block.area()) * 4);
    b->bytes = static_cast<std::size_t>(block.area()) * 16;
    b->counter = &bytes_;
    bytes_ += b->bytes;
    peak_ = std::max(peak_, bytes_);
    ++buffers_;
    p.whole = {b->mem.get(), static_cast<std::ptrdiff_t>(block.w) * 4, block};
    p.buffer = {p.whole.at(r.x0(), r.y0()), p.whole.stride, r};
    p.readable = p.clampGuest >= 0 ? p.need : r;
    p.memory = std::move(b);
}

// A per-pixel chain from a frame that nothing reads after it (a blend over
// a smoothed image) would otherwise hold a second frame beside the first
// while it runs: it writes over the one it reads instead. Each row segment
// reads its input's pixels at its own place only, and all of them before its
// result is written back, so no pixel is overwritten before it is read. The
// plan's peak still counts both frames: the bands a render is split into,
// and so its pixels, stay as they were.
IRect Renderer::blockOf(int g) const {
    const PNode& G = nodes_[g];
    return G.clampGuest >= 0 ? G.request.united(nodes_[G.clampGuest].request) : G.request;
}

void Renderer::chooseHeirs() {
    std::vector<int> last(static_cast<std::size_t>(root_ + 1), -1);
    for (int g = 0; g <= root_; ++g)
        if (nodes_[g].live && nodes_[g].materialised) forEachRead(g, [&](int r) { last[r] = std::max(last[r], g); });
    for (int g = 0; g < root_; ++g) {
        const PNode& G = nodes_[g];
        if (!G.live || !G.materialised || G.kind == NodeKind::Region || G.kind == NodeKind::Clamp || G.kept ||
            G.direct || G.sharedHost >= 0)
            continue;
        // The groups streamed inside this one's tasks: they read rows ahead.
        std::vector<int> inside;
        const std::function<void(int)> streamsOf = [&](int h) {
            for (int st : nodes_[h].streams) inside.push_back(st), streamsOf(st);
        };
        streamsOf(g);
        for (int i : G.reads) {
            PNode& I = nodes_[i];
            if (!I.live || !I.materialised || I.kept || I.direct || I.intoTarget || I.sharedHost >= 0 ||
                I.heir >= 0 || last[i] != g || I.kind == NodeKind::Clamp || i == root_ ||
                !I.request.contains(G.request))
                continue;
            // Over the group's whole region already (its block grows by the
            // group's margins at most), read here only pixel for pixel, and
            // by no stream inside.
            bool pointwise = true;
            for (auto [c, s] : I.consumers) {
                const PNode& C = nodes_[c];
                if (!C.live) continue;
                for (const Mapping& m : C.maps) {
                    const auto sh = C.node->inputShift(s);
                    if (m.group == g)
                        pointwise = pointwise && C.kind == NodeKind::Pointwise && m.tag < 0 && m.dx == 0 &&
                                    m.dy == 0 && sh[0] == 0 && sh[1] == 0;
                    else pointwise = pointwise && std::find(inside.begin(), inside.end(), m.group) == inside.end();
                }
            }
            if (!pointwise) continue;
            I.heir = g;
            break;
        }
    }
}

bool Renderer::takeInPlace(int g, const IRect& r) {
    PNode& G = nodes_[g];
    for (int i : G.reads) {
        PNode& I = nodes_[i];
        // Held by this node alone (a clamp sharing its block is done with
        // it) and read by no group after this one.
        if (I.heir != g || I.readers != 1 || !I.memory || I.memory.use_count() != 1 ||
            !I.whole.rect.contains(blockOf(g)) || r != G.request)
            continue;
        G.memory = I.memory;
        G.whole = I.whole;
        G.buffer = {G.whole.at(r.x0(), r.y0()), G.whole.stride, r};
        G.readable = G.clampGuest >= 0 ? G.need : r;
        return true;
    }
    return false;
}

void Renderer::release(PNode& p) {
    p.memory.reset();
    if (!p.direct) p.buffer = {}, p.whole = {};
}

void Renderer::fillClampMargins(PNode& c) {
    PNode& host = nodes_[c.sharedHost];
    c.memory = host.memory;
    const IRect r = c.request, e = nodes_[c.in[0]].node->pixels;
    c.buffer = {host.buffer.at(r.x0(), r.y0()), host.buffer.stride, r};
    c.readable = r;
    const MutView& b = c.buffer;
    // Rows through the image: repeat the edge pixels sideways.
    int y0 = std::max(r.y0(), e.y0()), y1 = std::min(r.y1(), e.y1());
    parallelFor(y0, y1, std::max(1, 256), [&](int a, int z) {
        for (int y = a; y < z; ++y) {
            const float* left = b.at(e.x0(), y);
            const float* right = b.at(e.x1() - 1, y);
            for (int x = r.x0(); x < std::min(r.x1(), e.x0()); ++x) std::memcpy(b.at(x, y), left, 16);
            for (int x = std::max(r.x0(), e.x1()); x < r.x1(); ++x) std::memcpy(b.at(x, y), right, 16);
        }
    });
    // Rows above and below: copies of the nearest edge row.
    parallelFor(r.y0(), r.y1(), std::max(1, 4096 / std::max(1, r.w)), [&](int a, int z) {
        for (int y = a; y < z; ++y) {
            if (y >= e.y0() && y < e.y1()) continue;
            int src = std::clamp(y, e.y0(), e.y1() - 1);
            std::memcpy(b.row(y), b.row(src), sizeof(float) * 4 * static_cast<std::size_t>(r.w));
        }
    });
    pixels_ += r.area() - r.intersected(e).area();
}

const float* Renderer::computeLeafInto(int i, int y, int x0, int n, float* out, long long& count) {
    const PNode& p = nodes_[i];
    if (y < p.need.y0() || y >= p.need.y1()) return kZeros;
    int cx0 = std::max(x0, p.need.x0()), cx1 = std::min(x0 + n, p.need.x1());
    if (cx1 <= cx0) return kZeros;
    if (cx0 > x0) std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(cx0 - x0));
    if (cx1 < x0 + n) std::memset(out + 4 * (cx1 - x0), 0, sizeof(float) * 4 * static_cast<std::size_t>(x0 + n - cx1));
    p.node->computeSpan(nullptr, out + 4 * (cx0 - x0), cx0, y, cx1 - cx0);
    count += cx1 - cx0;
    return out;
}

const float* Renderer::pullInput(int g, int c, int s, int y, int x0, int n, TaskScratch& ts, long long& count) {
    const PNode& consumer = nodes_[c];
    const int edgeSlot = nodes_[g].slotBase[c] + 1 + s;
    int i = consumer.in[s];
    PNode& p = nodes_[i];
    if (!p.live) return kZeros;
    if (p.perEdge) return computeLeafInto(i, y, x0, n, ts.slot(edgeSlot), count);
    if (!p.materialised) return pullMember(g, i, y, x0, n, ts, count);
    // A buffered input: point into it when the segment lies inside, else
    // copy what overlaps into zeros.
    const MutView& b = p.buffer;
    const IRect& r = p.readable;
    if (y >= r.y0() && y < r.y1() && x0 >= r.x0() && x0 + n <= r.x1()) return b.at(x0, y);
    float* out = ts.slot(edgeSlot);
    int a = x0, e = x0;  // the part of the segment the buffer holds; zeros around it
    if (y >= r.y0() && y < r.y1()) {
        a = std::clamp(r.x0(), x0, x0 + n), e = std::clamp(r.x1(), a, x0 + n);
        if (e > a) std::memcpy(out + 4 * (a - x0), b.at(a, y), sizeof(float) * 4 * static_cast<std::size_t>(e - a));
    }
    std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(a - x0));
    std::memset(out + 4 * (e - x0), 0, sizeof(float) * 4 * static_cast<std::size_t>(x0 + n - e));
    return out;
}

const float* Renderer::pullMember(int g, int i, int y, int x0, int n, TaskScratch& ts, long long& count,
                                  float* dest) {
    PNode& p = nodes_[i];
    const int slot = nodes_[g].slotBase[i];
    MemoKey& key = ts.memo[slot];
    if (key.y == y && key.x0 == x0 && key.n == n) return key.ptr;
    const float* result = kZeros;
    if (y >= p.need.y0() && y < p.need.y1()) {
        int cx0 = std::max(x0, p.need.x0()), cx1 = std::min(x0 + n, p.need.x1());
        if (cx1 > cx0 && p.forward) {
            result = pullInput(g, i, 0, y, x0, n, ts, count);
            key = {y, x0, n, result};
            return result;
        }
        if (cx1 > cx0) {
            float* out = dest ? dest : ts.slot(slot);
            if (p.kind == NodeKind::Clamp) {
                const IRect& src = nodes_[p.in[0]].node->pixels;
                int cy = std::clamp(y, src.y0(), src.y1() - 1);
                int ix0 = std::clamp(cx0, src.x0(), src.x1() - 1);
                int ix1 = std::clamp(cx1 - 1, src.x0(), src.x1() - 1) + 1;
                const float* in = pullInput(g, i, 0, cy, ix0, ix1 - ix0, ts, count);
                // A segment wholly inside the source's columns is its row as it is.
                if (!dest && cx0 == x0 && cx1 == x0 + n && cx0 >= src.x0() && cx1 <= src.x1()) {
                    count += cx1 - cx0;
                    key = {y, x0, n, in};
                    return in;
                }
                for (int x = cx0; x < cx1;) {
                    if (x < src.x0() || x >= src.x1()) {
                        const float* e = in + 4 * (std::clamp(x, src.x0(), src.x1() - 1) - ix0);
                        std::memcpy(out + 4 * (x - x0), e, 16);
                        ++x;
                    } else {
                        int e = std::min(cx1, src.x1());
                        std::memcpy(out + 4 * (x - x0), in + 4 * (x - ix0), sizeof(float) * 4 * static_cast<std::size_t>(e - x));
                        x = e;
                    }
                }
                count += cx1 - cx0;
            } else if (p.node->passesThrough()) {
                auto sh = p.node->inputShift(0);
                result = pullInput(g, i, 0, y + sh[1], x0 + sh[0], n, ts, count);
                key = {y, x0, n, result};
                return result;
            } else if (p.kind == NodeKind::Sampler) {
                // Its input is buffered over its ROI or streamed (a
                // transparent input has neither).
                const PNode& q = nodes_[p.in[0]];
                float* o = out + 4 * (cx0 - x0);
                if (q.live && q.streamed)
                    p.node->computeSampledFromRows(StreamRows(*this, p.in[0]), o, cx0, y, cx1 - cx0, ts.samplers[slot]);
                else if (q.live && q.buffer.base && p.node->streamsInput())
                    p.node->computeSampledFromRows(ViewRows(q.buffer.view()), o, cx0, y, cx1 - cx0, ts.samplers[slot]);
                else if (q.live && q.buffer.base)
                    p.node->computeSampled(q.buffer.view(), o, cx0, y, cx1 - cx0, ts.samplers[slot]);
                else
                    std::memset(out + 4 * (cx0 - x0), 0, sizeof(float) * 4 * static_cast<std::size_t>(cx1 - cx0));
                count += cx1 - cx0;
            } else if (p.in.empty()) {
                p.node->computeSpan(nullptr, out + 4 * (cx0 - x0), cx0, y, cx1 - cx0);
                count += cx1 - cx0;
            } else {
                // Where the node's mask is black over the whole span, the
                // input it passes is its pixels: nothing else is worked out.
                if (const int gate = p.node->maskInput(); gate >= 0 && cx0 == x0 && cx1 == x0 + n) {
                    auto sh = p.node->inputShift(gate);
                    const float* m = pullInput(g, i, gate, y + sh[1], x0 + sh[0], n, ts, count);
                    if (m == kZeros || p.node->blackSpan(m, n)) {
                        const int pass = p.node->passInput();
                        sh = p.node->inputShift(pass);
                        result = pullInput(g, i, pass, y + sh[1], x0 + sh[0], n, ts, count);
                        key = {y, x0, n, result};
                        return result;
                    }
                }
                const float* ptrs[kMaxPointwiseInputs];
                int k = static_cast<int>(p.in.size());
                for (int s = 0; s < k; ++s) {
                    auto sh = p.node->inputShift(s);
                    ptrs[s] = pullInput(g, i, s, y + sh[1], x0 + sh[0], n, ts, count) + 4 * (cx0 - x0);
                }
                p.node->computeSpan(ptrs, out + 4 * (cx0 - x0), cx0, y, cx1 - cx0);
                count += cx1 - cx0;
            }
            if (cx0 > x0) std::memset(out, 0, sizeof(float) * 4 * static_cast<std::size_t>(cx0 - x0));
            if (cx1 < x0 + n)
                std::memset(out + 4 * (cx1 - x0), 0, sizeof(float) * 4 * static_cast<std::size_t>(x0 + n - cx1));
            result = out;
        }
    }
    key = {y, x0, n, result};
    return result;
}

void Renderer::runGroup(int g, const IRect& area, const RowSink& writer, const std::function<float*(int, int)>& target,
                        RowOrder order) {
    const PNode& G = nodes_[g];
    int rows = area.h;
    const int span = G.gated ? std::min(spanFor(G.slots), kGatedSpan) : spanFor(G.slots);
    int segments = (area.w + span - 1) / span;
    long long work = area.area() * std::max<std::size_t>(1, G.members.size());
    int grain = std::max(1, static_cast<int>(std::min<long long>(rows, 65536 / std::max(1, area.w) + 1)));
    // A streamed sampler computes the rows around each band again: bands
    // of a few per thread keep that small.
    if (G.streamReach > 0) grain = std::max(grain, (rows + 2 * maxThreads() - 1) / (2 * maxThreads()));
    if (work < 32768) grain = rows;  // too little to spread over threads
    forRows(area.y0(), area.y1(), grain, order, [&](int y0, int y1) {
        TaskScratch& ts = tScratch;
        ts.reset(G.slots);
        long long count = 0;
        for (int k = 0; k < y1 - y0; ++k) {
            const int y = rowOf(order, y0, y1, k);
            for (int sgm = 0; sgm < segments; ++sgm) {
                int x0 = area.x0() + sgm * span;
                int n = std::min(span, area.x1() - x0);
                writer(y, x0, n, pullMember(g, g, y, x0, n, ts, count, target ? target(y, x0) : nullptr));
            }
        }
        pixels_ += count;
    });
}

void Renderer::execute(int i, const RowSink* sink) {
    PNode& p = nodes_[i];
    IRect area = sink ? rect_ : p.request;
    if (p.direct) return;
    if (p.sharedHost >= 0) {
        fillClampMargins(p);
        return;
    }
    if (p.kind == NodeKind::Region) {
        allocate(p, area);
        const MutView& b = p.buffer;
        if (p.node->streamsInput()) {
            const PNode& q = nodes_[p.in[0]];
            if (q.live && q.streamed) p.node->computeRegionFromRows(StreamRows(*this, p.in[0]), b, p.need);
            else if (q.live && q.buffer.base) p.node->computeRegionFromRows(ViewRows(q.buffer.view()), b, p.need);
            else p.node->computeRegionFromRows(ViewRows(ConstView{kZeros, 0, IRect{}}), b, p.need);
        }
        std::vector<ConstView> ins;
        std::vector<PooledFloats> blanks;
        for (int s = 0; s < static_cast<int>(p.in.size()) && !p.node->streamsInput(); ++s) {
            const PNode& q = nodes_[p.in[s]];
            if (q.buffer.base) {
                ins.push_back(q.buffer.view());
                continue;
            }
            // Nothing of this input lies where the filter looks: transparent.
            IRect roi = p.node->inputRoi(s, p.need);
            if (roi.empty()) roi = {p.need.x0(), p.need.y0(), 1, 1};
            if (roi.area() > Bitmap::maxPixels) throw std::bad_alloc();
            blanks.push_back(acquireFloats(static_cast<std::size_t>(roi.area()) * 4));
            std::fill(blanks.back().get(), blanks.back().get() + roi.area() * 4, 0.0f);
            ins.push_back({blanks.back().get(), static_cast<std::ptrdiff_t>(roi.w) * 4, roi});
        }
        if (!p.node->streamsInput()) p.node->computeRegion(ins.data(), b, p.need);
        pixels_ += p.need.area();
        zeroAround(b, area, p.need);
        if (sink) {
            const RowSink& out = *sink;
            forRows(area.y0(), area.y1(), std::max(1, 16384 / std::max(1, area.w)), order_, [&](int y0, int y1) {
                for (int k = 0; k < y1 - y0; ++k) {
                    const int y = rowOf(order_, y0, y1, k);
                    out(y, area.x0(), area.w, b.row(y));
                }
            });
        }
        return;
    }
    if (sink) {
        runGroup(i, area, *sink, {}, order_);
        return;
    }
    // Over an input's pixels, the group's last step writes a row of scratch
    // first: its own inputs may be those very pixels.
    const bool inPlace = takeInPlace(i, area);
    if (!inPlace) allocate(p, area);
    const MutView& b = p.buffer;
    const auto write = [&b](int y, int x0, int n, const float* px) {
        float* dst = b.at(x0, y);
        if (px != dst) std::memcpy(dst, px, sizeof(float) * 4 * static_cast<std::size_t>(n));
    };
    if (inPlace) runGroup(i, area, write);
    else runGroup(i, area, write, [&b](int y, int x0) { return b.at(x0, y); });
}

void Renderer::plan() {
    if (planned_) return;
    planned_ = true;
    propagate();
    if (!nodes_[root_].live) return;
    // Only what is read over a frame is spared (computed as read, worked
    // out again): a smaller render is planned once.
    const bool frames = std::any_of(nodes_.begin(), nodes_.end(), [](const PNode& p) {
        return p.live && p.request.area() >= kStreamFrom;
    });
    std::vector<PNode> propagated = frames ? nodes_ : std::vector<PNode>();
    arrange(frames);
    if (!spared_) return;
    // The bands are sized by the plan that holds what this one spares: a
    // blur's values near the edge of its region depend on where the region
    // starts, so the bands a render is split into, and so its pixels, stay
    // as they were.
    std::swap(nodes_, propagated);
    arrange(false);
    heldPeak_ = peakOfPlan();
    nodes_ = std::move(propagated);
}

void Renderer::arrange(bool spare) {
    spare_ = spare;
    spared_ = false;
    assignGroups();
    chooseHeirs();
    // The result comes straight from one region filter (through crops that
    // change nothing): let it write the caller's memory.
    if (target_.base) {
        int i = root_;
        while (nodes_[i].kind == NodeKind::Pointwise && nodes_[i].forward) i = nodes_[i].in[0];
        PNode& p = nodes_[i];
        if (p.kind == NodeKind::Region && p.materialised && !p.direct && p.request == rect_ && p.clampGuest < 0)
            p.intoTarget = true;
    }
}

std::size_t Renderer::plannedPeak() const { return heldPeak_ ? *heldPeak_ : peakOfPlan(); }

std::size_t Renderer::peakOfPlan() const {
    if (!nodes_[root_].live) return 0;
    const int N = root_ + 1;
    // Each block's bytes and how many nodes hold it (a clamp writing its
    // margins around its input's buffer holds that buffer too).
    std::vector<std::size_t> bytes(std::size_t(N), 0);
    std::vector<int> holders(std::size_t(N), 0), readers(std::size_t(N), 0);
    for (int i = 0; i < N; ++i) readers[i] = nodes_[i].readers;
    std::size_t now = 0, peak = 0;
    auto drop = [&](int i) {
        const int b = nodes_[i].sharedHost >= 0 ? nodes_[i].sharedHost : i;
        if (holders[b] > 0 && --holders[b] == 0) now -= bytes[b];
    };
    for (int i = 0; i < N; ++i) {
        const PNode& p = nodes_[i];
        if (!p.live || !p.materialised) continue;
        if (p.sharedHost >= 0) {
            if (holders[p.sharedHost] > 0) ++holders[p.sharedHost];
        } else if (!p.direct && !p.intoTarget && (i != root_ || p.kind == NodeKind::Region)) {
            const IRect area = i == root_ ? rect_ : p.request;
            const IRect block = p.clampGuest >= 0 ? area.united(nodes_[p.clampGuest].request) : area;
            if (block.area() > Bitmap::maxPixels) return std::numeric_limits<std::size_t>::max();
            bytes[i] = static_cast<std::size_t>(block.area()) * 16;
            holders[i] = 1;
            now += bytes[i];
            peak = std::max(peak, now);
        }
        forEachRead(i, [&](int r) {
            if (--readers[r] == 0) drop(r);
        });
    }
    return peak;
}

bool Renderer::run(const RowSink& sink) {
    try {
        plan();
        if (!nodes_[root_].live) {
            // Nothing of the image falls in the rectangle: all transparent.
            for (int y = rect_.y1() - 1; y >= rect_.y0(); --y)
                for (int x0 = rect_.x0(); x0 < rect_.x1(); x0 += kSpan) sink(y, x0, std::min(kSpan, rect_.x1() - x0), kZeros);
        } else {
            // Steps weigh what they compute; a stopped render ends between
            // them.
            const RenderWatch* watch = stats_ ? stats_->watch : nullptr;
            auto areaOf = [this](int i) { return double(i == root_ ? rect_.area() : nodes_[i].request.area()); };
            double total = 0, done = 0;
            for (int i = 0; i <= root_; ++i)
                if (nodes_[i].live && nodes_[i].materialised) total += areaOf(i);
            for (int i = 0; i <= root_; ++i) {
                PNode& p = nodes_[i];
                if (!p.live || !p.materialised) continue;
                if (watch && watch->cancelled()) throw Stopped{};
                auto started = std::chrono::steady_clock::now();
                execute(i, i == root_ ? &sink : nullptr);
                done += areaOf(i);
                if (onStep_ && total > 0) onStep_(std::min(1.0, done / total));
                if (stats_ && stats_->trace) {
                    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
                    stats_->steps.push_back({p.node->name(), i == root_ ? rect_.area() : p.request.area(), ms.count(), bytes_});
                }
                forEachRead(i, [this](int r) {
                    if (--nodes_[r].readers == 0) release(nodes_[r]);
                });
            }
            release(nodes_[root_]);
        }
    } catch (const std::bad_alloc&) {
        for (PNode& p : nodes_) release(p);
        if (stats_) stats_->outOfMemory = true;
        return false;
    } catch (const Stopped&) {
        for (PNode& p : nodes_) release(p);
        stats_->cancelled = true;
        return false;
    }
    if (stats_) {
        stats_->pixelsComputed += pixels_.load();
        stats_->buffers += buffers_;
        stats_->peakBytes = std::max(stats_->peakBytes, peak_);
    }
    return true;
}

// A render whose plan would hold more than `bound` bytes of buffers at once
// is made in bands across the whole width, from the top down (so rows still
// reach the sink top first), each planned over its own rows: the regions the
// plan asks of every node then carry that node's reach into the next band
// as overlap, and the band's buffers are the size of the band and its reach.
// Bands are halved until their plans fit. Nodes whose region is the same
// for every band (a flood fill, a whole-photo statistic and what feeds it)
// gain nothing from bands: they are computed once, before the bands, kept,
// and counted against the bound.
class BandedRender {
public:
    BandedRender(std::size_t bound, BoundKind kind, RenderStats* stats, RowOrder order)
        : bound_(bound), goal_(kind == BoundKind::goal), stats_(stats), order_(order) {}

    bool render(const Node* root, const IRect& rect, const RowSink& sink, const MutView* target) {
        whole_ = rect;
        try {
            return renderWithin(root, rect, sink, target);
        } catch (const std::bad_alloc&) {
            return outOfMemory();
        }
    }

private:
    bool fits(std::size_t peak) const { return peak <= bound_ && kept_.bytes <= bound_ - peak; }
    bool fits(const Renderer& r) const { return fits(r.plannedPeak()); }
    // No band brings the plan under the bound: a goal renders it anyway.
    bool beyondBound(Renderer& r, const RowSink& sink) { return goal_ ? run(r, sink) : outOfMemory(); }
    bool outOfMemory() {
        if (stats_) stats_->outOfMemory = true;
        return false;
    }
    bool run(Renderer& r, const RowSink& sink) {
        // The rows of the whole render this plan makes (all of them, or a
        // band of them) tell how far it is; the nodes kept for the bands
        // are worked out before any row and tell nothing.
        const RenderWatch* watch = stats_ ? stats_->watch : nullptr;
        if (watch && watch->progress && nesting_ == 0 && whole_.h > 0) {
            const IRect rows = r.rect();
            const double from = double(whole_.y1() - rows.y1()) / whole_.h, span = double(rows.h) / whole_.h;
            r.onStep([watch, from, span](double done) { watch->report(from + span * done); });
        }
        if (stats_) {
            ++stats_->bands;
            const std::size_t before = stats_->peakBytes;
            stats_->peakBytes = 0;
            const bool ok = r.run(sink);
            stats_->peakBytes = std::max(before, stats_->peakBytes + kept_.bytes);
            return ok;
        }
        return r.run(sink);
    }
    static MutView rowsOf(const MutView* target, const IRect& band) {
        return {target->at(band.x0(), band.y0()), target->stride, band};
    }

    bool renderWithin(const Node* root, const IRect& rect, const RowSink& sink, const MutView* target) {
        Renderer whole(root, rect, stats_, target, order_, &kept_.buffers);
        whole.plan();
        if (fits(whole)) return run(whole, sink);
        if (rect.h < 2) {
            // A single row (a pixel read, a statistic) cannot be split: what
            // its result reads is worked out first, each within the bound.
            if (!keepNodes(whole, rect, true)) return false;
            Renderer again(root, rect, stats_, target, order_, &kept_.buffers);
            again.plan();
            return fits(again) ? run(again, sink) : beyondBound(again, sink);
        }
        if (!keepNodes(whole, rect, false)) return false;
        // Bands from the top down, halved until one fits; the rest keep that
        // height while they fit (bands inside the frame repeat their reach on
        // both sides, thinner ones would repeat it more). A goal takes no new
        // height whose overlaps would more than double the work of its rows:
        // it goes on past the bound with the last height that did not, or in
        // one piece when that holds less.
        const long long wholeWork = std::max(1LL, whole.plannedWork());
        auto wasteful = [&](const Renderer& r, int h) {
            return goal_ && double(r.plannedWork()) * rect.h > 2.0 * double(h) * double(wholeWork);
        };
        auto band = [&](int top, int h) { return IRect{rect.x, top - h, rect.w, h}; };
        int rows = (rect.h + 1) / 2, roomy = 0, taken = 0;
        bool past = false;  // bands of `rows` go on past the bound
        std::size_t tried = std::numeric_limits<std::size_t>::max();
        for (int top = rect.y1(); top > rect.y0();) {
            const int h = std::min(rows, top - rect.y0());
            const MutView part = target ? rowsOf(target, band(top, h)) : MutView{};
            Renderer r(root, band(top, h), stats_, target ? &part : nullptr, order_, &kept_.buffers);
            r.plan();
            if (!past) {
                const std::size_t peak = r.plannedPeak();
                const bool waste = h != taken && wasteful(r, h);
                if (!fits(peak) || waste) {
                    // Smaller bands help only while the band itself, not the
                    // reach around it, is what the plan holds.
                    if (h < 2 || peak >= tried - tried / 8 || waste) {
                        if (!goal_) return outOfMemory();
                        // More bands would only work their shared reach out
                        // again.
                        rows = top - rect.y0();
                        if (roomy > 0 && roomy < rows) {
                            Renderer rest(root, band(top, rows), nullptr, nullptr, order_, &kept_.buffers),
                                wider(root, band(top, roomy), nullptr, nullptr, order_, &kept_.buffers);
                            rest.plan();
                            wider.plan();
                            if (wider.plannedPeak() < rest.plannedPeak()) rows = roomy;
                        }
                        past = true;
                        continue;
                    }
                    roomy = h;
                    tried = peak;
                    rows = (h + 1) / 2;
                    continue;
                }
            }
            if (!run(r, sink)) return false;
            top -= h;
            taken = h;
            tried = std::numeric_limits<std::size_t>::max();
        }
        return true;
    }

    // Computes, once and each within the bound, the buffered nodes to keep
    // for the plans that follow: with `readByResult`, those the result's own
    // rows read; otherwise those whose region is the same for a band of one
    // row at the top and at the bottom as for the whole rectangle and that a
    // node whose region is not reads (what a whole-frame node needs is then
    // worked out once, not again for every band), and, where they fit, such
    // nodes far smaller than what they read (a reduced copy that several
    // statistics read is worked out once, not once for each). Each covers
    // what the whole plan asks of it.
    bool keepNodes(const Renderer& whole, const IRect& rect, bool readByResult) {
        const int root = whole.size() - 1;
        Renderer top(whole.node(root), IRect{rect.x, rect.y1() - 1, rect.w, 1}, nullptr, nullptr, order_,
                     &kept_.buffers);
        Renderer bottom(whole.node(root), IRect{rect.x, rect.y, rect.w, 1}, nullptr, nullptr, order_, &kept_.buffers);
        if (!readByResult) {
            top.plan();
            bottom.plan();
        }
        auto same = [&](int i) {
            return !whole.need(i).empty() && top.need(i) == whole.need(i) && bottom.need(i) == whole.need(i);
        };
        for (int i = 0; i < root; ++i) {
            if (!whole.buffered(i) || kept_.buffers.count(whole.node(i))) continue;
            bool keep = false, reduces = false;
            if (readByResult) {
                for (auto [c, s] : whole.consumers(i)) keep = keep || c == root || (!whole.need(c).empty() && !whole.buffered(c));
            } else if (top.buffered(i) && bottom.buffered(i) && same(i)) {
                bool reducedBy = true;  // every reader whose region moves with the band reduces it
                for (auto [c, s] : whole.consumers(i)) {
                    if (whole.need(c).empty() || same(c)) continue;
                    keep = true;
                    reducedBy = reducedBy && c != root && whole.buffered(c) && whole.reduces(c);
                }
                reduces = !keep && whole.reduces(i);
                if (keep && reducedBy) {
                    // A frame-sized input of blurs worked out on a coarse grid
                    // (a heal's wide surroundings): the small grids are kept
                    // over all the bands ask of them, so the frame is read
                    // once, not held nor read again by every band.
                    keep = false;
                    for (auto [c, s] : whole.consumers(i))
                        if (!whole.need(c).empty() && !same(c) && !kept_.buffers.count(whole.node(c)) &&
                            !keepNode(whole.node(c), whole.request(c), whole.need(c)))
                            return false;
                }
            }
            if (keep && !keepNode(whole.node(i), whole.request(i), whole.need(i))) return false;
            if (reduces && !keepNode(whole.node(i), whole.request(i), whole.need(i), true)) return false;
        }
        return true;
    }

    // `ifRoom`: a node kept only to spare work is left out, not failed, when
    // it would pass the bound.
    bool keepNode(const Node* node, const IRect& area, const IRect& need, bool ifRoom = false) {
        // A node past the bound (its readers may read far beyond its own
        // pixels: a streamed input of a wide blur) is not kept: a limit fails;
        // a goal leaves each band to work it out again (read as it streams, it
        // holds nothing), unless that more than doubles the bands' work.
        const std::size_t bytes = static_cast<std::size_t>(area.area()) * 16;
        if (area.area() > Bitmap::maxPixels || bytes > bound_ || kept_.bytes > bound_ - bytes)
            return ifRoom || goal_ || outOfMemory();
        KeptBuffer k;
        k.memory = std::make_shared<Block>();
        k.memory->bytes = bytes;
        k.memory->mem = acquireFloats(static_cast<std::size_t>(area.area()) * 4);
        k.memory->counter = &kept_.bytes;
        kept_.bytes += k.memory->bytes;
        k.buffer = {k.memory->mem.get(), static_cast<std::ptrdiff_t>(area.w) * 4, area};
        const MutView& b = k.buffer;
        zeroAround(b, area, need);  // where readers may look beyond the node's own pixels
        // Nodes kept only to work this one out are let go once it is.
        std::vector<const Node*> before;
        for (const auto& [n, kb] : kept_.buffers) before.push_back(n);
        const MutView into{b.at(need.x0(), need.y0()), b.stride, need};
        const RowOrder order = order_;
        order_ = RowOrder::any;
        ++nesting_;
        const bool done = renderWithin(
            node, need,
            [&b](int y, int x0, int n, const float* px) {
                float* dst = b.at(x0, y);
                if (px != dst) std::memcpy(dst, px, sizeof(float) * 4 * static_cast<std::size_t>(n));
            },
            &into);
        --nesting_;
        order_ = order;
        for (auto it = kept_.buffers.begin(); it != kept_.buffers.end();)
            it = std::find(before.begin(), before.end(), it->first) == before.end() ? kept_.buffers.erase(it) : std::next(it);
        if (!done) return false;
        kept_.buffers.emplace(node, std::move(k));
        return true;
    }

    std::size_t bound_;
    bool goal_;
    RenderStats* stats_;
    RowOrder order_;
    IRect whole_;      // the render's own rectangle
    int nesting_ = 0;  // within a node kept for the bands
    struct {
        std::size_t bytes = 0;  // declared first: the buffers' blocks count themselves off it
        KeptBuffers buffers;
    } kept_;
};

}  // namespace

bool renderGraph(const NodePtr& root, const IRect& rect, const RowSink& sink, RenderStats* stats,
                 const MutView* target, RowOrder order, std::size_t memoryBound, BoundKind kind) {
    if (!root || rect.empty()) return false;
    const RenderPoolScope pages;
    if (stats) {
        stats->pixelsComputed = 0;
        stats->buffers = 0;
        stats->peakBytes = 0;
        stats->bands = 0;
        stats->boundBytes = memoryBound;
        stats->cancelled = false;
    }
    return BandedRender(memoryBound, kind, stats, order).render(root.get(), rect, sink, target);
}

}  // namespace qf::imaging::detail

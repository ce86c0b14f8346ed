#pragma once
// The nodes of the lazy image graph. A node is immutable once built and may
// be shared by many images and renders at once; everything a render needs
// per node lives in the render's own plan.
//
// Three kinds:
// - Pointwise: output pixel (x, y) depends only on input pixels at (x, y)
//   shifted by a fixed whole-pixel offset per input (colour filters, blends,
//   crops, whole-pixel translations, generators, bitmap sources). Chains of
//   these are fused: a render evaluates them row segment by row segment in
//   cache-sized scratch rows, never streaming a whole image per step.
// - Clamp: edge pixels of the input repeated outward (infinite extent).
// - Sampler: fused like a pointwise node, but it reads its one input, kept
//   in memory over the region its ROI function asks for, around each pixel
//   (bringing a small blurred copy back to full size as it is read).
// - Region: anything that reads a neighbourhood (blurs, morphology,
//   resampling, general kernels). Its inputs are materialised over the
//   region its ROI function asks for, and it fills a whole output region.
//
// Outside its extent a node is transparent black: renders never compute
// there and readers see zeros.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Rect.h"

namespace qf::imaging::detail {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// Read-only pixels of a materialised region: row y starts at
// base + (y − rect.y) · stride floats (stride may be negative).
struct ConstView {
    const float* base = nullptr;
    std::ptrdiff_t stride = 0;
    IRect rect;
    const float* row(int y) const { return base + static_cast<std::ptrdiff_t>(y - rect.y) * stride; }
    const float* at(int x, int y) const { return row(y) + static_cast<std::ptrdiff_t>(x - rect.x) * 4; }
};

struct MutView {
    float* base = nullptr;
    std::ptrdiff_t stride = 0;
    IRect rect;
    float* row(int y) const { return base + static_cast<std::ptrdiff_t>(y - rect.y) * stride; }
    float* at(int x, int y) const { return row(y) + static_cast<std::ptrdiff_t>(x - rect.x) * 4; }
    ConstView view() const { return {base, stride, rect}; }
};

enum class NodeKind { Pointwise, Clamp, Region, Sampler };

// The rows of a node's input, for nodes that read it a row at a time, in
// ascending order within a task (streamsInput): either in memory already or
// computed as they are read, so a frame-sized input need never be held.
class RowSource {
public:
    explicit RowSource(const IRect& rect_) : rect(rect_), data(rect_) {}
    RowSource(const IRect& rect_, const IRect& data_) : rect(rect_), data(data_) {}
    virtual ~RowSource() = default;
    IRect rect;  // where the input may be read (its ROI); transparent outside it
    // The part of `rect` that may hold pixels that are not transparent (the
    // input's own extent there): a reader may skip the rest, which a wide
    // blur of an image far smaller than its reach would otherwise walk.
    IRect data;

    // Rows handed out lie in memory already and stay there for the whole
    // task: a reader may keep several at once without copying them.
    virtual bool rowsStay() const { return false; }
    // A task of a region filter starts on this thread: rows then come in
    // ascending order. Region filters call it first in each task of their
    // own; samplers never do (they run inside the renderer's tasks).
    virtual void beginTask() const {}
    // n pixels of row y from x0: a pointer into memory that already holds
    // them, or `scratch` (room for n pixels) filled. Valid until the next call
    // on this thread.
    virtual const float* row(int y, int x0, int n, float* scratch) const = 0;
};

// Rows of a materialised region, read in place where they lie inside it.
class ViewRows final : public RowSource {
public:
    explicit ViewRows(const ConstView& v) : RowSource(v.rect), view_(v) {}
    bool rowsStay() const override { return true; }
    const float* row(int y, int x0, int n, float* scratch) const override;

private:
    ConstView view_;
};

// What a sampler keeps between the spans of one task (consecutive rows of a
// band, on one thread): `task` changes whenever a new task starts, so state
// from an earlier task (another render, another node) is dropped.
struct SamplerState {
    virtual ~SamplerState() = default;
};
struct SampleCache {
    std::unique_ptr<SamplerState> state;
    std::uint64_t task = 0;
};

// Pointwise nodes take at most this many inputs.
inline constexpr int kMaxPointwiseInputs = 16;

struct Node {
    Node(Rect extent_, std::vector<NodePtr> inputs_);
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Rect extent;                 // in graph coordinates
    IRect pixels;                // the pixels the extent touches
    std::vector<NodePtr> inputs;

    virtual NodeKind kind() const = 0;
    virtual const char* name() const = 0;

    // --- Pointwise ---
    // Input i is read at this pixel + shift (whole pixels).
    virtual std::array<int, 2> inputShift(int) const { return {0, 0}; }
    // The output row is the input's row unchanged (shift only): no copy.
    virtual bool passesThrough() const { return false; }
    // The output is the input inside the node's extent and transparent
    // outside (a crop): the renderer skips the copy when the input has
    // nothing outside anyway.
    virtual bool masksInput() const { return false; }
    // Cheap enough to compute again for every reader instead of being
    // buffered when several read it (constants, generators, bitmap rows,
    // simple per-pixel steps).
    virtual bool recomputeFreely() const { return false; }
    // A leaf whose pixels already sit in memory in the working format: region
    // filters may read them in place.
    virtual bool directView(ConstView&) const { return false; }
    // Fills `n` pixels of row y from x (inside the node's extent). in[i]
    // points at the matching pixels of input i (already shifted).
    virtual void computeSpan(const float* const* in, float* out, int x, int y, int n) const;
    // A node that is one input unchanged wherever another (a mask) is black:
    // `maskInput` and `passInput` name them (−1: none), and `blackSpan`
    // tells whether n pixels of the mask are black throughout. The renderer
    // then hands that input on for the span without working out the others
    // (a retouch blended over a part of the frame through a sparse mask).
    virtual int maskInput() const { return -1; }
    virtual int passInput() const { return -1; }
    virtual bool blackSpan(const float*, int) const { return false; }
    // Its mask is expected to be black over most of where it is worked out,
    // finely scattered (thin skin over a body): its group works in narrower
    // segments, more of which are then black throughout.
    virtual bool sparseMask() const { return false; }

    // --- Sampler ---
    // Fills `n` pixels of row y from x (inside the node's extent) from the
    // input's pixels, which cover inputRoi of them. Within a task, rows come
    // in ascending order; `cache` may carry work from one row to the next.
    virtual void computeSampled(const ConstView& in, float* out, int x, int y, int n, SampleCache& cache) const;

    // --- Region (and the input a Sampler reads) ---
    // The input pixels needed to compute output pixels `out`.
    virtual IRect inputRoi(int input, const IRect& out) const;
    // Computes `area` (inside out.rect and the extent). Inputs cover their
    // ROI of out.rect; outside their own extent they hold zeros.
    virtual void computeRegion(const ConstView* in, const MutView& out, const IRect& area) const;

    // --- Region and Sampler nodes that read their one input by rows ---
    // Rows of the input are then handed over as a RowSource (the renderer
    // computes them as they are read when nothing else needs them), and
    // these take the place of computeRegion and computeSampled.
    virtual bool streamsInput() const { return false; }
    virtual void computeRegionFromRows(const RowSource& in, const MutView& out, const IRect& area) const;
    // The input it streams is still counted as held where a render is split
    // into bands: its values near a band's edge depend on where the band
    // starts (a recursive blur), so the bands, and the pixels, stay those of
    // a plan that holds the input.
    virtual bool sizesBandsAsHeld() const { return false; }
    virtual void computeSampledFromRows(const RowSource& in, float* out, int x, int y, int n, SampleCache& cache) const;
};

}  // namespace qf::imaging::detail

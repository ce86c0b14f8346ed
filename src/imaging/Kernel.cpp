/*
 * Turns C++ callables into graph nodes. A kernel keeps its callable in a shared, const Impl; apply
 * checks the inputs and extent and makes a node that holds the Impl too, so an image outlives the
 * kernel that made it. Colour kernels become pointwise nodes, filled span by span through
 * computeSpan. The other two become region nodes: inputRoi says which input pixels an output
 * rectangle needs, and computeRegion hands those pixels to the callable as Samplers.
 */
#include "imaging/Kernel.h"

#include <cmath>
#include <type_traits>

#include "imaging/Parallel.h"
#include "imaging/graph/Node.h"
#include "imaging/graph/Sample.h"

namespace qf::imaging {

struct ColorKernel::Impl {
    std::string name;
    int inputs = 0;
    RowFunction fn;
    bool cheap = false;
};

struct GeneralKernel::Impl {
    std::string name;
    int inputs = 0;
    RowFunction fn;
};

struct RegionKernel::Impl {
    std::string name;
    int inputs = 0;
    AreaFunction fn;
};

// Reached from sample() when at least one of the four neighbouring pixels lies outside the region,
// so the inline path cannot read them directly.
Pixel Sampler::sampleAnywhere(double x, double y) const {
    detail::f4 v = detail::bilinearAt(detail::ConstView{base_, stride_, region_}, x, y);
    return {v[0], v[1], v[2], v[3]};
}

namespace {

// Infinite extents pass as a case of their own; otherwise one NaN or infinite member is enough to
// refuse the rectangle.
bool validExtent(const Rect& r) {
    return r.isInfinite() || (std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                              std::isfinite(r.height));
}

class ColorKernelNode final : public detail::Node {
public:
    ColorKernelNode(std::shared_ptr<const ColorKernel::Impl> k, const Rect& extent, std::vector<detail::NodePtr> in)
        : Node(extent, std::move(in)), k_(std::move(k)) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Pointwise; }
    const char* name() const override { return k_->name.c_str(); }
    bool recomputeFreely() const override { return k_->cheap; }
    // The casts treat each run of four floats as one Pixel, so Pixel must stay exactly four packed
    // floats. Note the callable takes the count before x and y, the reverse of this method's
    // order.
    void computeSpan(const float* const* in, float* out, int x, int y, int n) const override {
        k_->fn(reinterpret_cast<const Pixel* const*>(in), reinterpret_cast<Pixel*>(out), n, x, y);
    }

private:
    std::shared_ptr<const ColorKernel::Impl> k_;
};

// What a kernel's ROI function asks of input i for `out`, within the input's
// pixels (all of them without a function or with an unusable answer).
IRect roiOf(const GeneralKernel::RoiFunction& roi, int i, const IRect& all, const IRect& out) {
    if (!roi) return all;
    Rect r = roi(i, out.toRect());
    if (!validExtent(r)) return all;
    return IRect::covering(r).intersected(all);
}

// Sampler i belongs to input i. Its region is the rectangle of the view given for this
// computation, while its extent is that of the whole input, so a kernel can tell the two apart.
std::vector<Sampler> samplersOf(const std::vector<detail::NodePtr>& inputs, const detail::ConstView* in) {
    std::vector<Sampler> samplers;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        samplers.emplace_back(in[i].base, in[i].stride, in[i].rect, inputs[i]->extent);
    return samplers;
}

// The node of a kernel that reads its inputs around each pixel over what its
// ROI function asks: a general kernel fills a row at a time, a region kernel
// a whole rectangle at once.
template <class Kernel>
class ReadingKernelNode final : public detail::Node {
public:
    ReadingKernelNode(std::shared_ptr<const typename Kernel::Impl> k, const Rect& extent,
                      std::vector<detail::NodePtr> in, GeneralKernel::RoiFunction roi)
        : Node(extent, std::move(in)), k_(std::move(k)), roi_(std::move(roi)) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Region; }
    const char* name() const override { return k_->name.c_str(); }
    IRect inputRoi(int i, const IRect& out) const override { return roiOf(roi_, i, inputs[i]->pixels, out); }
    void computeRegion(const detail::ConstView* in, const detail::MutView& out, const IRect& area) const override {
        const std::vector<Sampler> samplers = samplersOf(inputs, in);
        if constexpr (std::is_same_v<Kernel, RegionKernel>) {
            // The view's stride counts floats and the callable's counts pixels, hence the division
            // by 4: a stride of 4000 floats is passed as 1000. There is one call for the whole
            // area, as a region kernel divides its own work.
            k_->fn(samplers.data(), reinterpret_cast<Pixel*>(out.at(area.x0(), area.y0())), out.stride / 4, area);
        } else {
            // Rows are grouped to about 4096 pixels a piece: 4 rows at a width of 1000, 1 row at
            // 8000. The inner max avoids a division by zero for an empty area. The callable runs
            // on several threads at once, so any state it captures must allow that.
            parallelFor(area.y0(), area.y1(), std::max(1, 4096 / std::max(1, area.w)), [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y)
                    k_->fn(samplers.data(), reinterpret_cast<Pixel*>(out.at(area.x0(), y)), area.w, area.x0(), y);
            });
        }
    }

private:
    std::shared_ptr<const typename Kernel::Impl> k_;
    GeneralKernel::RoiFunction roi_;
};

}  // namespace

// An empty callable or an input count out of range leaves impl_ null, which is what makes the
// kernel absent; apply then gives no image.
ColorKernel::ColorKernel(std::string name, int inputCount, RowFunction fn) {
    if (fn && inputCount >= 0 && inputCount <= detail::kMaxPointwiseInputs)
        impl_ = std::make_shared<Impl>(Impl{std::move(name), inputCount, std::move(fn)});
}

const std::string& ColorKernel::name() const {
    // A static string, because the method returns a reference and an absent kernel has no name to
    // refer to.
    static const std::string none;
    return impl_ ? impl_->name : none;
}

int ColorKernel::inputCount() const { return impl_ ? impl_->inputs : 0; }

ColorKernel ColorKernel::cheapToRepeat() const {
    ColorKernel k;
    // A new Impl is made instead of setting the flag in place: the old one is shared with other
    // copies of the kernel and with nodes already built.
    if (impl_) k.impl_ = std::make_shared<Impl>(Impl{impl_->name, impl_->inputs, impl_->fn, true});
    return k;
}

Image ColorKernel::apply(const Rect& extent, const std::vector<Image>& inputs) const {
    // The input count must match exactly, since the callable indexes its inputs without being told
    // how many there are.
    if (!impl_ || static_cast<int>(inputs.size()) != impl_->inputs || !validExtent(extent)) return {};
    std::vector<detail::NodePtr> nodes;
    for (const Image& im : inputs) {
        if (!im) return {};
        nodes.push_back(im.node());
    }
    return Image(std::make_shared<ColorKernelNode>(impl_, extent, std::move(nodes)));
}

GeneralKernel::GeneralKernel(std::string name, int inputCount, RowFunction fn) {
    if (fn && inputCount >= 0) impl_ = std::make_shared<Impl>(Impl{std::move(name), inputCount, std::move(fn)});
}

const std::string& GeneralKernel::name() const {
    static const std::string none;
    return impl_ ? impl_->name : none;
}

Image GeneralKernel::apply(const Rect& extent, const std::vector<Image>& inputs, RoiFunction roi) const {
    if (!impl_ || static_cast<int>(inputs.size()) != impl_->inputs || !validExtent(extent)) return {};
    std::vector<detail::NodePtr> nodes;
    for (const Image& im : inputs) {
        if (!im) return {};
        // Without a ROI function the node asks for all of an input's pixels, which an infinite
        // input cannot supply.
        if (!roi && im.extent().isInfinite()) return {};
        nodes.push_back(im.node());
    }
    return Image(std::make_shared<ReadingKernelNode<GeneralKernel>>(impl_, extent, std::move(nodes), std::move(roi)));
}

RegionKernel::RegionKernel(std::string name, int inputCount, AreaFunction fn) {
    if (fn && inputCount >= 0) impl_ = std::make_shared<Impl>(Impl{std::move(name), inputCount, std::move(fn)});
}

Image RegionKernel::apply(const Rect& extent, const std::vector<Image>& inputs, GeneralKernel::RoiFunction roi) const {
    // Unlike a general kernel, this one requires a ROI function and a finite extent. Infinite
    // inputs are accepted, so the function must answer with a usable finite rectangle for them;
    // otherwise roiOf falls back to the input's whole pixels.
    if (!impl_ || !roi || static_cast<int>(inputs.size()) != impl_->inputs || !validExtent(extent) ||
        extent.isInfinite())
        return {};
    std::vector<detail::NodePtr> nodes;
    for (const Image& im : inputs) {
        if (!im) return {};
        nodes.push_back(im.node());
    }
    return Image(std::make_shared<ReadingKernelNode<RegionKernel>>(impl_, extent, std::move(nodes), std::move(roi)));
}

}  // namespace qf::imaging

#pragma once
// Custom kernels written as C++ callables.
//
// A ColorKernel maps the pixels of its inputs at one position to one output
// pixel; chains of colour kernels and colour filters are fused by the
// renderer. A GeneralKernel reads its inputs anywhere through Samplers, and
// says through a region-of-interest function which input rectangle a
// destination rectangle needs.
//
// Pixels are working-space values (linear sRGB, premultiplied). Positions
// are graph coordinates: the destination pixel (i, j) is at its centre
// (i + 0.5, j + 0.5).
//
// A default-constructed kernel is absent (a kernel that could not be made);
// applying an absent kernel, or applying one to a missing input, gives no
// image, and the calling step keeps its input (`orElse`).
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/Image.h"
#include "imaging/Pixel.h"
#include "imaging/Rect.h"

namespace qf::imaging {

class Sampler {
public:
    Sampler() = default;
    Sampler(const float* base, std::ptrdiff_t strideFloats, const IRect& region, const Rect& extent)
        : base_(base), stride_(strideFloats), region_(region), extent_(extent) {}

    // The input image's extent and the pixels this render made available
    // (what the ROI function asked, at least).
    const Rect& extent() const { return extent_; }
    const IRect& region() const { return region_; }

    // The whole pixel (x, y); transparent outside the available region.
    Pixel read(int x, int y) const {
        if (x < region_.x0() || x >= region_.x1() || y < region_.y0() || y >= region_.y1()) return {};
        const float* p = base_ + static_cast<std::ptrdiff_t>(y - region_.y) * stride_ +
                         static_cast<std::ptrdiff_t>(x - region_.x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixels of row y from x on, unchecked: (x, y) must lie inside region().
    const Pixel* pixels(int x, int y) const {
        return reinterpret_cast<const Pixel*>(base_ + static_cast<std::ptrdiff_t>(y - region_.y) * stride_ +
                                              static_cast<std::ptrdiff_t>(x - region_.x) * 4);
    }
    // Bilinear sample at graph coordinates. Where all four pixels are
    // there it is read straight from the row pair, inline (a kernel's inner
    // loop); elsewhere transparent beyond the region.
    Pixel sample(double x, double y) const {
        const double u = x - 0.5, w = y - 0.5, fu = std::floor(u), fw = std::floor(w);
        if (fu >= region_.x0() && fu + 1 < region_.x1() && fw >= region_.y0() && fw + 1 < region_.y1()) {
            const Pixel* p0 = pixels(static_cast<int>(fu), static_cast<int>(fw));
            const Pixel* p1 = pixels(static_cast<int>(fu), static_cast<int>(fw) + 1);
            const float tx = static_cast<float>(u - fu), ty = static_cast<float>(w - fw);
            const Pixel lo = p0[0] + (p0[1] - p0[0]) * tx, hi = p1[0] + (p1[1] - p1[0]) * tx;
            return lo + (hi - lo) * ty;
        }
        return sampleAnywhere(x, y);
    }
    Pixel sample(const Point& p) const { return sample(p.x, p.y); }

private:
    Pixel sampleAnywhere(double x, double y) const;

    const float* base_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    IRect region_;
    Rect extent_;
};

class ColorKernel {
public:
    // Fills out[0..count) for the pixels (x .. x + count − 1, y); inputs[k][i]
    // is input k's pixel at (x + i, y).
    using RowFunction = std::function<void(const Pixel* const* inputs, Pixel* out, int count, int x, int y)>;

    ColorKernel() = default;
    ColorKernel(std::string name, int inputCount, RowFunction fn);

    // From a per-pixel function f(Point destCoord, const Pixel&... inputs)
    // returning the output pixel; N inputs.
    template <int N, class F>
    static ColorKernel perPixel(std::string name, F f);

    bool isValid() const { return impl_ != nullptr; }
    const std::string& name() const;
    int inputCount() const;

    // The same kernel, marked as a few operations a pixel: a full-size render
    // computes it again for each of its readers instead of holding a
    // frame-sized copy of its output.
    ColorKernel cheapToRepeat() const;

    // The kernel over `extent` (outside it the result is transparent).
    Image apply(const Rect& extent, const std::vector<Image>& inputs) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> impl_;
};

class GeneralKernel {
public:
    // Which rectangle of input `input` the destination rectangle needs.
    using RoiFunction = std::function<Rect(int input, const Rect& dest)>;
    // Fills out[0..count) for the pixels (x .. x + count − 1, y).
    using RowFunction = std::function<void(const Sampler* inputs, Pixel* out, int count, int x, int y)>;

    GeneralKernel() = default;
    GeneralKernel(std::string name, int inputCount, RowFunction fn);

    // From f(Point destCoord, const Sampler* inputs) returning the pixel.
    template <class F>
    static GeneralKernel perPixel(std::string name, int inputCount, F f);

    bool isValid() const { return impl_ != nullptr; }
    const std::string& name() const;

    // The kernel over `extent`, reading `inputs` over what `roi` asks (the
    // whole input extent when roi is empty; no image if that is infinite).
    Image apply(const Rect& extent, const std::vector<Image>& inputs, RoiFunction roi = {}) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> impl_;
};

// A kernel that fills a whole rectangle in one call, for work whose pixels
// share running results with their neighbours (morphology and blurs on one
// channel, fills worked out at a reduced size): it reads its inputs over
// what `roi` asks and spreads its own work over the cores (parallelFor).
class RegionKernel {
public:
    // Fills `area`: pixel (x, y) at out[(y − area.y) · stride + x − area.x].
    using AreaFunction = std::function<void(const Sampler* inputs, Pixel* out, std::ptrdiff_t stride, const IRect& area)>;

    RegionKernel() = default;
    RegionKernel(std::string name, int inputCount, AreaFunction fn);

    bool isValid() const { return impl_ != nullptr; }
    Image apply(const Rect& extent, const std::vector<Image>& inputs, GeneralKernel::RoiFunction roi) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> impl_;
};

template <int N, class F>
ColorKernel ColorKernel::perPixel(std::string name, F f) {
    return ColorKernel(std::move(name), N, [f](const Pixel* const* in, Pixel* out, int count, int x, int y) {
        Point p{0, y + 0.5};
        for (int i = 0; i < count; ++i) {
            p.x = x + i + 0.5;
            out[i] = [&]<std::size_t... K>(std::index_sequence<K...>) { return f(p, in[K][i]...); }(
                std::make_index_sequence<N>{});
        }
    });
}

template <class F>
GeneralKernel GeneralKernel::perPixel(std::string name, int inputCount, F f) {
    return GeneralKernel(std::move(name), inputCount, [f](const Sampler* in, Pixel* out, int count, int x, int y) {
        Point p{0, y + 0.5};
        for (int i = 0; i < count; ++i) {
            p.x = x + i + 0.5;
            out[i] = f(p, in);
        }
    });
}

}  // namespace qf::imaging

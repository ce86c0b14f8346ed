#include "imaging/filters/Reductions.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <array>

#include "imaging/graph/Node.h"

namespace qf::imaging::filters {

namespace {

using Sum = std::array<double, 4>;

class AreaAverage final : public detail::Node {
public:
    AreaAverage(const detail::NodePtr& in, const IRect& area) : Node(Rect{0, 0, 1, 1}, {in}), area_(area) {}
    detail::NodeKind kind() const override { return detail::NodeKind::Region; }
    const char* name() const override { return "areaAverage"; }
    IRect inputRoi(int, const IRect&) const override { return area_; }
    void computeRegion(const detail::ConstView* in, const detail::MutView& out, const IRect&) const override {
        const detail::ConstView& v = in[0];
        Sum total = tbb::parallel_reduce(
            tbb::blocked_range<int>(area_.y0(), area_.y1(), 16), Sum{0, 0, 0, 0},
            [&](const tbb::blocked_range<int>& r, Sum acc) {
                for (int y = r.begin(); y < r.end(); ++y) {
                    const float* p = v.at(area_.x0(), y);
                    double row[4] = {0, 0, 0, 0};
                    for (int x = 0; x < area_.w; ++x)
                        for (int c = 0; c < 4; ++c) row[c] += p[4 * x + c];
                    for (int c = 0; c < 4; ++c) acc[c] += row[c];
                }
                return acc;
            },
            [](Sum a, const Sum& b) {
                for (int c = 0; c < 4; ++c) a[c] += b[c];
                return a;
            });
        float* o = out.at(0, 0);
        double n = static_cast<double>(area_.area());
        for (int c = 0; c < 4; ++c) o[c] = static_cast<float>(total[c] / n);
    }

private:
    IRect area_;
};

}  // namespace

Image areaAverage(const Image& input, const Rect& area) {
    if (!input || area.isEmpty() || area.isInfinite()) return {};
    IRect a = IRect::covering(area);
    if (a.empty()) return {};
    return Image(std::make_shared<AreaAverage>(input.node(), a));
}

}  // namespace qf::imaging::filters

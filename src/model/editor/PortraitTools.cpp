/*
 * Samples a photo's colour around a point and turns such a colour into a garment's recolour
 * settings. The sample is linear: take gamma-encodes it for hue and saturation but weighs the tone
 * from the linear values.
 */
#include "model/editor/PortraitTools.h"

#include <algorithm>
#include <cmath>

namespace qf::PortraitTools {

std::optional<std::array<float, 3>> averageColour(const imaging::Image& image, QPointF point,
                                                  const imaging::Context& context) {
    if (!image) return std::nullopt;
    const imaging::Rect e = image.extent();
    const double r = 0.004 * std::max(e.width, e.height);
    // The point counts y downwards and the image upwards, hence maxY minus y. At a border the
    // square is cut to the part inside the image.
    const imaging::Rect square =
        imaging::Rect{e.minX() + point.x() * e.width - r, e.maxY() - point.y() * e.height - r, 2 * r, 2 * r}
            .intersected(e);
    if (square.isEmpty()) return std::nullopt;
    const std::optional<imaging::Pixel> p = context.averagePixel(image, square);
    if (!p) return std::nullopt;
    return std::array<float, 3>{p->r, p->g, p->b};
}

void take(const std::array<float, 3>& c, ClothesRecolor& g) {
    if (!std::all_of(c.begin(), c.end(), [](float v) { return std::isfinite(v); })) return;
    const double r = std::pow(std::max(double(c[0]), 0.0), 1 / 2.2);
    const double gr = std::pow(std::max(double(c[1]), 0.0), 1 / 2.2);
    const double b = std::pow(std::max(double(c[2]), 0.0), 1 / 2.2);
    const double mx = std::max({r, gr, b}), mn = std::min({r, gr, b});
    const double s = mx > 0.001 ? (mx - mn) / mx : 0;
    double h = 0;
    if (mx - mn > 0.0001) {
        if (mx == r) h = (gr - b) / (mx - mn);
        else if (mx == gr) h = (b - r) / (mx - mn) + 2;
        else h = (r - gr) / (mx - mn) + 4;
        h *= 60;
        // Red as the maximum with blue above green gives a negative angle: (1, 0, 0.5) yields -30,
        // stored as 330.
        if (h < 0) h += 360;
    }
    const double sat = s / std::max(2 - s, 0.001);
    g.color.hue = std::round(h);
    // A saturation of 0.8 is the neutral 0, grey gives -100 and full saturation 25. For s = 0.5,
    // sat is 0.333 and the result -58.
    const double v = (sat / 0.8 - 1) * 100;
    g.saturation = v <= -100 ? -100 : std::round(std::min(v, 25.0));
    g.tone = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    g.color.lightness = 0;
    if (g.color.amount == 0) g.color.amount = 100;
}

}  // namespace qf::PortraitTools

// The sculpt map of the contour stage: soft red spots where a face is
// usually lit (forehead, nose bridge, chin, under the eyes) and soft green
// spots where it is usually shaded (cheek hollows, temples, jaw line),
// turned with the tilt of the eye line. Spots add up, clamped at 1.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/detect/FaceParts.h"

namespace qf::FaceParts {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
using vision::FaceShape;
using vision::NormPoint;
using vision::NormRect;

namespace {

// Red and green planes, rows from the bottom.
class Map {
public:
    Map(int w, int h) : w_(w), h_(h), v_(std::size_t(w) * h * 2, 0.0f) {}

    // An elliptic spot about the normalised centre with radii rx, ry
    // (normalised to the width), full `value` at the centre and 0 at the rim.
    void spot(int channel, double value, double x, double y, double rx, double ry, double angle) {
        const double a = rx * w_, b = ry * w_;
        const double cx = x * w_, cy = y * h_;
        if (!(a > 0) || !(b > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(angle)) return;
        const double reach = std::max(a, b);
        const int x0 = int(std::clamp(std::floor(cx - reach), 0.0, double(w_)));
        const int x1 = int(std::clamp(std::ceil(cx + reach), 0.0, double(w_)));
        const int y0 = int(std::clamp(std::floor(cy - reach), 0.0, double(h_)));
        const int y1 = int(std::clamp(std::ceil(cy + reach), 0.0, double(h_)));
        const double cs = std::cos(angle), sn = std::sin(angle);
        for (int j = y0; j < y1; ++j)
            for (int i = x0; i < x1; ++i) {
                const double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
                const double u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
                const double t = std::sqrt((u / a) * (u / a) + (v / b) * (v / b));
                if (t >= 1) continue;
                v_[(std::size_t(j) * w_ + i) * 2 + channel] += float(value * (1 - t));
                touched_ = touched_.united({i, j, 1, 1});
            }
    }

    Image image() const {
        Bitmap bm(w_, h_, imaging::PixelFormat::RGBA8, imaging::Encoding::raw);
        for (int row = 0; row < h_; ++row) {
            std::uint8_t* p = bm.row<std::uint8_t>(row);
            const std::size_t from = std::size_t(h_ - 1 - row) * w_ * 2;
            for (int x = 0; x < w_; ++x) {
                p[4 * x] = std::uint8_t(std::lround(std::min(v_[from + 2 * x], 1.0f) * 255));
                p[4 * x + 1] = std::uint8_t(std::lround(std::min(v_[from + 2 * x + 1], 1.0f) * 255));
                p[4 * x + 2] = 0;
                p[4 * x + 3] = 255;
            }
        }
        return Image::fromBitmap(std::move(bm));
    }

    // The map pixels any spot reached (rows from the bottom).
    const imaging::IRect& touched() const { return touched_; }

private:
    int w_, h_;
    std::vector<float> v_;
    imaging::IRect touched_;
};

void sculptFace(Map& map, const FaceShape& f, const Rect& E) {
    const std::optional<NormRect> lb = bounds(f.leftEye), rb = bounds(f.rightEye);
    if (!lb || !rb) return;
    const std::optional<NormRect> N = bounds(f.nose), L = bounds(f.outerLips);
    const NormRect& F = f.box;
    const double fw = F.width, fh = F.height;
    const double eyeY = (lb->midY() + rb->midY()) / 2, eyeX = (lb->midX() + rb->midX()) / 2;
    const double th = std::atan2((rb->midY() - lb->midY()) * std::max(1.0, E.height) / E.width, rb->midX() - lb->midX());
    constexpr int red = 0, green = 1;
    auto spot = [&](int ch, double v, double x, double y, double rx, double ry, double angle) {
        map.spot(ch, v, x, y, rx * fw, ry * fw, angle);
    };
    spot(red, 0.9, eyeX, eyeY + 0.3 * fh, 0.2, 0.12, th);
    if (N) spot(red, 0.8, N->midX(), (eyeY + N->midY()) / 2 + 0.02 * fh, 0.05, 0.17, th);
    if (L) spot(red, 0.7, L->midX(), L->minY() - 0.5 * (L->minY() - F.y), 0.1, 0.06, th);
    spot(red, 0.6, lb->midX(), lb->minY() - 0.1 * fh, 0.11, 0.06, th);
    spot(red, 0.6, rb->midX(), rb->minY() - 0.1 * fh, 0.11, 0.06, th);
    const double yc = L ? (eyeY + L->maxY()) / 2 - 0.05 * fh : eyeY - 0.25 * fh;
    spot(green, 0.9, F.x + 0.12 * fw, yc, 0.1, 0.17, th + 0.3);
    spot(green, 0.9, F.maxX() - 0.12 * fw, yc, 0.1, 0.17, th - 0.3);
    spot(green, 0.6, F.x + 0.04 * fw, eyeY + 0.12 * fh, 0.08, 0.12, th);
    spot(green, 0.6, F.maxX() - 0.04 * fw, eyeY + 0.12 * fh, 0.08, 0.12, th);
    const double below = L ? L->minY() : F.midY();
    int index = 0;
    for (const NormPoint& p : f.contour) {
        if (!(p.y < below)) continue;
        if (index++ % 2 != 0) continue;
        if (std::abs(p.x - F.midX()) > 0.2 * fw) spot(green, 0.5, p.x, p.y, 0.08, 0.08, 0);
    }
}

}  // namespace

Image sculptMap(const std::vector<FaceShape>& faces, const Rect& E, Rect* support) {
    if (E.isEmpty() || E.isInfinite()) return {};
    const RasterSize size = rasterSize(E);
    Map map(size.width, size.height);
    for (const FaceShape& f : faces) sculptFace(map, f, E);
    const Image raw = map.image();
    if (!raw) return {};
    const double sx = E.width / size.width, sy = E.height / size.height;
    if (support) {
        // One map pixel more each way: the stretch interpolates.
        const imaging::IRect t = map.touched().outset(1, 1);
        *support = t.empty() ? Rect{}
                             : Rect::fromEdges(E.x + t.x0() * sx, E.y + t.y0() * sy, E.x + t.x1() * sx, E.y + t.y1() * sy)
                                   .outsetBy(1)
                                   .intersected(E);
    }
    return raw.transformed(imaging::AffineTransform::scale(sx, sy)).translated(E.x, E.y).cropped(E);
}

}  // namespace qf::FaceParts

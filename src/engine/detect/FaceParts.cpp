#include "engine/detect/FaceParts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "imaging/Filters.h"
#include "imaging/Parallel.h"
#include "platform/vision/FaceLandmarks.h"

namespace qf::FaceParts {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
using vision::FaceShape;
using vision::NormPoint;
using vision::NormRect;
using Points = std::vector<NormPoint>;

namespace {

constexpr double kRasterEdge = 1024;

// Drawing happens in bitmap pixels with rows from the top (QPainter's
// frame); the shapes are given bottom-left, so y is turned over here, once.
struct Canvas {
    QPainter& painter;
    int W;
    int H;

    QPointF px(const NormPoint& p) const { return {p.x * W, (1.0 - p.y) * H}; }

    // The ellipse inscribed in the normalised rectangle (a, b, c, d), (a, b)
    // its bottom-left corner.
    void ellipse(double a, double b, double c, double d) const {
        painter.drawEllipse(QRectF(a * W, (1.0 - b - d) * H, c * W, d * H));
    }
    void circle(QPointF centre, double r) const { painter.drawEllipse(centre, r, r); }
    void fill(const QColor& colour) const {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    }
    void stroke(double width) const {
        QPen pen(Qt::white);
        pen.setWidthF(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
    }

    // The region's outline scaled by k about its centroid, as one closed path.
    QPainterPath scaledPath(const Points& region, double k) const {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        if (region.empty()) return path;
        double cx = 0, cy = 0;
        for (const NormPoint& p : region) cx += p.x, cy += p.y;
        cx /= double(region.size()), cy /= double(region.size());
        for (std::size_t i = 0; i < region.size(); ++i) {
            const QPointF q = px({cx + k * (region[i].x - cx), cy + k * (region[i].y - cy)});
            if (i == 0) path.moveTo(q);
            else path.lineTo(q);
        }
        path.closeSubpath();
        return path;
    }
    // Filled with the current brush, only from three points up.
    void grown(const Points& region, double k) const {
        if (region.size() > 2) painter.drawPath(scaledPath(region, k));
    }
};

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

using Draw = std::function<void(const Canvas&)>;

// Draws into a black raster of the extent's raster size and hands back the
// pixels, rows from the top; nothing when the raster cannot be made.
std::optional<QImage> draw(const Rect& extent, const Draw& routine) {
    const RasterSize size = rasterSize(extent);
    QImage raster(size.width, size.height, QImage::Format_RGBA8888_Premultiplied);
    if (raster.isNull()) return std::nullopt;
    raster.fill(Qt::black);
    QPainter painter(&raster);
    if (!painter.isActive()) return std::nullopt;
    painter.setRenderHint(QPainter::Antialiasing, true);
    routine(Canvas{painter, size.width, size.height});
    painter.end();
    return raster;
}

// A drawn mask and where it may differ from black.
struct Drawn {
    Image image;
    std::optional<Rect> support;
};

// Where the raster (rows from the top) holds a non-zero value in `channels`
// of its `step`-byte pixels, in the extent's frame, grown by one raster pixel
// (the stretch interpolates) and by `reach`; nothing when it is all black.
std::optional<Rect> drawnSupport(const Bitmap& bitmap, int step, int channels, const Rect& e, double reach) {
    const int W = bitmap.width, H = bitmap.height;
    int x0 = W, x1 = -1, r0 = H, r1 = -1;
    for (int r = 0; r < H; ++r) {
        const std::uint8_t* row = bitmap.row<std::uint8_t>(r);
        for (int x = 0; x < W; ++x) {
            bool on = false;
            for (int c = 0; c < channels; ++c) on = on || row[step * x + c] != 0;
            if (!on) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            r0 = std::min(r0, r), r1 = std::max(r1, r);
        }
    }
    if (x1 < 0) return std::nullopt;
    const double sx = e.width / W, sy = e.height / H;
    const Rect drawn = Rect::fromEdges(e.x + (x0 - 1) * sx, e.y + (H - r1 - 2) * sy, e.x + (x1 + 2) * sx,
                                       e.y + (H - r0 + 1) * sy);
    return drawn.outsetBy(reach + 1).intersected(e);
}

// The raster stretched onto the extent and softened by soften × its long
// edge; its support reaches four blur radii beyond the drawing (the blur
// leaves less than 1e-4 there).
Drawn placed(Bitmap&& bitmap, int channels, const Rect& e, double soften) {
    const double w = bitmap.width, h = bitmap.height;
    const double radius = soften * std::max(e.width, e.height);
    std::optional<Rect> support = drawnSupport(bitmap, bitmap.format == imaging::PixelFormat::Gray8 ? 1 : 4,
                                               channels, e, 4 * radius);
    if (!support) support = Rect{};
    const Image raw = Image::fromBitmap(std::move(bitmap));
    if (!raw) return {};
    const Image stretched = raw.transformed(imaging::AffineTransform::scale(e.width / w, e.height / h))
                                .translated(e.x, e.y);
    if (!stretched) return {};
    const Image blurred = imaging::filters::gaussianBlur(stretched.clampedToExtent(), radius);
    if (!blurred) return {};
    return {blurred.cropped(e), support};
}

// One grey mask: the red channel of the drawing.
Drawn greyMask(const Rect& e, double soften, const Draw& routine) {
    const std::optional<QImage> raster = draw(e, routine);
    if (!raster) return {};
    Bitmap grey(raster->width(), raster->height(), imaging::PixelFormat::Gray8, imaging::Encoding::raw);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t* src = raster->constScanLine(y);
        std::uint8_t* dst = grey.row<std::uint8_t>(y);
        for (int x = 0; x < grey.width; ++x) dst[x] = src[4 * x];
    }
    return placed(std::move(grey), 1, e, soften);
}

// One colour-coded mask: the drawn channel values reach the consumer
// unchanged (no colour management).
Drawn colourMask(const Rect& e, double soften, const Draw& routine) {
    const std::optional<QImage> raster = draw(e, routine);
    if (!raster) return {};
    Bitmap rgba(raster->width(), raster->height(), imaging::PixelFormat::RGBA8, imaging::Encoding::raw);
    for (int y = 0; y < rgba.height; ++y) std::memcpy(rgba.row<std::uint8_t>(y), raster->constScanLine(y), rgba.rowBytes());
    return placed(std::move(rgba), 3, e, soften);
}

// Each eye with its pupil, left then right.
template <typename F>
void eachEye(const FaceShape& f, F&& body) {
    body(f.leftEye, f.leftPupil);
    body(f.rightEye, f.rightPupil);
}

}  // namespace

std::optional<NormRect> bounds(const Points& points) {
    if (points.empty()) return std::nullopt;
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const NormPoint& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return NormRect{x0, y0, x1 - x0, y1 - y0};
}

RasterSize rasterSize(const Rect& extent) {
    const double f = kRasterEdge / std::max(extent.width, extent.height);
    return {std::max(1, int(extent.width * f)), std::max(1, int(extent.height * f))};
}

std::vector<FaceShape> detect(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    try {
        return detect(bitmap, vision::detectFaceRectangles(bitmap));
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// The faces of `find`'s landmarks wide enough to keep; none when it fails.
template <typename Find>
std::vector<FaceShape> widerFaces(Find&& find) {
    std::vector<FaceShape> faces;
    try {
        faces = find();
    } catch (const std::exception&) {
        return {};
    }
    std::erase_if(faces, [](const FaceShape& f) { return !(f.box.width > minimumFaceWidth); });
    return faces;
}

}  // namespace

std::vector<FaceShape> detect(const Bitmap& bitmap, const std::vector<vision::FaceRect>& candidates) {
    if (bitmap.empty()) return {};
    return widerFaces([&] { return vision::detectFaceLandmarks(bitmap, candidates); });
}

std::vector<FaceShape> detect(const vision::GreyPixels& grey, const std::vector<vision::FaceRect>& candidates) {
    if (grey.empty()) return {};
    return widerFaces([&] { return vision::detectFaceLandmarks(grey, candidates); });
}

FaceMasks masks(const std::vector<FaceShape>& faces, const Rect& e, const Image& skin,
                const std::optional<Parts>& wanted, const Settle& settle) {
    FaceMasks out;
    out.skin = skin;
    const bool finite = std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.width) &&
                        std::isfinite(e.height) && !e.isEmpty() && !e.isInfinite();
    if (!finite) return out;
    // Each mask is drawn on a raster of its own: they are drawn side by side
    // (one after another they held the faces' settling back by the sum of
    // their drawings) and put in place once all are drawn.
    std::vector<std::pair<Image*, std::function<Drawn()>>> drawings;
    auto put = [&](Image& member, std::function<Drawn()> drawing) {
        const auto isMember = [&](Image FaceMasks::*m) { return &(out.*m) == &member; };
        if (wanted && std::none_of(wanted->begin(), wanted->end(), isMember)) return;
        drawings.emplace_back(&member, std::move(drawing));
    };

    put(out.eyes, [&] { return greyMask(e, 0.0015, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces) c.grown(f.leftEye, 1.5), c.grown(f.rightEye, 1.5);
    }); });

    put(out.underEyes, [&] { return greyMask(e, 0.004, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces)
            eachEye(f, [&](const Points& eye, const auto&) {
                if (auto b = bounds(eye)) c.ellipse(b->midX() - 0.6 * b->width, b->minY() - 2.3 * b->height,
                                                    1.2 * b->width, 2 * b->height);
            });
        c.fill(kBlack);
        for (const FaceShape& f : faces) c.grown(f.leftEye, 1.8), c.grown(f.rightEye, 1.8);
    }); });

    put(out.teeth, [&] { return greyMask(e, 0.001, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces) c.grown(f.innerLips, 0.95);
    }); });

    put(out.clearSkin, [&] { return greyMask(e, 0.003, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces) {
            const NormRect& F = f.box;
            c.ellipse(F.x + 0.12 * F.width, F.y + 0.04 * F.height, 0.76 * F.width, 0.8 * F.height);
        }
        c.fill(kBlack);
        for (const FaceShape& f : faces) {
            c.grown(f.leftEye, 2.4), c.grown(f.rightEye, 2.4);
            c.grown(f.leftBrow, 1.9), c.grown(f.rightBrow, 1.9);
            c.grown(f.outerLips, 1.25), c.grown(f.nose, 1.15);
        }
    }); });

    put(out.faceSkin, [&] { return greyMask(e, 0.004, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces) {
            const NormRect& F = f.box;
            c.ellipse(F.x + 0.04 * F.width, F.y - 0.02 * F.height, 0.92 * F.width, F.height);
        }
        c.fill(kBlack);
        for (const FaceShape& f : faces) {
            c.grown(f.leftEye, 1.5), c.grown(f.rightEye, 1.5);
            c.grown(f.leftBrow, 1.5), c.grown(f.rightBrow, 1.5);
            c.grown(f.outerLips, 1.12);
        }
    }); });

    put(out.iris, [&] { return greyMask(e, 0.0008, [&](const Canvas& c) {
        for (const FaceShape& f : faces)
            eachEye(f, [&](const Points& eye, const std::optional<NormPoint>& pupil) {
                const auto b = bounds(eye);
                if (!b || !pupil) return;
                c.painter.save();
                // Fewer than three points enclose nothing: the ring is clipped away.
                c.painter.setClipPath(c.scaledPath(eye, 0.95));
                const double r = 0.24 * b->width * c.W;
                c.fill(kWhite);
                c.circle(c.px(*pupil), r);
                c.fill(kBlack);
                c.circle(c.px(*pupil), 0.38 * r);
                c.painter.restore();
            });
    }); });

    put(out.glasses, [&] { return greyMask(e, 0.004, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces)
            eachEye(f, [&](const Points& eye, const auto&) {
                const auto b = bounds(eye);
                if (!b) return;
                const double rx = 1.15 * b->width * c.W, ry = 0.8 * b->width * c.W;
                // Its centre sits 0.15 ry above the eye's centre.
                const double bottom = b->midY() * c.H - 0.85 * ry;
                c.painter.drawEllipse(QRectF(b->midX() * c.W - rx, c.H - (bottom + 2 * ry), 2 * rx, 2 * ry));
            });
        c.fill(kBlack);
        for (const FaceShape& f : faces) c.grown(f.leftEye, 1.35), c.grown(f.rightEye, 1.35);
    }); });

    put(out.hairRegion, [&] { return colourMask(e, 0.005, [&](const Canvas& c) {
        c.fill(QColor(0, 255, 0));
        for (const FaceShape& f : faces) {
            const NormRect& F = f.box;
            c.ellipse(F.midX() - F.width, F.y - 0.25 * F.height, 2 * F.width, 1.85 * F.height);
        }
        c.fill(QColor(255, 255, 0));
        for (const FaceShape& f : faces) {
            const NormRect& F = f.box;
            c.ellipse(F.midX() - 0.68 * F.width, F.y + 0.45 * F.height, 1.36 * F.width, 0.95 * F.height);
        }
        c.fill(kBlack);
        for (const FaceShape& f : faces) {
            const NormRect& F = f.box;
            c.ellipse(F.x + 0.12 * F.width, F.y - 0.05 * F.height, 0.76 * F.width, 0.88 * F.height);
        }
    }); });

    put(out.lips, [&] { return greyMask(e, 0.0008, [&](const Canvas& c) {
        c.fill(kWhite);
        for (const FaceShape& f : faces) c.grown(f.outerLips, 1.02);
        c.fill(kBlack);
        for (const FaceShape& f : faces) c.grown(f.innerLips, 1.05);
    }); });

    put(out.brows, [&] { return greyMask(e, 0.001, [&](const Canvas& c) {
        for (const FaceShape& f : faces) {
            auto browLine = [&](const Points& brow, const Points& eye) {
                const auto b = bounds(eye);
                if (brow.size() < 2 || !b) return;
                c.stroke(std::max(1.5, 0.3 * b->width * c.W));
                QPolygonF line;
                for (const NormPoint& p : brow) line << c.px(p);
                c.painter.drawPolyline(line);
            };
            browLine(f.leftBrow, f.leftEye);
            browLine(f.rightBrow, f.rightEye);
        }
    }); });

    put(out.lashes, [&] { return greyMask(e, 0.0006, [&](const Canvas& c) {
        for (const FaceShape& f : faces)
            eachEye(f, [&](const Points& eye, const auto&) {
                const auto b = bounds(eye);
                if (!b) return;
                Points upper;
                for (const NormPoint& p : eye)
                    if (p.y >= b->midY()) upper.push_back(p);
                std::stable_sort(upper.begin(), upper.end(),
                                 [](const NormPoint& a, const NormPoint& q) { return a.x < q.x; });
                if (upper.size() < 2) return;
                c.stroke(std::max(1.0, 0.12 * b->width * c.W));
                QPolygonF line;
                for (const NormPoint& p : upper) line << c.px({p.x, p.y + 0.08 * b->height});
                c.painter.drawPolyline(line);
            });
    }); });

    put(out.sclera, [&] { return greyMask(e, 0.0006, [&](const Canvas& c) {
        for (const FaceShape& f : faces)
            eachEye(f, [&](const Points& eye, const std::optional<NormPoint>& pupil) {
                const auto b = bounds(eye);
                if (!b) return;
                c.fill(kWhite);
                c.grown(eye, 0.9);
                c.fill(kBlack);
                c.circle(c.px(pupil.value_or(NormPoint{b->midX(), b->midY()})), 0.27 * b->width * c.W);
            });
    }); });

    put(out.sculpt, [&] {
        Rect sculpted;
        Image map = sculptMap(faces, e, &sculpted);
        return Drawn{std::move(map), sculpted};
    });

    // The widest parts first (their renders at the frame's size take the
    // longest: the hair's alone as long as the small parts together), each
    // task taking the next part in that order, whichever index it was given.
    const std::vector<Image*> widest{&out.hairRegion, &out.faceSkin, &out.clearSkin, &out.sculpt, &out.glasses,
                                     &out.underEyes};
    std::vector<std::size_t> order;
    for (Image* member : widest)
        for (std::size_t k = 0; k < drawings.size(); ++k)
            if (drawings[k].first == member) order.push_back(k);
    for (std::size_t k = 0; k < drawings.size(); ++k)
        if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
    std::atomic<std::size_t> next{0};
    std::vector<Drawn> drawn(drawings.size());
    imaging::parallelFor(0, int(drawings.size()), 1, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const std::size_t k = order[next++];
            Drawn d = drawings[k].second();
            if (settle && d.image && d.support) {
                const bool coloured = drawings[k].first == &out.hairRegion || drawings[k].first == &out.sculpt;
                d.image = settle(d.image, *d.support, coloured);
            }
            drawn[k] = std::move(d);
        }
    });
    const auto members = out.parts();
    for (std::size_t k = 0; k < drawings.size(); ++k) {
        *drawings[k].first = drawn[k].image;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i] == drawings[k].first && drawn[k].image) out.supports[i] = drawn[k].support;
    }
    return out;
}

FaceMasks masks(const std::vector<FaceShape>& faces, const Rect& e, const Image& skin, const Settle& settle) {
    return masks(faces, e, skin, std::nullopt, settle);
}

Parts readBy(const Adjustments& recipe) {
    const FaceRetouch& r = recipe.retouch;
    const Portrait& p = recipe.portrait;
    Parts out;
    const auto add = [&](bool on, std::initializer_list<Image FaceMasks::*> parts) {
        if (!on) return;
        for (Image FaceMasks::*m : parts)
            if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    };
    // The face fixes, each through its part.
    add(r.blemishes > 0, {&FaceMasks::clearSkin});
    add(r.underEyes > 0, {&FaceMasks::underEyes});
    add(r.eyes > 0, {&FaceMasks::eyes});
    add(r.teeth > 0, {&FaceMasks::teeth});
    // The skin stages start from the face skin; the contour shapes its
    // sculpt map by it.
    add(p.smooth > 0 || p.wrinkles > 0 || p.freckles > 0 || p.melasma > 0 || p.shine > 0 || p.skinWarmth != 0 ||
            p.skinSaturation != 0,
        {&FaceMasks::faceSkin});
    add(p.contour > 0, {&FaceMasks::sculpt, &FaceMasks::faceSkin});
    // The glasses' glare and lens cast; the cast's reference is the face
    // skin, and it reaches the eyes.
    add(p.glare > 0, {&FaceMasks::glasses});
    add(p.lensCast > 0, {&FaceMasks::glasses, &FaceMasks::eyes, &FaceMasks::faceSkin});
    add(p.whites > 0, {&FaceMasks::sclera, &FaceMasks::eyes});
    add(p.irisClarity > 0 || p.eyeColor.amount > 0, {&FaceMasks::iris});
    add(p.brows > 0, {&FaceMasks::brows});
    add(p.lashes > 0, {&FaceMasks::lashes});
    add(p.lipColor.amount > 0 || p.lipSaturation != 0, {&FaceMasks::lips});
    add(p.blackHair > 0 || p.hairColor.amount > 0 || p.greyCover > 0 || p.hairShine > 0, {&FaceMasks::hairRegion});
    return out;
}

}  // namespace qf::FaceParts

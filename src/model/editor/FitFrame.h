#pragma once
// Where a picture sits in an area: the canvas and the compare views fit the
// picture into the area less a margin on each side (never less than 10
// points of room), enlarge a small picture, and centre it. The editor's
// render thread uses the same sums to hand the canvas a picture already
// scaled to the pixels it is drawn at, so a new preview costs the main
// thread no scaling.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace qf {

// The frame of a `pixels` picture in an `area` with `margin` on every side.
QRectF fitFrame(QSizeF area, QSize pixels, double margin);

// The area a view fits its picture into and the screen's device pixel ratio.
struct DisplayFit {
    QSizeF area;
    double margin = 0;
    double devicePixelRatio = 1;
    bool operator==(const DisplayFit&) const = default;
};

// The device pixels a `pixels` picture takes in the fit's frame.
QSize fittedDevicePixels(const DisplayFit& fit, QSize pixels);

// `image` smooth-scaled to `devicePixels`, tagged with the ratio and stored in
// the raster format that painting copies as it is (RGB32 when every pixel is
// opaque, premultiplied ARGB32 otherwise). Any thread.
QImage fittedPicture(const QImage& image, QSize devicePixels, double devicePixelRatio);

}  // namespace qf

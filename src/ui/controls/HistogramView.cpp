#include "ui/controls/HistogramView.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
QColor rgba(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
}  // namespace

HistogramView::HistogramView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(qfTr("Biểu đồ sáng tối. Tam giác góc sáng lên khi vùng tối hoặc vùng sáng bị cháy."));
}

void HistogramView::setHistogram(const std::optional<Histogram>& histogram) {
    if (histogram_ == histogram) return;
    histogram_ = histogram;
    update();
}

QPolygonF HistogramView::area(const std::vector<float>& values, double w, double h) {
    QPolygonF poly;
    poly.reserve(int(values.size()) + 2);
    poly << QPointF(0, h);
    for (size_t i = 0; i < values.size(); ++i) poly << QPointF(w * double(i) / 255.0, h - (h - 4) * values[i]);
    poly << QPointF(w, h);
    return poly;
}

// The strip's rounded rectangle as whole pixels: clipping to it is cheap,
// where an antialiased clip path costs milliseconds per paint (the strip is
// painted again for every preview of a drag).
QRegion HistogramView::roundedRegion(int w, int h, int radius) {
    QRegion region(0, 0, w, h);
    for (int k = 0; k < radius; ++k) {
        const double dy = radius - k - 0.5;
        const int inset = int(std::lround(radius - std::sqrt(double(radius * radius) - dy * dy)));
        if (inset <= 0) continue;
        for (int y : {k, h - 1 - k}) {
            region -= QRegion(0, y, inset, 1);
            region -= QRegion(w - inset, y, inset, 1);
        }
    }
    return region;
}

void HistogramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    p.setPen(Qt::NoPen);
    p.setBrush(theme::grey(0.09));
    p.drawRoundedRect(QRectF(0, 0, w, h), 4, 4);
    if (!histogram_) return;
    const Histogram& hist = *histogram_;
    p.setClipRegion(roundedRegion(width(), height(), 4));
    // The three colour areas add, so overlaps tend to white whatever the order.
    // Their steep edges need no antialiasing, which would cost most of the paint.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setBrush(rgba(0.75, 0.12, 0.12, 0.85));
    p.drawPolygon(area(hist.red, w, h), Qt::WindingFill);
    p.setBrush(rgba(0.10, 0.62, 0.15, 0.85));
    p.drawPolygon(area(hist.green, w, h), Qt::WindingFill);
    p.setBrush(rgba(0.12, 0.25, 0.85, 0.85));
    p.drawPolygon(area(hist.blue, w, h), Qt::WindingFill);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme::white(0.35), 0.8));
    p.drawPolygon(area(hist.luma, w, h));
    p.setPen(Qt::NoPen);
    p.setBrush(hist.clippedShadows ? rgba(0.4, 0.6, 1.0) : theme::white(0.15));
    p.drawPolygon(QPolygonF{QPointF(4, 4), QPointF(13, 4), QPointF(4, 13)});
    p.setBrush(hist.clippedHighlights ? rgba(1.0, 0.4, 0.35) : theme::white(0.15));
    p.drawPolygon(QPolygonF{QPointF(w - 4, 4), QPointF(w - 13, 4), QPointF(w - 4, 13)});
}

}  // namespace qf::ui

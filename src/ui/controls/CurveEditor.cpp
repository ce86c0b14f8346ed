/*
 * Edits a list of curve points with the left mouse button and paints the curve they give. Each
 * step of a drag takes a sorted copy of the bound list, changes it and writes it back whole, so an
 * index here means a place in x order, not in the stored list. A press opens an edit on the
 * binding and notes where it landed; dragTo picks or inserts a point there and moves it; the
 * release closes the edit. Painting keeps the points it drew, and followCurve compares against
 * them to decide on a repaint.
 */
#include "ui/controls/CurveEditor.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/render/Curve.h"
#include "recipe/RecipeLimits.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

QColor channelColour(CurveChannel c) {
    switch (c) {
        case CurveChannel::master: return theme::grey(0.92);
        case CurveChannel::red: return QColor::fromRgbF(1.0f, 0.35f, 0.3f);
        case CurveChannel::green: return QColor::fromRgbF(0.35f, 0.9f, 0.4f);
        case CurveChannel::blue: return QColor::fromRgbF(0.4f, 0.6f, 1.0f);
    }
    return theme::grey(0.92);
}

double thousandths(double v) { return std::round(v * 1000) / 1000; }

// Stable, so points that share an x keep their list order: a drag sorts afresh at each move, and
// its saved index has to land on the same point.
void sortByX(CurveEditor::Points& points) {
    std::stable_sort(points.begin(), points.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
}

}  // namespace

CurveEditor::CurveEditor(Binding<Points> points, CurveChannel channel, QWidget* parent)
    : QWidget(parent), points_(std::move(points)), channel_(channel) {
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumSize(120, 120);
}

void CurveEditor::setChannel(CurveChannel channel) {
    channel_ = channel;
    update();
}

void CurveEditor::setHistogram(std::optional<std::vector<float>> histogram) {
    if (histogram == histogram_) return;
    histogram_ = std::move(histogram);
    update();
}

// Both sides of the comparison are sorted, so a stored list that differs only in the order of
// points with distinct x causes no repaint.
void CurveEditor::followCurve() {
    if (sorted() != painted_) update();
}

void CurveEditor::setBinding(Binding<Points> points) {
    points_ = std::move(points);
    // An index into the old list would name an unrelated point in the new one.
    dragIndex_.reset();
    update();
}

CurveEditor::Points CurveEditor::sorted() const {
    Points p = points_.get();
    sortByX(p);
    return p;
}

std::optional<int> CurveEditor::nearest(const Points& points, QPointF location, QSizeF size) {
    std::optional<int> best;
    // The limit doubles as the best distance so far, so a point exactly 9 away is not hit.
    double bestDistance = 9;
    for (int i = 0; i < points.size(); ++i) {
        // Curve y grows upwards, widget y downwards: in a 200 by 200 square the point (0.25, 0.75)
        // sits at (50, 50).
        const QPointF at(size.width() * points[i].x, size.height() * (1 - points[i].y));
        const double d = std::hypot(at.x() - location.x(), at.y() - location.y());
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<int> CurveEditor::insert(Points& points, QPointF location, QSizeF size) {
    const double x = std::clamp(location.x() / size.width(), 0.0, 1.0);
    // The range test is negated so that a NaN x, as 0 / 0 gives on a widget without width, is
    // refused too.
    if (points.size() >= RecipeLimits::maxCurvePoints || !(x > 0.01 && x < 0.99)) return std::nullopt;
    for (const CurvePoint& p : points)
        if (std::abs(p.x - x) < 0.02) return std::nullopt;
    const double y = std::clamp(1 - location.y() / size.height(), 0.0, 1.0);
    points.append(CurvePoint{x, y});
    sortByX(points);
    // Sorting may have moved the new point. An exact comparison finds it, because x was stored
    // unrounded and the other points are at least 0.02 away.
    for (int i = 0; i < points.size(); ++i)
        if (points[i].x == x) return i;
    return std::nullopt;
}

void CurveEditor::move(Points& points, int index, QPointF location, QSizeF size) {
    if (index < 0 || index >= points.size()) return;
    const double y = std::clamp(1 - location.y() / size.height(), 0.0, 1.0);
    // The first and last points have no neighbour on one side and may go as far as 0 or 1 there.
    const double lo = index == 0 ? 0 : points[index - 1].x + 0.01;
    const double hi = index == points.size() - 1 ? 1 : points[index + 1].x - 0.01;
    // With neighbours at 0.40 and 0.60, a pointer at 0.75 stops at 0.59. Neighbours closer than
    // 0.02 make lo greater than hi, which std::clamp does not allow; min over max then gives hi.
    const double x = std::min(hi, std::max(lo, location.x() / size.width()));
    points[index] = CurvePoint{thousandths(x), thousandths(y)};
}

// The point is chosen once and kept by index, so a drag does not switch to another point it
// passes. While none is chosen, each move tries again at the press position, not under the
// pointer.
void CurveEditor::dragTo(QPointF location) {
    Points points = sorted();
    const QSizeF sz = size();
    if (!dragIndex_) {
        dragIndex_ = nearest(points, pressAt_, sz);
        if (!dragIndex_) dragIndex_ = insert(points, pressAt_, sz);
    }
    if (!dragIndex_) return;
    move(points, *dragIndex_, location, sz);
    points_.set(points);
    update();
}

void CurveEditor::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Opened even when the press finds or adds no point; the release closes it either way.
    points_.begin();
    pressed_ = true;
    pressAt_ = e->position();
    dragIndex_.reset();
    dragTo(e->position());
}

void CurveEditor::mouseMoveEvent(QMouseEvent* e) {
    // The second press of a double click does not come through mousePressEvent, so pressed_ is
    // false and moving with that button held does nothing.
    if (pressed_ && (e->buttons() & Qt::LeftButton)) dragTo(e->position());
}

void CurveEditor::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    const double y = e->position().y();
    // In a square 200 high, a release at y = 225 removes the point and one at 224 keeps it.
    if (dragIndex_ && (y < -24 || y > height() + 24)) {
        Points points = sorted();
        const int i = *dragIndex_;
        if (i > 0 && i < points.size() - 1) {
            points.removeAt(i);
            points_.set(points);
        }
    }
    dragIndex_.reset();
    // Closed after the removal is written, so that write belongs to the edit the press opened.
    points_.end();
    update();
}

// Qt delivers the first click's press and release before this. On an empty spot that press may
// have added a point, which the double click then finds and removes.
void CurveEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    Points points = sorted();
    if (const auto i = nearest(points, e->position(), size()); i && *i > 0 && *i < points.size() - 1) {
        points.removeAt(*i);
        points_.set(points);
    }
    dragIndex_.reset();
    update();
}

void CurveEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    p.fillRect(rect(), theme::grey(0.1));
    // Two values at least, because the spacing divides by size - 1.
    if (histogram_ && histogram_->size() >= 2) {
        const auto& v = *histogram_;
        QPolygonF area;
        area << QPointF(0, h);
        for (size_t i = 0; i < v.size(); ++i) area << QPointF(w * double(i) / double(v.size() - 1), h - 0.9 * h * v[i]);
        area << QPointF(w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::grey(0.24));
        p.drawPolygon(area);
    }
    p.setPen(QPen(theme::white(0.09), 1));
    for (int k = 1; k < 4; ++k) {
        p.drawLine(QPointF(w * k / 4, 0), QPointF(w * k / 4, h));
        p.drawLine(QPointF(0, h * k / 4), QPointF(w, h * k / 4));
    }
    QPen dashed(theme::white(0.15), 1, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({3, 3});
    p.setPen(dashed);
    p.drawLine(QPointF(0, h), QPointF(w, 0));
    const Points points = sorted();
    painted_ = points;
    const SampledCurve curve(points);
    QPolygonF line;
    // 161 samples include both s = 0 and s = 1, so the line reaches both edges.
    for (int i = 0; i <= 160; ++i) {
        const double s = i / 160.0;
        line << QPointF(w * s, h * (1 - curve.value(s)));
    }
    const QColor colour = channelColour(channel_);
    p.setPen(QPen(colour, 1.5));
    p.drawPolyline(line);
    p.setBrush(theme::grey(0.1));
    for (int i = 0; i < points.size(); ++i) {
        // An empty dragIndex_ equals no index, so no point is enlarged between drags.
        const double r = dragIndex_ == i ? 5 : 4;
        p.drawEllipse(QPointF(w * points[i].x, h * (1 - points[i].y)), r, r);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme::white(0.12), 1));
    // Half a pixel in, a line one wide covers whole pixels instead of blurring over two.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
}

}  // namespace qf::ui

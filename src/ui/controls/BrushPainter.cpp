/*
 * Turns left-button drags into brush strokes and paints the live stroke and the pointer ring. A
 * press opens stroke_ and restarts path_ at the same point; moves extend both in step, the stroke
 * in normalised coordinates and the path in widget pixels, and the release closes them and emits
 * the stroke. The pointer handlers repaint small rectangles only, so those must cover whatever
 * paintEvent can draw there, hence the shared reach() margin.
 */
#include "ui/controls/BrushPainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"

namespace qf::ui {

BrushPainter::BrushPainter(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

BrushPainter::Subject BrushPainter::openPhotoOf(const EditorModel& editor) {
    // The function holds a reference, so the editor must outlive every painter given this subject.
    return [&editor]() -> std::shared_ptr<const void> { return editor.source(); };
}

void BrushPainter::setPicture(const QRectF& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void BrushPainter::placeOver(const QRectF& picture) {
    const QRect area = picture.toAlignedRect();
    setGeometry(area);
    // The area was rounded outwards, so the fraction is kept here: a picture at x = 10.4 gives a
    // widget at 10 and a local left edge of 0.4.
    setPicture(picture.translated(-area.topLeft()));
}

void BrushPainter::setRadius(double radius) {
    if (!std::isfinite(radius) || radius <= 0 || radius == radius_) return;
    // ringRect() reads radius_, so the old ring must be marked before the change; a shrinking ring
    // would otherwise leave its edge on screen.
    if (hover_) update(ringRect(*hover_).toAlignedRect());
    radius_ = radius;
    if (hover_) update(ringRect(*hover_).toAlignedRect());
}

void BrushPainter::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    // Only the live stroke uses this colour; the ring is white.
    if (stroke_) update();
}

NPoint BrushPainter::normalised(QPointF at) const {
    // An empty picture would mean dividing by zero, so it gives a default point.
    if (picture_.isEmpty()) return {};
    return NPoint{(at.x() - picture_.left()) / picture_.width(), (at.y() - picture_.top()) / picture_.height()};
}

QPointF BrushPainter::position(const NPoint& p) const {
    return {picture_.left() + p.x * picture_.width(), picture_.top() + p.y * picture_.height()};
}

// For example, radius 0.04 on a 1000 × 600 picture gives 2 × 0.04 × 1000 = 80 pixels.
double BrushPainter::brushWidth() const {
    // However small the brush, the stroke and ring stay visible.
    return std::max(kMinimumWidth, 2 * radius_ * std::max(picture_.width(), picture_.height()));
}

// Half a line's width plus the antialiasing around it: how far painting
// reaches from a point of the line.
static double reach(double width) { return width / 2 + 2; }

// Uses the width frozen at the press, as paintEvent does; brushWidth() may have changed since.
double BrushPainter::strokeReach() const { return reach(strokeWidth_); }

QRectF BrushPainter::ringRect(QPointF at) const {
    const double r = reach(brushWidth());
    return {at.x() - r, at.y() - r, 2 * r, 2 * r};
}

void BrushPainter::moveHover(std::optional<QPointF> at) {
    if (hover_) update(ringRect(*hover_).toAlignedRect());
    hover_ = at;
    if (hover_) update(ringRect(*hover_).toAlignedRect());
}

void BrushPainter::cancelStroke() {
    if (!stroke_) return;
    // The rectangle comes from path_, so it is marked before the path is cleared.
    const double r = strokeReach();
    update(path_.boundingRect().adjusted(-r, -r, r, r).toAlignedRect());
    stroke_.reset();
    path_ = QPainterPath();
}

void BrushPainter::hideEvent(QHideEvent*) {
    cancelStroke();
    hover_.reset();
}

// Starts a new stroke, replacing one still in progress without delivering it.
void BrushPainter::press(QPointF at) {
    BrushStroke s;
    s.radius = radius_;
    s.erase = erase_;
    s.points.append(normalised(at));
    stroke_ = std::move(s);
    // Must come before strokeReach() below, which reads it.
    strokeWidth_ = brushWidth();
    const auto subject = subject_ ? subject_() : nullptr;
    pressSubject_ = subject;
    // An expired weak pointer looks the same as one that never had an object; this flag tells the
    // two apart at the release.
    pressHadSubject_ = subject != nullptr;
    path_ = QPainterPath(at);
    moveHover(at);
    const double r = strokeReach();
    update(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r).toAlignedRect());
}

void BrushPainter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    press(event->position());
}

// The second press of a double click is a second dab, not a zoom.
void BrushPainter::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void BrushPainter::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (stroke_ && (event->buttons() & Qt::LeftButton)) {
        // Read before lineTo() moves it: the new segment runs from here to the pointer.
        const QPointF from = path_.currentPosition();
        stroke_->points.append(normalised(at));
        path_.lineTo(at);
        const double r = strokeReach();
        update(QRectF(from, at).normalized().adjusted(-r, -r, r, r).toAlignedRect());
    }
    // During a stroke the ring follows the pointer even outside the widget.
    moveHover(rect().contains(at.toPoint()) || stroke_ ? std::optional<QPointF>(at) : std::nullopt);
}

void BrushPainter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !stroke_) return;
    // Moving the value out leaves stroke_ engaged, so cancelStroke() still repaints the area and
    // clears the path.
    BrushStroke done = std::move(*stroke_);
    cancelStroke();
    if (!rect().contains(event->position().toPoint())) moveHover(std::nullopt);
    // Deliver only to what the stroke was begun on.
    if (subject_) {
        const auto now = subject_();
        const auto then = pressSubject_.lock();
        // Begun on a photo, the stroke needs that same object still alive; begun on nothing, it
        // needs nothing open now.
        if (pressHadSubject_ ? (!then || then != now) : now != nullptr) return;
    }
    emit finished(done);
}

void BrushPainter::leaveEvent(QEvent*) {
    if (!stroke_) moveHover(std::nullopt);
}

void BrushPainter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (stroke_) {
        QColor c = color_;
        c.setAlphaF(0.45f);
        p.setPen(QPen(c, strokeWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (path_.elementCount() == 1) {
            // A single dab: a zero-length line draws the round cap.
            p.drawLine(path_.currentPosition(), path_.currentPosition());
        } else {
            // Only the segments that reach the repainted area, as one path so
            // overlaps are filled once: a move of a long stroke costs what a
            // move of a short one does.
            const double r = strokeReach();
            const QRectF area = event->rect();
            QPainterPath visible;
            bool open = false;
            for (int i = 1; i < path_.elementCount(); ++i) {
                const QPointF a = path_.elementAt(i - 1), b = path_.elementAt(i);
                // The margin also keeps a horizontal or vertical segment from being an empty
                // rectangle, which would intersect nothing.
                if (!QRectF(a, b).normalized().adjusted(-r, -r, r, r).intersects(area)) {
                    open = false;
                    continue;
                }
                // After a skipped segment a new subpath begins, so no line is drawn across the
                // gap.
                if (!open) visible.moveTo(a);
                visible.lineTo(b);
                open = true;
            }
            p.drawPath(visible);
        }
    }
    if (hover_) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        // The ring shows the current brush size, which can differ from the live stroke's frozen
        // width.
        const double d = brushWidth();
        p.drawEllipse(*hover_, d / 2, d / 2);
    }
}

}  // namespace qf::ui

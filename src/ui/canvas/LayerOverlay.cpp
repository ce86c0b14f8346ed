/*
 * Shows and edits the selected mask layer over the photo: handles for linear and radial masks, a
 * brush painter for brush masks. All state comes from the editor, and place brings geometry,
 * visibility and brush settings up to date after each relevant signal. A handle drag runs from
 * press through move to release; each step changes a copy of the adjustments and hands it back to
 * the editor. Mask positions are fractions of the picture, converted to points by handlePosition
 * and back by dragTo.
 */
#include "ui/canvas/LayerOverlay.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "model/editor/StrokeTargets.h"
#include "ui/canvas/CanvasTool.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/common/Theme.h"
#include "ui/controls/BrushPainter.h"

namespace qf::ui {

namespace {

constexpr double kHandle = 13;       // diameter
// Wider than the handle's own radius of 6.5, so a near miss still picks it.
constexpr double kGrab = 11;         // pointer distance that picks a handle
constexpr double kMinDrag = 10;      // points before a drag moves anything
constexpr double kMinRadius = 0.01;  // of the picture's width or height

// Null when the selection names no layer in the current adjustments; callers check before use.
const MaskLayer* selectedLayer(const EditorModel& e) {
    return StrokeTargets::layer(e.adjustments(), e.selectedLayer());
}

// Lets a point lie outside the picture by up to half its size: 1.8 becomes 1.5, while 1.2 stays.
double clampEnd(double v) { return std::clamp(v, -0.5, 1.5); }

}  // namespace

LayerOverlay::LayerOverlay(EditorModel& editor, PhotoLayer& layer)
    : QWidget(&layer), editor_(editor), photoLayer_(layer) {
    painter_ = new BrushPainter(this);
    painter_->setSubject(BrushPainter::openPhotoOf(editor_));
    connect(painter_, &BrushPainter::finished, this, [this](const BrushStroke& stroke) {
        // Nothing when the layer is gone (an undo, a reset) before the release.
        editor_.addLayerStroke(stroke, painted_);
    });
    connect(&photoLayer_, &PhotoLayer::frameChanged, this, [this] { place(); });
    for (auto signal : {&EditorModel::selectedLayerChanged, &EditorModel::cropModeChanged,
                        &EditorModel::straightenLineModeChanged, &EditorModel::showOriginalChanged,
                        &EditorModel::compareModeChanged, &EditorModel::healModeChanged,
                        &EditorModel::displayImageChanged, &EditorModel::zoomedChanged,
                        &EditorModel::displayIsUncroppedChanged, &EditorModel::adjustmentsChanged,
                        &EditorModel::brushSizeChanged, &EditorModel::brushEraseChanged})
        connect(&editor_, signal, this, [this] { place(); });
    place();
}

void LayerOverlay::place() {
    const bool shown = canvasTool(editor_) == CanvasTool::layer;
    // A drag must not live on when another tool takes over, or it could resume once the overlay
    // returns.
    if (!shown) drag_.reset();
    // Rounded outwards to whole pixels, so the widget covers the full fractional frame.
    const QRect area = photoLayer_.frame().toAlignedRect();
    if (geometry() != area) setGeometry(area);
    // isHidden, not isVisible: before the canvas is first shown every child
    // reads as invisible, and one never hidden would appear with it.
    if (isHidden() == shown) setVisible(shown);
    // Other children of the photo layer may have been raised since, and the handles need to be on
    // top to get the mouse.
    if (shown) raise();
    const MaskLayer* l = selectedLayer(editor_);
    const bool brush = shown && l && l->kind == MaskLayer::Kind::brush;
    // The target changes only between strokes.
    if (brush && !painter_->stroke()) painted_ = l->id;
    painter_->setRadius(editor_.brushSize());
    painter_->setErase(editor_.brushErase());
    painter_->setColor(editor_.brushErase() ? QColor(Qt::black) : QColor(Qt::red));
    painter_->placeOver(picture());
    if (painter_->isHidden() == brush) painter_->setVisible(brush);
    update();
}

// Moves the picture from the photo layer's coordinates into this widget's: with the widget at (40,
// 30), a picture starting at (60, 30) starts at (20, 0) here.
QRectF LayerOverlay::picture() const { return photoLayer_.pictureRect().translated(-QPointF(pos())); }

// Gives a position only for handles that the layer's kind has, and nothing otherwise. Painting and
// picking both use it, so a handle is grabbed where it is drawn.
std::optional<QPointF> LayerOverlay::handlePosition(Handle handle) const {
    const MaskLayer* l = selectedLayer(editor_);
    if (!l) return std::nullopt;
    const QRectF r = picture();
    auto at = [&](NPoint p) { return QPointF(r.left() + p.x * r.width(), r.top() + p.y * r.height()); };
    const QPointF c = at(l->a);
    switch (l->kind) {
        case MaskLayer::Kind::linear:
            if (handle == Handle::start) return c;
            if (handle == Handle::end) return at(l->b);
            return std::nullopt;
        case MaskLayer::Kind::radial:
            if (handle == Handle::centre) return c;
            // The radii are fractions of the width and the height separately: size.x = 0.25 on an
            // 800 point wide picture puts this handle 200 points right of the centre.
            if (handle == Handle::radiusX) return c + QPointF(l->size.x * r.width(), 0);
            if (handle == Handle::radiusY) return c + QPointF(0, l->size.y * r.height());
            return std::nullopt;
        default: return std::nullopt;
    }
}

void LayerOverlay::paintEvent(QPaintEvent*) {
    const MaskLayer* l = selectedLayer(editor_);
    if (!l) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = picture();
    auto handle = [&](QPointF at, bool filled) {
        // A soft shadow under a white ring.
        for (int k = 2; k >= 1; --k) {
            p.setPen(Qt::NoPen);
            // Two overlapping discs of radius 8.5 and 7.5, each at half strength, make the shadow
            // fade outwards.
            p.setBrush(theme::black(0.33 / 2));
            p.drawEllipse(at, kHandle / 2 + k, kHandle / 2 + k);
        }
        p.setBrush(filled ? QColor(Qt::white) : theme::black(0.4));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(at, kHandle / 2, kHandle / 2);
    };
    if (l->kind == MaskLayer::Kind::linear) {
        // Safe to dereference without a check: the kind was just tested, and linear layers have
        // both handles.
        const QPointF a = *handlePosition(Handle::start), b = *handlePosition(Handle::end);
        QPen dashed(theme::white(0.8), 1.2);
        dashed.setDashPattern({5 / 1.2, 4 / 1.2});
        p.setPen(dashed);
        p.drawLine(a, b);
        handle(a, true);
        handle(b, false);
    } else if (l->kind == MaskLayer::Kind::radial) {
        const QPointF c = *handlePosition(Handle::centre);
        p.setPen(QPen(theme::white(0.85), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, l->size.x * r.width(), l->size.y * r.height());
        handle(c, true);
        handle(*handlePosition(Handle::radiusX), false);
        handle(*handlePosition(Handle::radiusY), false);
    }
}

void LayerOverlay::mousePressEvent(QMouseEvent* event) {
    drag_.reset();
    const MaskLayer* l = selectedLayer(editor_);
    if (event->button() != Qt::LeftButton || !l) {
        event->ignore();
        return;
    }
    // The nearest handle within reach; the filled one wins a tie, listed first.
    std::optional<Handle> best;
    double bestDistance = kGrab;
    // Handles of the other kinds yield no position and are skipped, so one list serves all masks.
    for (Handle h : {Handle::start, Handle::centre, Handle::end, Handle::radiusX, Handle::radiusY}) {
        const auto at = handlePosition(h);
        if (!at) continue;
        const double d = std::hypot(at->x() - event->position().x(), at->y() - event->position().y());
        // Strictly less, so a pointer exactly 11 points away picks nothing, and of two equally
        // near handles the earlier one stays.
        if (d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    if (!best) {
        event->ignore();  // not a handle: the canvas's own click and double click
        return;
    }
    // Stores the layer's id and the photo's address instead of the layer pointer, which the next
    // change of the adjustments could invalidate. The address is only compared.
    drag_ = Drag{*best, l->id, editor_.source().get(), event->position()};
}

void LayerOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_) return;
    if (!drag_->moving) {
        const QPointF d = event->position() - drag_->press;
        // A click with a small jitter leaves the mask alone: a move of (3, 4) is 5 points and does
        // nothing, (6, 8) is 10 and starts the drag. Once started, the threshold no longer
        // applies, even back near the press.
        if (std::hypot(d.x(), d.y()) < kMinDrag) return;
        drag_->moving = true;
    }
    dragTo(event->position());
}

void LayerOverlay::mouseReleaseEvent(QMouseEvent*) { drag_.reset(); }

void LayerOverlay::dragTo(QPointF position) {
    // Another photo was opened since the press: the drag is over.
    if (editor_.source().get() != drag_->photo) {
        drag_.reset();
        return;
    }
    const QRectF r = picture();
    if (r.isEmpty()) return;
    // A full copy, so the layer found below belongs to it and can be changed before the editor
    // gets the whole set.
    Adjustments recipe = editor_.adjustments();
    // By id at every movement: an undo or paste mid-drag never redirects it.
    MaskLayer* l = StrokeTargets::layer(recipe, drag_->layer);
    if (!l) return;
    // The inverse of handlePosition, in fractions of the picture and not yet limited.
    const double x = (position.x() - r.left()) / r.width(), y = (position.y() - r.top()) / r.height();
    switch (drag_->handle) {
        case Handle::start:
        // Only the centre changes; the radii are stored relative to it, so both radius handles
        // move along.
        case Handle::centre: l->a = {clampEnd(x), clampEnd(y)}; break;
        case Handle::end: l->b = {clampEnd(x), clampEnd(y)}; break;
        // The distance counts in either direction, so dragging across the centre works: a centre
        // at 0.5 and a pointer at 0.3 give 0.2. The minimum of 0.01 keeps the ellipse from
        // collapsing to nothing.
        case Handle::radiusX: l->size.x = std::max(kMinRadius, std::abs(x - l->a.x)); break;
        case Handle::radiusY: l->size.y = std::max(kMinRadius, std::abs(y - l->a.y)); break;
    }
    editor_.setAdjustments(recipe);
}

}  // namespace qf::ui

/*
 * Paints the before and after pictures and turns mouse and pinch input into editor state. Painting
 * and hit testing both take their rectangles from splitFrame and panelFrame, so what is drawn and
 * what reacts to the pointer agree. The divider is not stored here: dragTo writes it to the
 * editor, and the editor's signals bring the repaint. A running pinch is local view state, and
 * only its end reaches the editor's zoom.
 */
#include "ui/canvas/CompareView.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/editor/FitFrame.h"
#include "ui/canvas/CanvasPaint.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

CompareView::CompareView(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    // Without tracking, Qt sends move events only while a button is down, and mouseMoveEvent could
    // not change the cursor on a plain hover.
    setMouseTracking(true);
    auto repaint = [this] {
        setToolTip(editor_.compareSideBySide()
                       ? qfTr("Bấm đúp hoặc chụm hai ngón tay để phóng to cả hai ảnh cùng chỗ; kéo để di chuyển, "
                              "bấm đúp lần nữa để xem cả ảnh.")
                       : QString());
        update();
    };
    // The braced list deduces one element type, so each signal listed here must have the same
    // signature.
    for (auto signal : {&EditorModel::displayImageChanged, &EditorModel::originalImageChanged,
                        &EditorModel::compareSideBySideChanged, &EditorModel::compareSplitChanged,
                        &EditorModel::compareSnapshotChanged})
        connect(&editor_, signal, this, repaint);
    // The signals report only later changes, so this first call sets the tooltip for the layout
    // the editor already has.
    repaint();
}

QRectF CompareView::splitFrame() const { return fitFrame(size(), editor_.displayImage().size(), 28); }

// Fits the picture into one half of the widget, then shifts it to its side: at a width of 1000,
// side 1 is fitted into 500 points and moved right by 500. The two pictures may differ in size, so
// each panel fits its own.
QRectF CompareView::panelFrame(int side) const {
    const double half = width() / 2.0;
    const QImage& image = side == 0 ? editor_.originalImage() : editor_.displayImage();
    return fitFrame(QSizeF(half, height()), image.size(), 12).translated(side * half, 0);
}

void CompareView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (editor_.compareSideBySide()) {
        paintPanel(p, 0);
        paintPanel(p, 1);
    } else {
        paintSplit(p);
    }
}

void CompareView::paintSplit(QPainter& p) {
    const QRectF f = splitFrame();
    if (f.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    // The scaled copy is asked for in device pixels, so it stays sharp on dense screens: an 800 x
    // 600 frame at ratio 2 needs 1600 x 1200.
    const QSize device = (f.size() * dpr).toSize();
    const double split = editor_.compareSplit();
    const double x = f.width() * split;
    paintShadow(p, f, 8, 0.5);
    // The split frame is the canvas's own fit, so a drag takes the copy the
    // render thread scaled.
    const QImage& after = editor_.displayImage();
    // The after picture covers the whole frame and the before picture is drawn over its left part,
    // so this order matters. With a split of 0.25 in an 800 point frame, the before part is the
    // first 200 points.
    p.drawImage(f.topLeft(), after_.at(after, device, dpr, editor_.prescaled(after)));
    if (x > 0) {
        p.save();
        p.setClipRect(QRectF(f.left(), f.top(), x, f.height()));
        p.drawImage(f.topLeft(), before_.at(editor_.originalImage(), device, dpr));
        p.restore();
    }
    p.save();
    // At a split of 0 or 1 half of the 28 point handle would lie outside the picture; the clip
    // cuts it at the edge.
    p.setClipRect(f);
    p.setRenderHint(QPainter::Antialiasing);
    // Divider and handle.
    p.fillRect(QRectF(f.left() + x - 2, f.top(), 4, f.height()), theme::black(0.3));
    p.fillRect(QRectF(f.left() + x - 1, f.top(), 2, f.height()), Qt::white);
    const QRectF handle(f.left() + x - 14, f.top() + f.height() / 2 - 14, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::black(0.25));
    p.drawEllipse(handle.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(handle);
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = handle.center();
    p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
    p.drawPolyline(QPolygonF{c + QPointF(-3, -3), c + QPointF(-6, 0), c + QPointF(-3, 3)});
    p.drawPolyline(QPolygonF{c + QPointF(3, -3), c + QPointF(6, 0), c + QPointF(3, 3)});
    const QFont font = theme::font(10, QFont::Bold);
    // Each title goes away when its part gets narrow, or it would label the other picture. In a
    // 500 point frame the before title needs more than 60 points.
    if (split > 0.12) {
        const QString title = editor_.compareBeforeTitle();
        paintChip(p, chipRect(title, font, 7, 3, f.topLeft() + QPointF(10, 10)), title, font, theme::black(0.6));
    }
    if (split < 0.88) {
        const QString title = qfTr("SAU");
        paintChip(p, chipRect(title, font, 7, 3, f.topLeft() + QPointF(f.width() - 50, 10)), title, font,
                  theme::black(0.6));
    }
    p.restore();
}

void CompareView::paintPanel(QPainter& p, int side) {
    const QImage& image = side == 0 ? editor_.originalImage() : editor_.displayImage();
    const QRectF f = panelFrame(side);
    if (f.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    p.save();
    // Both panels get the same unit anchor and factor, so they magnify the same place even where
    // their frames differ. The save and restore around it keep this transform from reaching the
    // other panel.
    applyPinch(p, f, pinchAnchor_, pinch_);
    paintShadow(p, f, 6, 0.5);
    p.drawImage(f.topLeft(), (side == 0 ? before_ : after_).at(image, (f.size() * dpr).toSize(), dpr));
    const QFont font = theme::font(10, QFont::Bold);
    const QString title = side == 0 ? editor_.compareBeforeTitle() : qfTr("SAU");
    paintChip(p, chipRect(title, font, 7, 3, f.topLeft() + QPointF(8, 8)), title, font, theme::black(0.6));
    p.restore();
}

int CompareView::sideAt(QPointF position) const { return position.x() < width() / 2.0 ? 0 : 1; }

// Returns fractions of the picture, not points: with the frame's left at 100 and a width of 400, x
// = 200 gives 0.25. Positions outside the picture give values below 0 or above 1, and an empty
// frame gives the centre.
QPointF CompareView::panelPoint(int side, QPointF position) const {
    const QRectF f = panelFrame(side);
    if (f.isEmpty()) return {0.5, 0.5};
    return {(position.x() - f.left()) / f.width(), (position.y() - f.top()) / f.height()};
}

bool CompareView::event(QEvent* event) {
    // The pinch sees each event first. Only events it has no part in go on to QWidget, which
    // dispatches them to the mouse and paint handlers.
    const Pinch::Phase phase = pinchGesture_.handle(event);
    if (phase == Pinch::Phase::none) return QWidget::event(event);
    if (!editor_.compareSideBySide()) return true;  // the split layout has no zoom
    // The anchor comes from where the pinch began, so the fixed point does not wander as the
    // fingers move.
    const QPointF anchor = panelPoint(sideAt(pinchGesture_.start()), pinchGesture_.start());
    if (phase == Pinch::Phase::changed) {
        // Pinching inwards has no effect here, as the whole picture is already shown.
        pinch_ = std::max(1.0, pinchGesture_.magnification());
        pinchAnchor_ = anchor;
    } else {
        pinch_ = 1;
        const double m = pinchGesture_.magnification();
        // The factor is relative to the fitted size: at a fit level of 0.25, a pinch of 2 asks for
        // zoom 0.5. A pinch of 1.05 or less counts as no zoom, and the preview just returns to 1.
        if (m > 1.05) editor_.zoomTo(editor_.fitLevel() * m, anchor);
    }
    update();
    return true;
}

void CompareView::dragTo(QPointF position) {
    const QRectF f = splitFrame();
    if (f.isEmpty()) return;
    // The clamp lets the pointer leave the picture during a drag: anywhere left of the frame gives
    // 0, anywhere right of it 1. With the left edge at 28 and a width of 800, x = 228 gives 0.25.
    const double split = std::clamp((position.x() - f.left()) / f.width(), 0.0, 1.0);
    if (split != editor_.compareSplit()) editor_.setCompareSplit(split);
}

void CompareView::mousePressEvent(QMouseEvent* event) {
    if (editor_.compareSideBySide() || event->button() != Qt::LeftButton) return;
    // Only the press has to be on the picture; later moves are accepted anywhere until the
    // release.
    if (!splitFrame().contains(event->position())) return;
    dragging_ = true;
    dragTo(event->position());
}

void CompareView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        dragTo(event->position());
        return;
    }
    const bool over = !editor_.compareSideBySide() && splitFrame().contains(event->position());
    setCursor(over ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void CompareView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void CompareView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!editor_.compareSideBySide() || event->button() != Qt::LeftButton) return;
    const int side = sideAt(event->position());
    if (!panelFrame(side).contains(event->position())) return;
    // The double click is a toggle: it clears an existing zoom, else zooms to 1.0 at the clicked
    // unit point.
    if (editor_.zoomed())
        editor_.setZoom(std::nullopt);
    else
        editor_.setZoom(1.0, panelPoint(side, event->position()));
}

}  // namespace qf::ui

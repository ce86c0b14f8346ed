/*
 * Paints the editor's rendered window of the photo and turns the mouse, wheel and pinches into
 * calls on the editor. The editor owns the centre, level and images; the view holds just the
 * unfinished gesture in drag_ and pinch_, which move or scale the painting until the result is
 * handed over. Positions here are in points, while pans and render sizes go to the editor in
 * device pixels.
 */
#include "ui/canvas/ZoomView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/canvas/CanvasPaint.h"
#include "ui/common/Theme.h"

namespace qf::ui {

ZoomView::ZoomView(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    auto repaint = [this] { update(); };
    for (auto signal : {&EditorModel::zoomImageChanged, &EditorModel::zoomBeforeImageChanged,
                        &EditorModel::zoomCenterChanged, &EditorModel::zoomLevelChanged,
                        &EditorModel::zoomImageCenterChanged, &EditorModel::fullOutputSizeChanged})
        connect(&editor_, signal, this, repaint);
    // paneWidth depends on zoomsTogether, so these check the render window again before
    // repainting.
    for (auto signal : {&EditorModel::compareModeChanged, &EditorModel::compareSideBySideChanged,
                        &EditorModel::cropModeChanged})
        connect(&editor_, signal, this, [this] {
            updateViewSize();
            update();
        });
}

double ZoomView::paneWidth() const { return editor_.zoomsTogether() ? width() / 2.0 : width(); }

void ZoomView::updateViewSize() {
    if (width() <= 0 || height() <= 0) return;
    const double scale = devicePixelRatioF();
    // An 800-point pane at a ratio of 2 asks for 800 × 2 × 1.6 = 2560 pixels, or 1280 points: 240
    // spare points on each side for a drag to uncover.
    const double w = paneWidth() * scale * 1.6, h = height() * scale * 1.6;
    const QSizeF old = editor_.zoomViewPixels();
    if (std::abs(w - old.width()) <= 2 && std::abs(h - old.height()) <= 2) return;
    editor_.setZoomViewPixels(QSizeF(w, h));
    editor_.requestZoomRender();
}

void ZoomView::resizeEvent(QResizeEvent*) { updateViewSize(); }
void ZoomView::showEvent(QShowEvent*) { updateViewSize(); }

// Converts only when cacheKey differs from the stored key, so repaints during a drag reuse the
// pixmap. The ratio is set on each call, as it can change while the image stays the same.
const QPixmap& ZoomView::pixmapOf(const QImage& image, QPixmap& cache, qint64& key) {
    if (image.isNull()) {
        cache = QPixmap();
        key = 0;
    } else if (image.cacheKey() != key) {
        cache = QPixmap::fromImage(image);
        key = image.cacheKey();
    }
    // One image pixel on one device pixel.
    cache.setDevicePixelRatio(devicePixelRatioF());
    return cache;
}

void ZoomView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.11));
    p.save();
    // The preview scales the painter about the anchor and leaves the editor's level alone: with
    // the anchor at x = 200 and pinch_ at 2, a point at 300 lands on 400.
    if (pinch_ != 1) {
        const QPointF a(pinchAnchor_.x() * width(), pinchAnchor_.y() * height());
        p.translate(a);
        p.scale(pinch_, pinch_);
        p.translate(-a);
    }
    const bool ready = !editor_.zoomImage().isNull() && editor_.fullOutputSize().has_value();
    const QPixmap& after = pixmapOf(editor_.zoomImage(), after_, afterKey_);
    if (ready && editor_.zoomsTogether()) {
        const double pw = paneWidth();
        const QPixmap& before = pixmapOf(editor_.zoomBeforeImage(), before_, beforeKey_);
        // A row of the before pane (pw − 1 wide), a 2-point black divider and
        // the after pane, which starts after the divider. The divider goes on
        // last so neither picture covers it.
        paintPane(p, QRectF(0, 0, pw, height()), editor_.zoomBeforeImage(), before, qfTr("TRƯỚC"));
        paintPane(p, QRectF(pw + 1, 0, pw, height()), editor_.zoomImage(), after, qfTr("SAU"));
        p.fillRect(QRectF(pw - 1, 0, 2, height()), Qt::black);
    } else if (ready) {
        paintPane(p, QRectF(0, 0, width(), height()), editor_.zoomImage(), after, QString());
    } else {
        const QPointF c(width() / 2.0, height() / 2.0);
        paintSpinner(p, c - QPointF(0, 14), 20, spinnerPhase());
        p.setFont(theme::font(11));
        p.setPen(theme::secondaryText());
        p.drawText(QRectF(0, c.y() + 4, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                   qfTr("Đang dựng ảnh cỡ gốc…"));
        // Each paint here books the next, so the spinner turns until the photo is ready.
        QTimer::singleShot(50, this, qOverload<>(&QWidget::update));
    }
    p.restore();
    const QFont font = theme::font(11, QFont::Bold);
    const QString label = editor_.zoomText();
    QRectF chip = chipRect(label, font, 8, 3, QPointF());
    chip.moveTopRight(QPointF(width() - 10, 10));
    paintChip(p, chip, label, font, theme::black(0.6));
}

void ZoomView::paintPane(QPainter& p, const QRectF& pane, const QImage& image, const QPixmap& pixmap,
                         const QString& title) {
    p.save();
    // With a view 800 wide, the two panes are clipped to 0–399 and 401–800, clear of the divider.
    const double clipWidth = editor_.zoomsTogether() ? pane.width() - 1 : pane.width();
    p.setClipRect(QRectF(pane.left(), pane.top(), clipWidth, pane.height()));
    const auto full = editor_.fullOutputSize();
    if (!image.isNull() && full) {
        const double scale = devicePixelRatioF();
        const double level = editor_.zoomLevel();
        const QPointF rendered = editor_.zoomImageCenter(), centre = editor_.zoomCenter();
        // Centres are fractions of the full photo. If the centre moves from 0.50 to 0.51 on a
        // 6000-pixel width at level 1 and a ratio of 2, the old render is drawn 6000 × −0.01 / 2 =
        // −30 points over, until a render at the new centre brings the shift to 0.
        const double dx = full->width() * (rendered.x() - centre.x()) * level / scale + drag_.width();
        const double dy = full->height() * (rendered.y() - centre.y()) * level / scale + drag_.height();
        const QSizeF points(image.width() / scale, image.height() / scale);
        QPointF topLeft(pane.left() + (pane.width() - points.width()) / 2 + dx,
                        pane.top() + (pane.height() - points.height()) / 2 + dy);
        // Whole device pixels, so nothing is resampled.
        topLeft = QPointF(std::round(topLeft.x() * scale) / scale, std::round(topLeft.y() * scale) / scale);
        p.drawPixmap(topLeft, pixmap);
    } else {
        paintSpinner(p, pane.center(), 20, spinnerPhase());
        QTimer::singleShot(50, this, qOverload<>(&QWidget::update));
    }
    if (!title.isEmpty()) {
        const QFont font = theme::font(10, QFont::Bold);
        paintChip(p, chipRect(title, font, 7, 3, pane.topLeft() + QPointF(10, 10)), title, font, theme::black(0.6));
    }
    p.restore();
}

bool ZoomView::event(QEvent* event) {
    const Pinch::Phase phase = pinchGesture_.handle(event);
    if (phase == Pinch::Phase::none) return QWidget::event(event);
    const QPointF start(pinchGesture_.start().x() / std::max(1, width()),
                        pinchGesture_.start().y() / std::max(1, height()));
    const double m = pinchGesture_.magnification();
    if (phase == Pinch::Phase::changed) {
        pinch_ = m;
        pinchAnchor_ = start;
        update();
        return true;
    }
    double ax = start.x();
    // Both panes are laid out around the same centre, so the position is folded into one pane:
    // 0.25 and 0.75 of the view both become 0.5.
    if (editor_.zoomsTogether()) ax = 2 * ax - std::floor(2 * ax);
    const double ay = start.y();
    const QSizeF full = editor_.fullOutputSize().value_or(QSizeF(1, 1));
    const double scale = devicePixelRatioF(), level = editor_.zoomLevel();
    // The photo point under the fingers, as a fraction: at ax 0.75 in an 800-point pane, ratio 2,
    // level 1 and 8000 pixels of photo, it lies 0.25 × 800 × 2 / 8000 = 0.05 right of the centre.
    const QPointF keep(editor_.zoomCenter().x() + ((ax - 0.5) * paneWidth() * scale / level) / full.width(),
                       editor_.zoomCenter().y() + ((ay - 0.5) * height() * scale / level) / full.height());
    // The preview ends as the new level is handed over; left in place, it would magnify the
    // picture a second time.
    pinch_ = 1;
    update();
    editor_.zoomTo(level * m, keep);
    return true;
}

void ZoomView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->position();
}

void ZoomView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF t = event->position() - pressAt_;
    // Shorter moves count as a click. Once dragging_ is set the test is skipped, so a drag can
    // return to its start.
    if (!dragging_ && std::hypot(t.x(), t.y()) < 2) return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    drag_ = QSizeF(t.x(), t.y());
    update();
}

void ZoomView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    setCursor(Qt::OpenHandCursor);
    if (!dragging_) return;
    dragging_ = false;
    const double scale = devicePixelRatioF();
    const QPointF t = event->position() - pressAt_;
    // paintPane adds drag_ to the centre's shift, so it is cleared when the pan goes to the
    // editor, or the move would count twice.
    drag_ = QSizeF();
    editor_.panZoom(QSizeF(t.x() * scale, t.y() * scale));
    update();
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The release that follows a double click then finds no press and does nothing.
    pressed_ = false;
    if (editor_.zoomed())
        editor_.setZoom(std::nullopt);
    else
        editor_.setZoom(1.0);
}

void ZoomView::wheelEvent(QWheelEvent* event) {
    event->ignore();  // always passed on
    if (!editor_.zoomed()) return;
    const double scale = devicePixelRatioF();
    QPointF delta;
    // One wheel notch is 120 units, hence 12 points, or 24 device pixels at a ratio of 2.
    if (!event->pixelDelta().isNull())
        delta = QPointF(event->pixelDelta());  // precise deltas: factor 1
    else
        delta = QPointF(event->angleDelta()) / 120.0 * 12.0;  // wheel lines: factor 12
    editor_.panZoom(QSizeF(delta.x() * scale, delta.y() * scale));
}

void ZoomView::enterEvent(QEnterEvent*) { setCursor(Qt::OpenHandCursor); }
void ZoomView::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

}  // namespace qf::ui

#include "ui/canvas/PhotoLayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "model/editor/EditorModel.h"
#include "ui/canvas/CanvasPaint.h"
#include "ui/canvas/CompositionOverlay.h"
#include "ui/canvas/FitFrame.h"
#include "ui/common/Theme.h"
#include "ui/controls/CropOverlay.h"
#include "ui/controls/StraightenLineOverlay.h"

namespace qf::ui {

namespace {
constexpr double kMargin = 28;

void paintCheckerboard(QPainter& p, const QRectF& r) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, theme::grey(0.8));
    const double cell = 8;
    for (double y = r.top(); y < r.bottom(); y += cell)
        for (double x = r.left() + (int((y - r.top()) / cell) % 2) * cell; x < r.right(); x += 2 * cell)
            p.fillRect(QRectF(x, y, cell, cell), theme::grey(0.6));
    p.restore();
}
}  // namespace

PhotoLayer::PhotoLayer(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setMouseTracking(true);
    // The layer paints its own background, so a repaint never repaints the canvas below.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clickTimer_.setSingleShot(true);
    connect(&clickTimer_, &QTimer::timeout, this, &PhotoLayer::singleClick);
    auto repaint = [this] { update(); };
    for (auto signal : {&EditorModel::displayImageChanged, &EditorModel::maskOverlayChanged,
                        &EditorModel::clipOverlayChanged, &EditorModel::layerOverlayChanged,
                        &EditorModel::showPersonMaskChanged, &EditorModel::showClippingChanged,
                        &EditorModel::showLayerMaskChanged, &EditorModel::selectedLayerChanged,
                        &EditorModel::guideChanged, &EditorModel::cropModeChanged,
                        &EditorModel::straightenLineModeChanged, &EditorModel::showOriginalChanged,
                        &EditorModel::adjustmentsChanged, &EditorModel::portraitOverlayChanged,
                        &EditorModel::portraitShowChanged, &EditorModel::compareModeChanged})
        connect(&editor_, signal, this, repaint);
    connect(&editor_, &EditorModel::displayImageChanged, this, &PhotoLayer::noteFrame);
    // The geometry tools lie over the frame and place themselves there.
    new CropOverlay(editor_, *this);
    new StraightenLineOverlay(editor_, *this);
    for (auto signal : {&EditorModel::whitePickerActiveChanged, &EditorModel::pickingClothesChanged,
                        &EditorModel::pickingClothesColorChanged})
        connect(&editor_, signal, this, [this] { updateCursor(mapFromGlobal(QCursor::pos())); });
}

QRectF PhotoLayer::frame() const { return fitFrame(size(), editor_.displayImage().size(), kMargin); }

QRectF PhotoLayer::pictureRect() const {
    const QRectF f = frame();
    const qreal dpr = devicePixelRatioF();
    return {f.topLeft(), QSizeF((f.size() * dpr).toSize()) / dpr};
}

void PhotoLayer::noteFrame() {
    const QRectF f = frame();
    if (f == lastFrame_) return;
    lastFrame_ = f;
    emit frameChanged(f);
}

void PhotoLayer::resizeEvent(QResizeEvent*) { noteFrame(); }

void PhotoLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.11));
    const QImage& image = editor_.displayImage();
    if (image.isNull()) return;
    const QRectF f = frame();
    const qreal dpr = devicePixelRatioF();
    const QSize device = (f.size() * dpr).toSize();
    p.save();
    // A pinch only magnifies what is drawn; the frame and overlays keep their size.
    applyPinch(p, f, pinchAnchor_, pinch_);
    paintShadow(p, f, 8, 0.5);
    const auto& backdrop = editor_.adjustments().backdrop;
    if (backdrop && backdrop->on && backdrop->kind == Backdrop::Kind::transparent && !editor_.showOriginal())
        paintCheckerboard(p, f);
    p.drawPixmap(f.topLeft(), picture_.at(image, device, dpr));
    p.restore();

    auto overlay = [&](ScaledPicture& cache, const QImage& img) {
        if (!img.isNull()) p.drawPixmap(f.topLeft(), cache.at(img, device, dpr));
    };
    if (editor_.showPersonMask()) overlay(mask_, editor_.maskOverlay());
    if (editor_.showClipping()) overlay(clip_, editor_.clipOverlay());
    if (editor_.showLayerMask() && !editor_.selectedLayer().isNull() && !editor_.cropMode())
        overlay(layer_, editor_.layerOverlay());
    if (editor_.guide() != CompositionGuide::none && !editor_.cropMode() && !editor_.straightenLineMode())
        paintCompositionGuide(p, editor_.guide(), f);
    if (portraitVisible() && editor_.portraitShow()) overlay(portrait_, editor_.portraitOverlay());
    if (painting_ && !stroke_.isEmpty()) {
        // Orange while painting, blue while erasing, as wide as the brush.
        const double width = 2 * editor_.brushSize() * std::max(f.width(), f.height());
        QPen pen(editor_.brushErase() ? QColor(60, 130, 255, 150) : QColor(255, 150, 30, 150), width,
                 Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPolygonF line;
        for (const QPointF& n : stroke_) line << QPointF(f.left() + n.x() * f.width(), f.top() + n.y() * f.height());
        if (line.size() == 1) line << line.first();
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPolyline(line);
    }
}

bool PhotoLayer::portraitVisible() const {
    return !editor_.cropMode() && !editor_.showOriginal() && !editor_.compareMode();
}

bool PhotoLayer::portraitBrushing() const {
    return portraitVisible() && editor_.portraitBrush() && !editor_.healMode() && editor_.selectedLayer().isNull();
}

bool PhotoLayer::anyPickerArmed() const {
    return editor_.whitePickerActive() || editor_.pickingClothes() || !editor_.pickingClothesColor().isNull();
}

bool PhotoLayer::gesturesAllowed() const { return !editor_.cropMode() && !editor_.straightenLineMode(); }

QPointF PhotoLayer::normalised(QPointF position) const {
    const QRectF f = frame();
    if (f.isEmpty()) return {};
    return {(position.x() - f.left()) / f.width(), (position.y() - f.top()) / f.height()};
}

bool PhotoLayer::event(QEvent* event) {
    switch (pinchGesture_.handle(event)) {
        case Pinch::Phase::none: return QWidget::event(event);
        case Pinch::Phase::changed:
            if (gesturesAllowed()) {
                pinch_ = std::max(1.0, pinchGesture_.magnification());
                pinchAnchor_ = normalised(pinchGesture_.start());
                update();
            }
            return true;
        case Pinch::Phase::ended: {
            pinch_ = 1;
            update();
            const double m = pinchGesture_.magnification();
            if (gesturesAllowed() && m > 1.05)
                editor_.zoomTo(editor_.fitLevel() * m, normalised(pinchGesture_.start()));
            return true;
        }
    }
    return QWidget::event(event);
}

void PhotoLayer::mousePressEvent(QMouseEvent* event) {
    pressInFrame_ = event->button() == Qt::LeftButton && frame().contains(event->position());
    if (!pressInFrame_) {
        event->ignore();
        return;
    }
    if (portraitBrushing()) {
        // The brush takes the press: a drag is a stroke, a click a single dab.
        pressInFrame_ = false;
        painting_ = true;
        stroke_ = {normalised(event->position())};
        update();
    }
}

void PhotoLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (painting_ && event->button() == Qt::LeftButton) {
        painting_ = false;
        BrushStroke stroke;
        for (const QPointF& n : std::exchange(stroke_, {})) stroke.points.append(NPoint{n.x(), n.y()});
        stroke.radius = editor_.brushSize();
        stroke.erase = editor_.brushErase();
        update();
        if (editor_.portraitBrush()) editor_.addPortraitStroke(stroke);
        return;
    }
    if (!pressInFrame_ || event->button() != Qt::LeftButton) return;
    pressInFrame_ = false;
    if (!frame().contains(event->position())) return;
    // A single click waits for a possible second one, so a double click runs
    // only its own handler.
    clickPoint_ = normalised(event->position());
    clickTimer_.start(QApplication::doubleClickInterval());
}

void PhotoLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (portraitBrushing()) {
        mousePressEvent(event);  // a second dab, not a zoom
        return;
    }
    clickTimer_.stop();
    pressInFrame_ = false;
    if (event->button() != Qt::LeftButton || !frame().contains(event->position())) return;
    if (!gesturesAllowed()) return;
    if (editor_.zoomed())
        editor_.setZoom(std::nullopt);
    else
        editor_.setZoom(1.0, normalised(event->position()));
}

void PhotoLayer::singleClick() { editor_.canvasClick(clickPoint_); }

void PhotoLayer::updateCursor(QPointF position) {
    const bool over = frame().contains(position) && rect().contains(position.toPoint());
    setCursor(over && anyPickerArmed() ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PhotoLayer::mouseMoveEvent(QMouseEvent* event) {
    if (painting_) {
        stroke_.append(normalised(event->position()));
        update();
    }
    updateCursor(event->position());
}

void PhotoLayer::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

}  // namespace qf::ui

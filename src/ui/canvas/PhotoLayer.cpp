/*
 * Draws the editor's display image fitted inside a margin and turns pointer input into zoom
 * changes and canvas clicks. Painting, hit tests and normalised() all take their geometry from
 * frame(), which works it out anew from the widget and image sizes. Editor signals ask for
 * repaints; a resize or a new display image also goes through noteFrame(), which tells the tools
 * on top when the frame has moved. Pinch and click state stays here until a gesture ends, and its
 * result then goes to the editor.
 */
#include "ui/canvas/PhotoLayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "model/editor/EditorModel.h"
#include "model/editor/FitFrame.h"
#include "ui/canvas/CanvasPaint.h"
#include "ui/canvas/CompositionOverlay.h"
#include "ui/canvas/HealBrush.h"
#include "ui/canvas/LayerOverlay.h"
#include "ui/canvas/PortraitCanvas.h"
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
    // Darker cells cover every second column and shift by one on odd rows: 8 below the top, int(8
    // / 8) % 2 is 1, so that row starts at left + 8 and the first at left. The clip trims cells
    // that run past the right and bottom edges.
    for (double y = r.top(); y < r.bottom(); y += cell)
        for (double x = r.left() + (int((y - r.top()) / cell) % 2) * cell; x < r.right(); x += 2 * cell)
            p.fillRect(QRectF(x, y, cell, cell), theme::grey(0.6));
    p.restore();
}
}  // namespace

PhotoLayer::PhotoLayer(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    // Without tracking, Qt sends moves only while a button is held, and the picker cursor would
    // not follow a hovering pointer.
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
                        &EditorModel::compareModeChanged,
                        &EditorModel::showFacesChanged, &EditorModel::reportChanged})
        connect(&editor_, signal, this, repaint);
    // An image of another shape moves the frame without any resize, so the tools have to hear of
    // it from here too.
    connect(&editor_, &EditorModel::displayImageChanged, this, &PhotoLayer::noteFrame);
    // Of the recipe only the backdrop's checkerboard is painted here: a slider
    // drag repaints the photo when its render arrives, not on every move.
    connect(&editor_, &EditorModel::adjustmentsChanged, this, [this] {
        if (checkerboard() != paintedCheckerboard_) update();
    });
    // The geometry tools lie over the frame and place themselves there.
    // The portrait area and its brush lie under the geometry tools.
    new PortraitCanvas(editor_, *this);
    // Qt stacks later siblings above earlier ones, so the order of these lines decides which tool
    // lies on top.
    new CropOverlay(editor_, *this);
    new StraightenLineOverlay(editor_, *this);
    new HealBrush(editor_, *this);
    new LayerOverlay(editor_, *this);
    // A picker can be armed while the pointer rests, with no move event to follow, so the cursor
    // is worked out from its present position.
    for (auto signal : {&EditorModel::whitePickerActiveChanged, &EditorModel::pickingClothesChanged,
                        &EditorModel::pickingClothesColorChanged})
        connect(&editor_, signal, this, [this] { updateCursor(mapFromGlobal(QCursor::pos())); });
}

QRectF PhotoLayer::frame() const { return fitFrame(size(), editor_.displayImage().size(), kMargin); }

// Rounds to whole device pixels as paintEvent() does, so tools match the drawn pixels: at ratio
// 1.5 a width of 333.5 gives 500.25, drawn as 500 pixels, which is 333.33 logical.
QRectF PhotoLayer::pictureRect() const {
    const QRectF f = frame();
    const qreal dpr = devicePixelRatioF();
    return {f.topLeft(), QSizeF((f.size() * dpr).toSize()) / dpr};
}

void PhotoLayer::noteFrame() {
    const QRectF f = frame();
    if (f == lastFrame_) return;
    // Stored before the signal, so a nested call with the same frame returns early instead of
    // emitting again.
    lastFrame_ = f;
    emit frameChanged(f);
}

void PhotoLayer::resizeEvent(QResizeEvent*) {
    noteFit();
    noteFrame();
}

void PhotoLayer::noteFit() { editor_.setDisplayFit({size(), kMargin, devicePixelRatioF()}); }

void PhotoLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The opaque attribute promises Qt that every pixel is painted here, so the fill has to come
    // before the return for a missing image.
    p.fillRect(rect(), theme::grey(0.11));
    const QImage& image = editor_.displayImage();
    if (image.isNull()) return;
    noteFit();  // also follows a move to a screen of another pixel ratio
    const QRectF f = frame();
    const qreal dpr = devicePixelRatioF();
    const QSize device = (f.size() * dpr).toSize();
    p.save();
    // A pinch only magnifies what is drawn; the frame and overlays keep their size.
    applyPinch(p, f, pinchAnchor_, pinch_);
    paintShadow(p, f, 8, 0.5);
    // Remembers what this paint shows; the adjustmentsChanged handler compares against it to
    // decide whether a repaint is due.
    paintedCheckerboard_ = checkerboard();
    if (paintedCheckerboard_) paintCheckerboard(p, f);
    p.drawImage(f.topLeft(), picture_.at(image, device, dpr, editor_.prescaled(image)));
    p.restore();

    // Each overlay brings its own cache, since images sharing one would replace each other's copy
    // and be scaled again at every paint.
    auto overlay = [&](ScaledPicture& cache, const QImage& img) {
        if (!img.isNull()) p.drawImage(f.topLeft(), cache.at(img, device, dpr, editor_.prescaled(img)));
    };
    if (editor_.showPersonMask()) overlay(mask_, editor_.maskOverlay());
    if (editor_.showClipping()) overlay(clip_, editor_.clipOverlay());
    if (editor_.showLayerMask() && !editor_.selectedLayer().isNull() && !editor_.cropMode())
        overlay(layer_, editor_.layerOverlay());
    if (editor_.guide() != CompositionGuide::none && !editor_.cropMode() && !editor_.straightenLineMode())
        paintCompositionGuide(p, editor_.guide(), f);
    if (editor_.showFaces() && editor_.report() && !editor_.cropMode()) {
        // The report's faces, normalised to the picture (origin top left).
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 214, 10), 1.5));
        p.setBrush(Qt::NoBrush);
        // With a 600 × 400 frame at (28, 28), a face at (0.25, 0.5) sized 0.1 × 0.2 is drawn at
        // (178, 228), 60 × 80.
        for (const QRectF& face : editor_.report()->faces)
            p.drawRect(QRectF(f.left() + face.x() * f.width(), f.top() + face.y() * f.height(),
                              face.width() * f.width(), face.height() * f.height()));
    }
}

bool PhotoLayer::checkerboard() const {
    const auto& backdrop = editor_.adjustments().backdrop;
    return backdrop && backdrop->on && backdrop->kind == Backdrop::Kind::transparent && !editor_.showOriginal();
}

bool PhotoLayer::anyPickerArmed() const {
    return editor_.whitePickerActive() || editor_.pickingClothes() || !editor_.pickingClothesColor().isNull();
}

bool PhotoLayer::gesturesAllowed() const { return !editor_.cropMode() && !editor_.straightenLineMode(); }

// Gives 0 to 1 inside the frame and values beyond that outside, without clamping: x 328 in a frame
// 600 wide starting at 28 gives 0.5. An empty frame gives (0, 0) rather than a division by zero.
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
                // Pinching inwards stops at 1, so the photo is never drawn smaller than its fitted
                // size.
                pinch_ = std::max(1.0, pinchGesture_.magnification());
                pinchAnchor_ = normalised(pinchGesture_.start());
                update();
            }
            return true;
        case Pinch::Phase::ended: {
            // Reset even where gestures are not allowed, so a tool mode entered in mid-pinch
            // cannot leave the photo magnified.
            pinch_ = 1;
            update();
            // The total is still readable after the end. At a fit level of 0.25, a magnification
            // of 2 zooms to 0.5, while 1.03 is below the threshold and falls back to the fitted
            // view.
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
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
}

void PhotoLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressInFrame_ || event->button() != Qt::LeftButton) return;
    pressInFrame_ = false;
    if (!frame().contains(event->position())) return;
    // A single click waits for a possible second one, so a double click runs
    // only its own handler.
    clickPoint_ = normalised(event->position());
    clickTimer_.start(QApplication::doubleClickInterval());
}

void PhotoLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double click, release. Stopping the timer drops the first click,
    // and clearing the flag makes the second release return early instead of starting another.
    clickTimer_.stop();
    pressInFrame_ = false;
    if (event->button() != Qt::LeftButton || !frame().contains(event->position())) return;
    if (!gesturesAllowed()) return;
    if (editor_.zoomed())
        editor_.setZoom(std::nullopt);
    else
        editor_.setZoom(1.0, normalised(event->position()));
}

// Runs a double-click interval after the release, so it uses the point stored then; the pointer
// may have moved since.
void PhotoLayer::singleClick() { editor_.canvasClick(clickPoint_); }

void PhotoLayer::updateCursor(QPointF position) {
    const bool over = frame().contains(position) && rect().contains(position.toPoint());
    setCursor(over && anyPickerArmed() ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PhotoLayer::mouseMoveEvent(QMouseEvent* event) {
    updateCursor(event->position());
}

void PhotoLayer::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

}  // namespace qf::ui

#include "ui/canvas/PortraitCanvas.h"

#include <QPainter>
#include <QTimer>

#include "model/editor/EditorModel.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/BrushPainter.h"

namespace qf::ui {

PortraitCanvas::PortraitCanvas(EditorModel& editor, PhotoLayer& layer)
    : QWidget(&layer), editor_(editor), layer_(layer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    painter_ = new BrushPainter(this);
    // A stroke belongs to the photo open at its press: one released after
    // another photo opened is dropped by the painter.
    painter_->setSubject(BrushPainter::openPhotoOf(editor_));
    connect(painter_, &BrushPainter::finished, this, [this](const BrushStroke& stroke) {
        // The target armed at the release takes the stroke (a garment gone
        // from this photo's recipe takes nothing).
        editor_.addPortraitStroke(stroke);
    });
    auto placeLater = [this] { QTimer::singleShot(0, this, &PortraitCanvas::place); };
    connect(&layer_, &PhotoLayer::frameChanged, this, placeLater);
    for (auto signal : {&EditorModel::portraitBrushChanged, &EditorModel::healModeChanged,
                        &EditorModel::selectedLayerChanged, &EditorModel::brushSizeChanged,
                        &EditorModel::brushEraseChanged, &EditorModel::cropModeChanged,
                        &EditorModel::showOriginalChanged, &EditorModel::compareModeChanged,
                        &EditorModel::portraitShowChanged, &EditorModel::portraitOverlayChanged,
                        &EditorModel::straightenLineModeChanged})
        connect(&editor_, signal, this, &PortraitCanvas::sync);
    place();
    sync();
}

BrushPainter* PortraitCanvas::painter() const { return painter_->isVisible() ? painter_ : nullptr; }

void PortraitCanvas::place() {
    // Points and radius are fractions of the picture in logical pixels,
    // whatever the window size or the scale factor.
    const QRectF picture = layer_.pictureRect();
    setGeometry(picture.toAlignedRect());
    painter_->setGeometry(rect());
    painter_->setPicture(picture.translated(-QPointF(geometry().topLeft())));
    update();
}

bool PortraitCanvas::overlayShown() const {
    return editor_.portraitShow() && !editor_.portraitOverlay().isNull() && !editor_.cropMode() &&
           !editor_.showOriginal() && !editor_.compareMode();
}

void PortraitCanvas::sync() {
    const bool viewing = !editor_.cropMode() && !editor_.straightenLineMode() && !editor_.showOriginal() &&
                         !editor_.compareMode();
    const bool brushing = viewing && editor_.portraitBrush() && !editor_.healMode() && editor_.selectedLayer().isNull();
    if (!brushing && painter_->isVisible()) painter_->cancelStroke();
    painter_->setVisible(brushing);
    // Without the painter, clicks reach the photo layer (pickers, zoom).
    setAttribute(Qt::WA_TransparentForMouseEvents, !brushing);
    painter_->setRadius(editor_.brushSize());
    painter_->setErase(editor_.brushErase());
    painter_->setColor(editor_.brushErase() ? QColor(40, 120, 255) : QColor(255, 149, 0));
    setVisible(viewing && (brushing || overlayShown()));
    update();
}

void PortraitCanvas::paintEvent(QPaintEvent*) {
    if (!overlayShown()) return;
    QPainter p(this);
    const QRectF picture = layer_.pictureRect().translated(-QPointF(geometry().topLeft()));
    const qreal dpr = devicePixelRatioF();
    const QImage& area = editor_.portraitOverlay();
    p.drawImage(picture.topLeft(), overlay_.at(area, (picture.size() * dpr).toSize(), dpr, editor_.prescaled(area)));
}

}  // namespace qf::ui

#pragma once
// The fitted photo on the canvas with the overlays drawn over it (person
// mask, clipping, layer mask, composition guide), and its gestures: a pinch
// magnifies the drawn photo and zooms on release, a double click enters or
// leaves 100 %, a single click (once no second click follows) goes to the
// editor's canvas click (garment eyedropper, new garment, white picker).
// Tools of other panels (crop, the portrait area and its brush, layers) are
// child widgets placed over frame().
//
// Main thread only; it reads the tab's editor and keeps only gesture state.
#include <QTimer>
#include <QWidget>

#include "ui/canvas/Pinch.h"
#include "ui/canvas/ScaledPicture.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PhotoLayer : public QWidget {
    Q_OBJECT
public:
    explicit PhotoLayer(EditorModel& editor, QWidget* parent = nullptr);

    // The fitted photo's rectangle in this widget.
    QRectF frame() const;
    // Where the picture is drawn, in logical pixels: the frame's corner and
    // the drawn pixmap's size ÷ its device pixel ratio. Tools over the photo
    // normalise their points to this rectangle.
    QRectF pictureRect() const;
    // The live magnification of a pinch in progress (1 otherwise).
    double pinchScale() const { return pinch_; }
    const ScaledPicture& picture() const { return picture_; }

signals:
    void frameChanged(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool gesturesAllowed() const;
    bool anyPickerArmed() const;
    // The transparent backdrop is on: a checkerboard shows through the picture.
    bool checkerboard() const;
    QPointF normalised(QPointF position) const;
    void singleClick();
    void updateCursor(QPointF position);
    void noteFrame();
    // Tells the editor where its picture is drawn, so its renders come scaled for it.
    void noteFit();

    EditorModel& editor_;
    ScaledPicture picture_, mask_, clip_, layer_;
    Pinch pinchGesture_;
    double pinch_ = 1;
    QPointF pinchAnchor_{0.5, 0.5};
    QTimer clickTimer_;
    QPointF clickPoint_;
    bool pressInFrame_ = false;
    bool paintedCheckerboard_ = false;
    QRectF lastFrame_;
};

}  // namespace qf::ui

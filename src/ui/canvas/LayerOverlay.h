#pragma once
// The selected mask layer's tool on the canvas: the two end points of a
// graduated layer, the centre and two radii of a radial one, or the brush of
// a painted one. It lies exactly over the drawn picture; points are stored
// normalised to that picture (the turned, cropped photo as displayed, in
// logical pixels). A painted layer's strokes go to that layer, and only
// while the photo open at the press is still open. A handle drag starts after 10 points and then writes the
// recipe at every movement, looking the layer up by id each time, and only
// while the photo open at the press is still open. Presses off the handles
// go on to the canvas.
#include <QPointF>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class BrushPainter;
class PhotoLayer;

class LayerOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Handle { start, end, centre, radiusX, radiusY };

    LayerOverlay(EditorModel& editor, PhotoLayer& layer);

    // The handle's centre in this widget's coordinates, if the selected
    // layer has that handle.
    std::optional<QPointF> handlePosition(Handle handle) const;
    // The drawn picture's rectangle in this widget's coordinates.
    QRectF picture() const;
    // The brush of a painted layer (shown only for one).
    BrushPainter* painter() const { return painter_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    void dragTo(QPointF position);

    struct Drag {
        Handle handle;
        QUuid layer;
        const void* photo;
        QPointF press;
        bool moving = false;
    };
    EditorModel& editor_;
    PhotoLayer& photoLayer_;
    BrushPainter* painter_;
    QUuid painted_;  // the brush layer the painter paints into
    std::optional<Drag> drag_;
};

}  // namespace qf::ui

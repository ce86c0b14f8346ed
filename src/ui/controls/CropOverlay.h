#pragma once
// The crop rectangle over the uncropped photo while the editor is in crop
// mode: everything outside it darkened, thirds, border and grips. Dragging a
// grip or the inside writes the recipe's crop at every movement (kept to the
// crop ratio and inside the photo); a double click leaves crop mode. It lies
// exactly over the photo layer's frame and reads the editor at every paint;
// a drag writes only to the photo open when it began.
#include <QPointF>
#include <QWidget>

#include <optional>

#include "engine/render/Geometry.h"
#include "ui/controls/CropMath.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PhotoLayer;

class CropOverlay : public QWidget {
    Q_OBJECT
public:
    CropOverlay(EditorModel& editor, PhotoLayer& layer);

    GeometryLayout layout() const;
    // The crop rectangle in view points.
    QRectF cropRect() const;
    bool dragging() const { return drag_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void place();

    struct Drag {
        CropMath::Grip grip;
        imaging::Rect start;
    };
    EditorModel& editor_;
    PhotoLayer& layer_;
    std::optional<Drag> drag_;
    std::optional<QPointF> pressAt_;
    bool ignoring_ = false;  // this press hit nothing: the whole gesture does nothing
    const void* pressPhoto_ = nullptr;
};

}  // namespace qf::ui

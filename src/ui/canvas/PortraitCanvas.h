#pragma once
// The portrait tools' layer over the fitted photo: the coloured overlay of
// the area being checked and, while an area brush is armed (and neither the
// heal brush nor a mask layer is), the brush painter whose finished strokes
// go to the armed target. It lies exactly over the photo layer's picture;
// without the painter every click passes through to the layer below. Zoom,
// compare and crop views never show it: the photo layer is not shown then,
// or the canvas hides.
#include <QWidget>

#include "ui/canvas/ScaledPicture.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class BrushPainter;
class PhotoLayer;

class PortraitCanvas : public QWidget {
    Q_OBJECT
public:
    PortraitCanvas(EditorModel& editor, PhotoLayer& layer);
    // The painter while an area brush paints here, else null.
    BrushPainter* painter() const;
    bool overlayShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void sync();

    EditorModel& editor_;
    PhotoLayer& layer_;
    BrushPainter* painter_;
    ScaledPicture overlay_;
};

}  // namespace qf::ui

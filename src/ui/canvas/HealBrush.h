#pragma once
// The remove brush on the canvas: while heal mode is the canvas's tool, a
// cyan brush painter over the drawn picture with the editor's brush size,
// whose finished strokes go to the editor as heal strokes of the photo that
// was open at the press.
#include <QObject>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class BrushPainter;
class PhotoLayer;

class HealBrush : public QObject {
    Q_OBJECT
public:
    HealBrush(EditorModel& editor, PhotoLayer& layer);
    BrushPainter* painter() const { return painter_; }

private:
    void place();

    EditorModel& editor_;
    PhotoLayer& layer_;
    BrushPainter* painter_;
};

}  // namespace qf::ui

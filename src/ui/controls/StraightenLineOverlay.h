#pragma once
// The levelling line over the photo while straighten-line mode is on: a hint
// until the user drags, then a dashed line from the press to the pointer;
// on release the editor levels the photo along it. Crosshair cursor.
#include <QLineF>
#include <QWidget>

#include <optional>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PhotoLayer;

class StraightenLineOverlay : public QWidget {
    Q_OBJECT
public:
    StraightenLineOverlay(EditorModel& editor, PhotoLayer& layer);
    const std::optional<QLineF>& line() const { return line_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    EditorModel& editor_;
    PhotoLayer& layer_;
    std::optional<QPointF> pressAt_;
    std::optional<QLineF> line_;
};

}  // namespace qf::ui

#pragma once
// The before and after pictures while the editor compares: split (one
// picture, the before part left of a draggable divider) or side by side (two
// panels that magnify together under a pinch and hand a double click or a
// finished pinch to the editor's zoom). The layout follows the editor's
// compareSideBySide; the divider lives in the editor as compareSplit.
#include <QWidget>

#include "ui/canvas/Pinch.h"
#include "ui/canvas/ScaledPicture.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class CompareView : public QWidget {
    Q_OBJECT
public:
    explicit CompareView(EditorModel& editor, QWidget* parent = nullptr);

    // The split layout's picture rectangle.
    QRectF splitFrame() const;
    // The side-by-side panel's picture rectangle (0 before, 1 after), in this widget.
    QRectF panelFrame(int side) const;
    // The edited picture as last painted (tests check that painting does not scale).
    const ScaledPicture& afterPicture() const { return after_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintSplit(QPainter& p);
    void paintPanel(QPainter& p, int side);
    void dragTo(QPointF position);
    // The unit point of a position on side `side`'s panel picture.
    QPointF panelPoint(int side, QPointF position) const;
    int sideAt(QPointF position) const;

    EditorModel& editor_;
    ScaledPicture before_, after_;
    Pinch pinchGesture_;
    double pinch_ = 1;
    QPointF pinchAnchor_{0.5, 0.5};
    bool dragging_ = false;
};

}  // namespace qf::ui

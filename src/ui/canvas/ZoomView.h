#pragma once
// The open photo at full resolution. The editor renders a window of the
// full-size photo around its zoom centre; this view places that window one
// image pixel per device pixel, shifts it while a drag or a new centre waits
// for the next render, and turns drags, the wheel and pinches into the
// editor's pan and zoom. In side-by-side compare it shows the before and
// after windows next to each other.
#include <QPixmap>
#include <QWidget>

#include "ui/canvas/Pinch.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class ZoomView : public QWidget {
    Q_OBJECT
public:
    explicit ZoomView(EditorModel& editor, QWidget* parent = nullptr);

    // The width of one pane in points.
    double paneWidth() const;
    // Sends the render window (1.6 × the pane, in device pixels) to the editor
    // when it moved by more than 2 pixels, and asks for a render.
    void updateViewSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintPane(QPainter& p, const QRectF& pane, const QImage& image, const QPixmap& pixmap,
                   const QString& title);
    const QPixmap& pixmapOf(const QImage& image, QPixmap& cache, qint64& key);

    EditorModel& editor_;
    Pinch pinchGesture_;
    double pinch_ = 1;
    QPointF pinchAnchor_{0.5, 0.5};
    QPointF pressAt_;
    QSizeF drag_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPixmap after_, before_;
    qint64 afterKey_ = 0, beforeKey_ = 0;
};

}  // namespace qf::ui

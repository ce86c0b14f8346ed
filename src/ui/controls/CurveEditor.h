#pragma once
// The tone-curve square: one channel's curve over an optional histogram,
// a quarter grid and the dashed identity diagonal. A press on an empty spot
// adds a point (at most 16, not at the ends, not within 0.02 of another
// point's x), a drag moves the point under the press within its neighbours,
// a double click or a release more than 24 points above or below the square
// removes a middle point. A list read from a file unsorted is sorted (on a
// copy) before it is hit-tested or moved; every change writes the whole list.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <vector>

#include "recipe/ToneCurves.h"
#include "ui/controls/Binding.h"

namespace qf::ui {

class CurveEditor : public QWidget {
    Q_OBJECT
public:
    using Points = QList<CurvePoint>;

    CurveEditor(Binding<Points> points, CurveChannel channel, QWidget* parent = nullptr);
    void setChannel(CurveChannel channel);
    // Repaints only when the histogram differs from the one shown.
    void setHistogram(std::optional<std::vector<float>> histogram);
    void setBinding(Binding<Points> points);
    // Repaints when the bound curve is no longer the one painted (an undo, a
    // preset): other recipe changes, such as a slider drag, leave it alone.
    void followCurve();
    CurveChannel channel() const { return channel_; }
    bool hasHistogram() const { return histogram_.has_value() && !histogram_->empty(); }

    // The point within 9 points of the location (nearest, earlier on ties).
    static std::optional<int> nearest(const Points& points, QPointF location, QSizeF size);
    // Adds a point at the location; its index, or nothing when refused.
    static std::optional<int> insert(Points& points, QPointF location, QSizeF size);
    // Places the point under the location within its neighbours.
    static void move(Points& points, int index, QPointF location, QSizeF size);

    int heightForWidth(int width) const override { return width; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Points sorted() const;
    void dragTo(QPointF location);

    Binding<Points> points_;
    CurveChannel channel_;
    std::optional<std::vector<float>> histogram_;
    std::optional<int> dragIndex_;
    Points painted_;
    QPointF pressAt_;
    bool pressed_ = false;
};

}  // namespace qf::ui

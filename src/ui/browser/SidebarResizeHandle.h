#pragma once
// The handle right of the folder pane: a black rule 1 point wide in a 7-point
// hit area that shows the left-right resize cursor. Dragging sets the width
// to the width at the start of the drag plus the drag's distance, between 180
// and 600 points, through `setWidth` (the window stores "browser.width").
#include <QWidget>

#include <functional>
#include <optional>

namespace qf::ui {

class SidebarResizeHandle : public QWidget {
public:
    SidebarResizeHandle(std::function<double()> width, std::function<void(double)> setWidth, QWidget* parent = nullptr);

    static constexpr double minWidth = 180, maxWidth = 600;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<double()> width_;
    std::function<void(double)> setWidth_;
    std::optional<double> start_;  // the width when the drag began
    double pressX_ = 0;
};

}  // namespace qf::ui

#pragma once
// A filled circle in one colour: the tether's state at a glance.
#include <QColor>
#include <QWidget>

namespace qf::ui {

class StatusDot : public QWidget {
public:
    StatusDot(int diameter, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::gray;
};

}  // namespace qf::ui

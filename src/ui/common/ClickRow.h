#pragma once
// A row of a panel's list that answers a left click anywhere on it and a
// right click with a context menu, drawn on a rounded rectangle of one
// colour (none when transparent); and the small filled dot such rows carry.
#include <QColor>
#include <QWidget>

#include <functional>

class QMenu;

namespace qf::ui {

class ClickRow : public QWidget {
public:
    // `menu` builds the context menu on each right click; null: no menu.
    ClickRow(QColor background, std::function<void()> click, std::function<QMenu*()> menu, QWidget* parent,
             qreal radius = 4);
    void setBackground(QColor background);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor background_;
    std::function<void()> click_;
    std::function<QMenu*()> menu_;
    qreal radius_;
};

class Dot : public QWidget {
public:
    Dot(QColor colour, QWidget* parent, int diameter = 6);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace qf::ui

/*
 * Paints the row and its dot, and passes mouse input to the two callbacks given at construction;
 * either may be empty, which turns that reaction off.
 */
#include "ui/common/ClickRow.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace qf::ui {

ClickRow::ClickRow(QColor background, std::function<void()> click, std::function<QMenu*()> menu, QWidget* parent,
                   qreal radius)
    : QWidget(parent), background_(background), click_(std::move(click)), menu_(std::move(menu)), radius_(radius) {}

void ClickRow::setBackground(QColor background) {
    background_ = background;
    update();
}

void ClickRow::paintEvent(QPaintEvent*) {
    if (background_.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

void ClickRow::mouseReleaseEvent(QMouseEvent* e) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // letting go outside the row cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && click_) click_();
}

void ClickRow::contextMenuEvent(QContextMenuEvent* e) {
    if (!menu_) return;
    if (QMenu* m = menu_()) {
        // popup returns at once, so the menu must outlive this call; it deletes itself on closing,
        // and menu_ has to build a new one each time.
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(e->globalPos());
    }
}

Dot::Dot(QColor colour, QWidget* parent, int diameter) : QWidget(parent), colour_(colour) {
    setFixedSize(diameter, diameter);
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(rect());
}

}  // namespace qf::ui

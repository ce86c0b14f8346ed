#include "ui/presets/ReportParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(wash_);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(true);
    return l;
}

QWidget* symbolLine(const QString& symbol, const QColor& color, QLabel* text, QWidget* parent, int symbolSize) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* mark = new QLabel(w);
    mark->setPixmap(tintedSymbol(symbol, symbolSize, color.isValid() ? color : theme::text()));
    row->addWidget(mark, 0, Qt::AlignTop);
    text->setParent(w);
    if (color.isValid()) theme::setTextColor(text, color);
    row->addWidget(text, 1);
    return w;
}

}  // namespace qf::ui

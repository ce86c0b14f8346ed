#include "ui/presets/ReportParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/TextTrim.h"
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

QPushButton* saveNameRow(QVBoxLayout* column, QLineEdit* field, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* save = new QPushButton(qfTr("Lưu"), parent);
    save->setToolTip(qfTr("Lưu preset với tên trên."));
    save->setDefault(true);
    save->setEnabled(!trimSpacesAndTabs(field->text()).isEmpty());
    row->addWidget(save);
    column->addLayout(row);
    QObject::connect(field, &QLineEdit::textChanged, save,
                     [save](const QString& text) { save->setEnabled(!trimSpacesAndTabs(text).isEmpty()); });
    return save;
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

QPushButton* miniButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFont(theme::font(10));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

CardHead cardHead(QWidget* card, const QString& symbol, const QColor& color, const QString& title,
                  const QString& subtitle) {
    CardHead head;
    head.column = new QVBoxLayout(card);
    head.column->setContentsMargins(8, 8, 8, 8);
    head.column->setSpacing(4);
    head.row = new QHBoxLayout;
    head.row->setSpacing(6);
    auto* mark = new QLabel(card);
    mark->setPixmap(tintedSymbol(symbol, 12, color));
    head.row->addWidget(mark);
    head.title = new QLabel(title, card);
    head.title->setFont(theme::font(12, QFont::DemiBold));
    head.row->addWidget(head.title);
    head.subtitle = new QLabel(subtitle, card);
    head.subtitle->setTextFormat(Qt::PlainText);
    head.subtitle->setFont(theme::font(10));
    theme::setTextColor(head.subtitle, theme::secondaryText());
    head.row->addWidget(head.subtitle);
    head.column->addLayout(head.row);
    return head;
}

}  // namespace qf::ui

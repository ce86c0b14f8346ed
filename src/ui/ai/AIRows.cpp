#include "ui/ai/AIRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

QWidget* progressRow(const QString& text, QLabel** label, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* busy = new QProgressBar(row);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 6);
    line->addWidget(busy, 0, Qt::AlignVCenter);
    auto* words = new QLabel(text, row);
    words->setTextFormat(Qt::PlainText);
    words->setFont(theme::monospacedDigitsFont(11));
    theme::setTextColor(words, theme::secondaryText());
    line->addWidget(words, 1);
    if (label) *label = words;
    return row;
}

QPushButton* borderlessButton(const QString& title, const QString& help, double size, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(theme::font(size));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(help);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* coloredText(const QString& text, double size, const QColor& color, QWidget* parent) {
    QLabel* l = textLabel(text, theme::font(size), parent);
    if (color.isValid()) theme::setTextColor(l, color);
    return l;
}

}  // namespace qf::ui

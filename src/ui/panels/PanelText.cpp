/*
 * Makes the two kinds of static text a panel shows, as labels owned by the given parent and styled
 * once at creation.
 */
#include "ui/panels/PanelText.h"

#include <QLabel>

#include "ui/common/Theme.h"

namespace qf::ui {

QLabel* groupHeading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text shows markup characters literally instead of letting the label detect rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(10, QFont::DemiBold));
    l->setContentsMargins(0, 4, 0, 0);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

QLabel* panelNote(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(theme::font(10));
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

}  // namespace qf::ui

/*
 * Makes the small widgets that editing panels are put together from, each parented to the widget
 * passed in and returned for the caller to lay out. Looks and focus are set once at creation. Only
 * the check box and the slider carry a route back to the caller's data, through a callback and a
 * recipe binding.
 */
#include "ui/panels/PanelRows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

QLabel* groupHeading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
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
    // Vertical Fixed keeps a column with spare height from stretching the note.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

QCheckBox* panelCheckBox(const QString& text, const QString& help, std::function<void(bool)> write, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setFont(theme::font(11));
    box->setFocusPolicy(Qt::NoFocus);
    box->setToolTip(help);
    // `clicked` comes from the user's clicks, not from setChecked(), so a panel can set the box
    // from the recipe without writing the value back.
    QObject::connect(box, &QCheckBox::clicked, box, std::move(write));
    return box;
}

QPushButton* panelButton(const QString& title, const QString& help, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFont(theme::font(11));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(help);
    return b;
}

QToolButton* symbolButton(const char* symbol, const QString& help, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(14, 14));
    b->setIcon(symbolIcon(QString::fromLatin1(symbol)));
    b->setToolTip(help);
    return b;
}

AdjustSlider* recipeSlider(EditorModel& editor, const SliderSpec& spec, DoubleField field, const QString& help,
                           QWidget* parent) {
    auto* s = new AdjustSlider(spec, fieldBinding(editor, std::move(field)), parent);
    // With empty help, the slider's own row help is left as it was.
    if (!help.isEmpty()) s->setRowHelp(help);
    return s;
}

}  // namespace qf::ui

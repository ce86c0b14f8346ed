/*
 * Shows a slider's value as text and swaps in a line edit when it is clicked. startEditing() opens
 * a gesture on the binding; Return or loss of focus leads to commit(), Escape to cancel(), and
 * both finish in close(), which ends the gesture and shows the label again. editing_ guards these
 * paths, so one entry is closed once.
 */
#include "ui/controls/ValueField.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedLayout>

#include "ui/common/Theme.h"

namespace qf::ui {

ValueField::ValueField(Binding<double> value, SliderRange range, int decimals, bool showSign, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), range_(range), decimals_(decimals), showSign_(showSign) {
    setFocusPolicy(Qt::NoFocus);
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setFont(theme::monospacedDigitsFont(11));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    label_->setPalette(pal);
    // Clicks pass through the label to this widget, whose mousePressEvent opens the editor.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setFont(theme::monospacedDigitsFont(11));
    edit_->setFocusPolicy(Qt::ClickFocus);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::returnPressed, this, &ValueField::commit);
    stack->addWidget(label_);
    stack->addWidget(edit_);
    refresh();
}

QString ValueField::shownText() const { return label_->text(); }

void ValueField::refresh() {
    // Another photo was opened while typing: the entry closes unwritten.
    if (editing_ && value_.stale()) {
        // close() clears editing_ before it calls refresh() again, so this branch is not entered a
        // second time.
        close();
        return;
    }
    // While typing, an echo of the model never touches the text being typed.
    label_->setText(SliderMath::formatted(value_.get(), decimals_, showSign_));
}

void ValueField::startEditing() {
    if (editing_) return;
    editing_ = true;
    value_.begin();
    // Kept so that commit() can tell an untouched entry from a typed one.
    openedWith_ = SliderMath::editText(value_.get(), decimals_);
    edit_->setText(openedWith_);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(edit_);
    edit_->setFocus(Qt::MouseFocusReason);
    edit_->selectAll();
}

// Text that does not parse is dropped and the old value comes back. With a range of 0 to 100 and a
// step of 5, "12" writes 10 and "150" writes 100.
void ValueField::commit() {
    if (!editing_) return;
    // An entry closed as it opened writes nothing: a value outside the range
    // stays as the recipe holds it.
    if (!value_.stale() && edit_->text() != openedWith_)
        if (const auto typed = SliderMath::parseTyped(edit_->text())) value_.set(SliderMath::snap(*typed, range_));
    close();
}

void ValueField::cancel() {
    if (editing_) close();
}

void ValueField::close() {
    // Cleared first because hiding the focused edit sends FocusOut, which calls commit(); by then
    // it returns at once, so a cancelled entry is not written.
    editing_ = false;
    value_.end();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(label_);
    refresh();
}

void ValueField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) startEditing();
}

bool ValueField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        // Qt asks with ShortcutOverride before it runs a shortcut. Accepting that makes Escape
        // arrive as an ordinary KeyPress, and only then is the entry cancelled.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                // Taken here, so the window's Escape (leave a mode) never sees it.
                event->accept();
                if (event->type() == QEvent::KeyPress) cancel();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Clicking elsewhere keeps the entry, as Return does. The event still goes on to the
            // line edit, which needs it to update its own focus state.
            commit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qf::ui

/*
 * Keeps a text draft beside the host's keyword list and converts between the two. Lists come in
 * through setList() or reset(), and typed text goes out through commit(), which Return, Enter, a
 * lost focus or a direct call can start. Two memories serve different questions: filled_ is the
 * text last put in the field, so hasDraft() can spot typing, and list_ is what a commit is
 * compared with.
 */
#include "ui/meta/KeywordEditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "core/Localization.h"
#include "model/meta/MetaStore.h"
#include "recipe/PhotoMeta.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
QString joined(const QStringList& list) { return list.join(QStringLiteral(", ")); }
}  // namespace

KeywordEditor::KeywordEditor(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    auto* title = new QLabel(qfTr("Từ khóa"), this);
    title->setFont(theme::font(10, QFont::Medium));
    theme::setTextColor(title, theme::secondaryText());
    auto* hint = new QLabel(qfTr("cách nhau bằng dấu phẩy, Return để lưu"), this);
    hint->setFont(theme::font(9));
    theme::setTextColor(hint, theme::tertiaryText());
    head->addWidget(title);
    head->addWidget(hint);
    head->addStretch(1);
    col->addLayout(head);
    field_ = new QPlainTextEdit(this);
    field_->setFont(theme::font(11));
    field_->setTabChangesFocus(true);
    field_->setToolTip(qfTr("Gõ từ khóa, cách nhau bằng dấu phẩy; bấm Return để lưu. Bấm các từ khóa bên dưới để thêm "
                            "hoặc bỏ."));
    field_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, &KeywordEditor::fitHeight);
    col->addWidget(field_);
    fitHeight();
}

QString KeywordEditor::draft() const { return field_->toPlainText(); }

bool KeywordEditor::hasDraft() const { return draft() != filled_; }

void KeywordEditor::setDraft(const QString& text) {
    // Recorded before the early return: a typed text that already equals the new one must stop
    // counting as a draft. Returning early also leaves the cursor in place.
    filled_ = text;
    if (field_->toPlainText() == text) return;
    field_->setPlainText(text);
    field_->moveCursor(QTextCursor::End);
}

void KeywordEditor::setList(const QStringList& list) {
    list_ = list;
    if (!field_->hasFocus()) setDraft(joined(list));
}

void KeywordEditor::reset(const QStringList& list) {
    list_ = list;
    setDraft(joined(list));
}

void KeywordEditor::setMixed(bool mixed) { field_->setPlaceholderText(mixed ? qfTr("Nhiều giá trị khác nhau") : QString()); }

void KeywordEditor::commit() {
    const QStringList parsed = PhotoMeta::keywordsFrom(draft());
    // Order and letter case count as changes here, but not for `fresh`: from "Sea" to "sea, sun"
    // the whole list is written, while only "sun" is noted as recent.
    if (parsed != list_) {
        QStringList fresh;
        for (const QString& k : parsed) {
            const QString lower = k.toLower();
            if (std::none_of(list_.begin(), list_.end(), [&](const QString& o) { return o.toLower() == lower; }))
                fresh << k;
        }
        MetaStore::shared().noteKeywords(fresh);
        // Set before the signal, so a slot that calls commit() again finds no difference and does
        // not emit twice.
        list_ = parsed;
        emit written(parsed);
    }
    // Done even without a change, so the typed text gives way to its tidy form and hasDraft()
    // turns false.
    setDraft(joined(parsed));
}

bool KeywordEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commit();
                // Swallowed, so the key does not also insert a line break.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Passed on afterwards, as the field must handle its own loss of focus.
            commit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KeywordEditor::fitHeight() {
    // One line growing to four; beyond that it scrolls.
    const QFontMetricsF fm(field_->font());
    // A plain text edit's document gives its height in lines, not pixels, so it can be clamped
    // directly: six lines give 4.
    const int lines = std::clamp(int(field_->document()->size().height()), 1, 4);
    const QMargins m = field_->contentsMargins();
    const int frame = m.top() + m.bottom() + int(std::ceil(2 * field_->document()->documentMargin())) + 2;
    field_->setFixedHeight(int(std::ceil(lines * fm.lineSpacing())) + frame);
}

}  // namespace qf::ui

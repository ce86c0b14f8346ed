/*
 * Builds one labelled text entry from a MetaFieldInfo and passes what is typed on to the host.
 * Both kinds of editor lead to textChanged(), which updates the date warning and the box height
 * before it emits edited(). Text the host sets through setText() takes the same path with filling_
 * raised, so it is displayed but not reported back.
 */
#include "ui/meta/MetaField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

QString mixedPlaceholder() { return qfTr("Nhiều giá trị khác nhau — gõ để thay cho tất cả"); }

MetaField::MetaField(const MetaFieldInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    auto* label = new QLabel(info.label, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(10, QFont::Medium));
    theme::setTextColor(label, theme::secondaryText());
    head->addWidget(label);
    if (info.hint) {
        auto* hint = new QLabel(*info.hint, this);
        hint->setTextFormat(Qt::PlainText);
        hint->setFont(theme::font(9));
        theme::setTextColor(hint, theme::tertiaryText());
        head->addWidget(hint);
    }
    head->addStretch(1);
    col->addLayout(head);
    // The tooltip is composed, not looked up as one text.
    const QString tip = qfTr("Gõ ") + info.label.toLower() + qfTr(" để ghi vào ảnh khi xuất.");
    // Just one of line_ and box_ is created here and the other stays null; the methods below
    // branch on which one exists.
    if (info.lines <= 1) {
        line_ = new QLineEdit(this);
        line_->setFont(theme::font(11));
        line_->setToolTip(tip);
        connect(line_, &QLineEdit::textChanged, this, &MetaField::textChanged);
        col->addWidget(line_);
    } else {
        box_ = new QPlainTextEdit(this);
        box_->setFont(theme::font(11));
        box_->setToolTip(tip);
        box_->setTabChangesFocus(true);
        box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        connect(box_, &QPlainTextEdit::textChanged, this, &MetaField::textChanged);
        col->addWidget(box_);
        fitHeight();
    }
    // Keys are pointers to members, so this picks the date field by identity. For other fields
    // warning_ stays null, hence the null tests before it is used.
    if (info.key == &PhotoMeta::dateCreated) {
        warning_ = new QLabel(qfTr("Chưa đúng dạng ngày: gõ năm-tháng-ngày (2026-10-29), năm-tháng hoặc chỉ năm."), this);
        warning_->setFont(theme::font(9));
        warning_->setWordWrap(true);
        theme::setTextColor(warning_, QColor(255, 149, 0));
        warning_->hide();
        col->addWidget(warning_);
    }
}

QWidget* MetaField::editor() const { return line_ ? static_cast<QWidget*>(line_) : box_; }

QString MetaField::text() const { return line_ ? line_->text() : box_->toPlainText(); }

void MetaField::setText(const QString& text) {
    if (this->text() == text) return;
    // The editor emits its change signal synchronously inside the next call, so textChanged() sees
    // filling_ set and emits nothing. Without the flag, a refresh from the host would come back as
    // a user edit.
    filling_ = true;
    if (line_) line_->setText(text);
    else box_->setPlainText(text);
    filling_ = false;
    if (warning_) warning_->setVisible(!text.isEmpty() && !PhotoMeta::iptcDate(text));
    if (box_) fitHeight();
}

void MetaField::setMixed(bool mixed) {
    mixed_ = mixed;
    const QString placeholder = mixed ? mixedPlaceholder() : QString();
    if (line_) line_->setPlaceholderText(placeholder);
    else box_->setPlaceholderText(placeholder);
}

void MetaField::textChanged() {
    const QString now = text();
    if (warning_) warning_->setVisible(!now.isEmpty() && !PhotoMeta::iptcDate(now));
    if (box_) fitHeight();
    if (!filling_) emit edited(now);
}

void MetaField::fitHeight() {
    // At least the row's lines, growing with the text up to the larger of those and 6.
    const QFontMetricsF fm(box_->font());
    const int wanted = std::max(1, int(box_->document()->size().height()));
    const int lines = std::clamp(wanted, info_.lines, std::max(info_.lines, 6));
    const QMargins m = box_->contentsMargins();
    // The height around the text: widget margins, the document margin above and below, and 2
    // pixels to spare.
    const int frame = m.top() + m.bottom() + int(std::ceil(2 * box_->document()->documentMargin())) + 2;
    box_->setFixedHeight(int(std::ceil(lines * fm.lineSpacing())) + frame);
}

}  // namespace qf::ui

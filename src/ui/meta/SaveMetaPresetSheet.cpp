/*
 * Lets the user pick which filled fields of one photo's record go into a named template. The
 * constructor makes a checkbox for each non-empty field and pairs it with its key in boxes_;
 * keywords have a box of their own. Each tick and each change of the name runs refresh(), which
 * decides whether saving is possible, and accept() relies on that same state before it hands the
 * chosen parts of meta_ to MetaStore.
 */
#include "ui/meta/SaveMetaPresetSheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "model/meta/MetaStore.h"
#include "ui/common/SheetButtons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
QCheckBox* fieldBox(const QString& label, const QString& value, QWidget* parent) {
    // "Label: value" on one line; plain text (the value is the user's).
    auto* box = new QCheckBox(parent);
    // Line breaks become spaces before the text is measured, so "a\nb" reads "a b" and the row
    // stays one line high. Whatever exceeds 380 pixels ends in an ellipsis; only the label is
    // shortened, not the value that is saved.
    const QString flat = QString(value).replace(QLatin1Char('\n'), QLatin1Char(' '));
    box->setText(QFontMetrics(theme::font(11)).elidedText(label + QStringLiteral(": ") + flat, Qt::ElideRight, 380));
    box->setFont(theme::font(11));
    return box;
}
}  // namespace

SaveMetaPresetSheet::SaveMetaPresetSheet(const PhotoMeta& meta, QWidget* parent) : QDialog(parent), meta_(meta) {
    setWindowModality(Qt::WindowModal);
    // The sheet is opened without blocking and frees itself when closed, so a caller that keeps a
    // pointer to it needs one that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qfTr("Lưu mẫu thông tin"));
    setFixedWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(8);
    auto* title = new QLabel(qfTr("Lưu mẫu thông tin"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(qfTr("Tên mẫu (ví dụ: Ban Truyền thông Giáo phận)"));
    name_->setToolTip(qfTr("Lưu lại với cùng tên sẽ cập nhật mẫu cũ."));
    col->addWidget(name_);
    auto* choose = new QLabel(qfTr("Các ô đưa vào mẫu:"), this);
    choose->setFont(theme::font(11));
    theme::setTextColor(choose, theme::secondaryText());
    col->addWidget(choose);

    // Keywords count as content too: a photo with keywords alone must not get the message that it
    // has no information.
    bool anyFilled = !meta.keywords.isEmpty();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (const MetaFieldInfo& info : PhotoMeta::fields()) {
        const QString value = meta.*info.key;
        if (value.isEmpty()) continue;
        anyFilled = true;
        QCheckBox* box = fieldBox(info.label, value, list);
        // Ticked before the signal is connected. The other way round, refresh() would run here and
        // use save_, which is not set until the buttons are made.
        box->setChecked(info.usualInTemplate);
        box->setToolTip(Qt::convertFromPlainText(fill(qfTr("Đánh dấu để mẫu điền ô “%@”."), {info.label})));
        connect(box, &QCheckBox::toggled, this, &SaveMetaPresetSheet::refresh);
        boxes_.emplace_back(info.key, box);
        rows->addWidget(box);
    }
    // This box starts unticked, so keywords enter a template only when asked for. Without keywords
    // there is no box, which is why keywords_ is tested for null wherever it is read.
    if (!meta.keywords.isEmpty()) {
        keywords_ = fieldBox(qfTr("Từ khóa"), meta.keywords.join(QStringLiteral(", ")), list);
        keywords_->setToolTip(qfTr("Đánh dấu để mẫu thêm các từ khóa này."));
        connect(keywords_, &QCheckBox::toggled, this, &SaveMetaPresetSheet::refresh);
        rows->addWidget(keywords_);
    }
    rows->addStretch(1);
    if (!anyFilled) {
        auto* empty = new QLabel(qfTr("Ảnh này chưa có thông tin nào. Hãy điền trước rồi lưu thành mẫu."), this);
        empty->setWordWrap(true);
        empty->setFont(theme::font(11));
        theme::setTextColor(empty, QColor(255, 149, 0));
        col->addWidget(empty);
    }
    auto* scroll = new QScrollArea(this);
    // The list was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar only once the fields are more than 300 points show.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setMaximumHeight(300);
    col->addWidget(scroll);

    const SheetButtons buttons =
        addSheetButtons(this, col, qfTr("Hủy"), qfTr("Đóng mà không lưu mẫu."), qfTr("Lưu mẫu"),
                        qfTr("Lưu các ô đã đánh dấu thành mẫu, dùng lại cho ảnh khác và khi nhập thẻ nhớ."));
    cancel_ = buttons.cancel;
    save_ = buttons.confirm;
    connect(name_, &QLineEdit::textChanged, this, &SaveMetaPresetSheet::refresh);
    fitSheetToScreen(this, buttons.row);
    // Sets the first state of the save button, which is disabled because the name is still empty.
    refresh();
}

// Null for a field that was empty in the record, since no box was made for it.
QCheckBox* SaveMetaPresetSheet::box(PhotoMeta::TextField field) const {
    for (const auto& [f, b] : boxes_)
        if (f == field) return b;
    return nullptr;
}

void SaveMetaPresetSheet::refresh() {
    bool any = keywords_ && keywords_->isChecked();
    for (const auto& [f, b] : boxes_) any = any || b->isChecked();
    // Saving needs at least one ticked box and a name with more than spaces and tabs; a name of
    // two spaces trims to nothing and keeps the button disabled.
    save_->setEnabled(any && !trimSpacesAndTabs(name_->text()).isEmpty());
}

void SaveMetaPresetSheet::accept() {
    // accept() can also be called without the button, so the rule that refresh() worked out is
    // checked again here, and the sheet stays open when it fails.
    if (!save_->isEnabled()) return;
    std::vector<PhotoMeta::TextField> chosen;
    for (const auto& [f, b] : boxes_)
        if (b->isChecked()) chosen.push_back(f);
    // The values come from meta_, limited to the chosen keys, and not from the checkbox texts,
    // which may be shortened.
    MetaStore::shared().savePreset(name_->text(), meta_.keeping(chosen, keywords_ && keywords_->isChecked()));
    QDialog::accept();
}

}  // namespace qf::ui

/*
 * Offers one tick box per settings group and hands the ticked groups to the library. The copy
 * button and Return both end in copy(), which reads the boxes through groups(), so the boxes
 * themselves are the only record of the choice.
 */
#include "ui/library/CopySettingsView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

CopySettingsView::CopySettingsView(LibraryModel& library, std::function<void()> done, QWidget* parent)
    : PopoverFrame(300, parent), library_(library), done_(std::move(done)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    auto* title = new QLabel(qfTr("Chép chỉnh sửa"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    for (SettingsGroup g : allCases<SettingsGroup>()) {
        auto* box = new QCheckBox(label(g), this);
        box->setChecked(usualSettingsGroups().contains(g));
        box->setToolTip(fill(qfTr("Đánh dấu để chép nhóm “%@”; bỏ dấu để giữ nguyên nhóm này ở ảnh được dán."), {label(g)}));
        // The map only points to the boxes; this widget owns them as their parent.
        boxes_[g] = box;
        col->addWidget(box);
    }
    auto* note = new QLabel(qfTr("Cắt khung thường khác nhau giữa các ảnh nên mặc định không chép."), this);
    note->setWordWrap(true);
    note->setFont(theme::font(10));
    theme::setTextColor(note, theme::secondaryText());
    col->addWidget(note);
    auto* row = new QHBoxLayout;
    all_ = new QPushButton(qfTr("Chọn hết"), this);
    all_->setToolTip(qfTr("Bấm để đánh dấu mọi nhóm chỉnh sửa, kể cả cắt khung."));
    // Keeps Return with the copy button rather than this one when it has focus in a dialog.
    all_->setAutoDefault(false);
    copy_ = new QPushButton(qfTr("Chép"), this);
    copy_->setDefault(true);
    copy_->setToolTip(withNativeShortcuts(
        qfTr("Bấm để chép các nhóm đã đánh dấu (Return). Sau đó chọn ảnh khác và bấm Dán (⇧⌘V).")));
    row->addWidget(all_);
    row->addStretch(1);
    row->addWidget(copy_);
    col->addLayout(row);
    connect(all_, &QPushButton::clicked, this, [this] {
        for (auto& [g, box] : boxes_) box->setChecked(true);
    });
    connect(copy_, &QPushButton::clicked, this, &CopySettingsView::copy);
}

SettingsGroups CopySettingsView::groups() const {
    SettingsGroups out;
    for (const auto& [g, box] : boxes_)
        if (box->isChecked()) out.insert(g);
    return out;
}

// The callback comes last, when the settings are copied and the popover is closed, and may be
// empty. With no box ticked, an empty set is still passed on.
void CopySettingsView::copy() {
    library_.copySettings(groups());
    close();
    if (done_) done_();
}

void CopySettingsView::popUp(QWidget* anchor) {
    PopoverFrame::popUp(anchor);
    // Focus is set after the popover is opened, so the keyboard starts on the copy button.
    copy_->setFocus();
}

// Handles Return passed up by a focused child such as a check box, and the keypad's Enter too.
void CopySettingsView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        copy();
        return;
    }
    QWidget::keyPressEvent(event);
}


}  // namespace qf::ui

/*
 * Offers the stored templates as a menu and turns a choice into a signal, leaving the host to
 * apply or save. rebuild() clears and refills the menu from MetaStore, once at construction and
 * again on aboutToShow, so no change to the store has to be tracked. Deletion is the one action
 * carried out here, after confirm_ has agreed.
 */
#include "ui/meta/MetaPresetMenu.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

#include "core/Localization.h"
#include "model/meta/MetaStore.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/common/PlainText.h"

namespace qf::ui {

namespace {
// Doubles ampersands so that Qt shows them instead of making a shortcut: "R&B" becomes "R&&B".
QString menuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
}  // namespace

MetaPresetMenu::MetaPresetMenu(bool canSave, QWidget* parent) : QToolButton(parent), canSave_(canSave) {
    setText(qfTr("Mẫu thông tin"));
    setIcon(symbolIcon(QStringLiteral("doc.text.below.ecg")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(qfTr("Điền cùng lúc các thông tin hay dùng (tác giả, bản quyền, ghi công…) từ một mẫu đã lưu. Từ khóa "
                    "của mẫu được thêm vào, không thay từ khóa cũ."));
    auto* menu = new QMenu(this);
    menu->setToolTipsVisible(true);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &MetaPresetMenu::rebuild);
    // The default question, which setConfirm() can replace. Only a click on the delete button
    // counts as yes; cancelling or closing the box returns false.
    confirm_ = [this](const MetaPreset& preset) {
        QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, window());
        setPlainTexts(box, fill(qfTr("Xóa mẫu “%@”?"), {preset.name}));
        QPushButton* remove = box.addButton(qfTr("Xóa"), QMessageBox::DestructiveRole);
        box.addButton(qfTr("Hủy"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == remove;
    };
    rebuild();
}

void MetaPresetMenu::rebuild() {
    QMenu* m = menu();
    m->clear();
    const QList<MetaPreset>& presets = MetaStore::shared().presets();
    if (presets.isEmpty()) m->addAction(qfTr("Chưa có mẫu nào"))->setEnabled(false);
    for (const MetaPreset& preset : presets) {
        // The lambda holds its own copy of the template, because the store's list may have changed
        // by the time the entry is chosen.
        QAction* a = m->addAction(menuText(preset.name), this, [this, preset] { emit applyRequested(preset); });
        // Qt guesses whether a tooltip is rich text; converting it first makes any markup
        // characters appear literally.
        a->setToolTip(Qt::convertFromPlainText(qfTr("Điền: ") + preset.meta.filledLabels().join(QStringLiteral(", "))));
    }
    if (canSave_) {
        m->addSeparator();
        m->addAction(qfTr("Lưu thông tin hiện tại thành mẫu…"), this, [this] { emit saveRequested(); });
    }
    if (!presets.isEmpty()) {
        QMenu* remove = m->addMenu(qfTr("Xóa mẫu"));
        for (const MetaPreset& preset : presets)
            remove->addAction(menuText(preset.name), this, [this, preset] {
                // An application-wide template has no undo: ask first.
                if (confirm_ && confirm_(preset)) MetaStore::shared().deletePreset(preset);
            });
    }
}

}  // namespace qf::ui

#include "ui/export/ExportMenu.h"

#include <QMenu>

#include "core/Localization.h"
#include "engine/export/RecipeStore.h"
#include "model/editor/EditorModel.h"
#include "model/library/BatchJob.h"
#include "model/library/LibraryExport.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/MenuButton.h"
#include "ui/export/ShareSheet.h"

namespace qf::ui {

ExportMenu::ExportMenu(LibraryModel& library, EditorModel& editor, QWidget* parent)
    : QToolButton(parent), library_(library), editor_(editor) {
    setText(qfTr("Xuất"));
    setIcon(symbolIcon(QStringLiteral("square.and.arrow.up")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(qfTr("Xuất ảnh: ảnh đang mở, nhiều ảnh theo công thức (nhiều cỡ, logo, đặt tên tự động), hoặc bảng "
                    "xem thử PDF"));
    auto* menu = new QMenu(this);
    single_ = menu->addAction(qfTr("Xuất ảnh đang mở…"), this, [this] { emit singleRequested(); });
    recipes_ = menu->addAction(QString(), this, [this] {
        if (openRecipes_) openRecipes_();
    });
    recipes_->setVisible(false);
    quick_ = menu->addAction(QString(), this, [this] { library_.batchExportPanel(); });
    share_ = menu->addAction(symbolIcon(QStringLiteral("qrcode")), qfTr("Chia sẻ qua Wi-Fi bằng mã QR…"), this,
                             &ExportMenu::startShare);
    menu->addSeparator();
    proof_ = menu->addAction(qfTr("Bảng xem thử PDF…"), this,
                             [this] { library_.contactSheetPanel(proofSheetLogo(RecipeStore::load())); });
    setPopupMenu(this, menu);
    // The counts in the titles need the whole filtered list: they are worked
    // out when the menu opens, not on every keystroke or click in the grid.
    connect(menu, &QMenu::aboutToShow, this, &ExportMenu::refresh);
    for (auto signal : {&LibraryModel::itemsChanged, &LibraryModel::jobChanged})
        connect(&library_, signal, this, &ExportMenu::refreshStates);
    for (auto signal : {&EditorModel::sourceChanged, &EditorModel::isExportingChanged})
        connect(&editor_, signal, this, &ExportMenu::refreshStates);
    refresh();
}

void ExportMenu::setRecipeSheetOpener(std::function<void()> open) {
    openRecipes_ = std::move(open);
    refresh();
}

void ExportMenu::refresh() {
    refreshStates();
    const LibraryShown shown = library_.shown();
    const qsizetype targets = exportTargets(shown).size();
    // The quick export writes only the selected photos the filters show, so
    // that is the number it names.
    const qsizetype selected = selectedVisible(shown).size();
    // The recipe sheet opens with nothing to export too: its recipes can be
    // kept and its PDF proof sheet covers every visible photo; its own export
    // button is the one that waits for photos.
    recipes_->setText(qfTr("Xuất %n ảnh theo công thức (lưu trữ, Facebook, Zalo…)…", nullptr, int(targets)));
    quick_->setText(qfTr("Xuất nhanh %n ảnh đang chọn…", nullptr, int(selected)));
    quick_->setEnabled(selected > 0);
}

void ExportMenu::refreshStates() {
    const auto& job = library_.job();
    const bool jobRunning = job && !job->finished();
    const bool hasPhotos = !library_.items().isEmpty();
    const bool photoOpen = editor_.source() != nullptr;
    setEnabled(!(jobRunning && !photoOpen));
    single_->setEnabled(photoOpen && !editor_.isExporting());
    recipes_->setVisible(bool(openRecipes_));
    share_->setEnabled(hasPhotos && !jobRunning);
    proof_->setEnabled(hasPhotos);
}

void ExportMenu::startShare() {
    // The sheet shows the sentence this share leaves in the status line, not
    // one left over from before.
    editor_.setMessage(QString());
    library_.shareGallery();
    auto* sheet = new ShareSheet(library_, editor_.message(), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

}  // namespace qf::ui

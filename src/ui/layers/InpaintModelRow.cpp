/*
 * Switches between two views of the on-device inpainting model: a download row while it is
 * missing, the AI switch and the delete menu once it is there. installed_ picks the view and is a
 * remembered answer, taken from Inpainter at construction and after a finished install, and set to
 * false by deleteModel(). Download progress, errors and the switch's value live in the shared
 * ModelJobs and Settings, whose signals lead to refresh(). Using the switch or deleting the model
 * also asks the editor for a new render.
 */
#include "ui/layers/InpaintModelRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/Settings.h"
#include "engine/ondevice/Inpainter.h"
#include "model/ondevice/ModelJobs.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/panels/ModelDownloadRow.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

namespace {

const QString kUseAI = QStringLiteral("heal.ai");
// A reference, so binding it reads nothing from the string. A copy made at static initialisation
// could depend on the order in which source files are initialised.
const QString& kModel = ModelJobs::kInpainter;

bool askToDelete(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, qfTr("Xóa mô hình AI xóa vật thể"),
                    qfTr("Xóa mô hình AI xóa vật thể khỏi máy? Muốn dùng lại phải tải lại."), QMessageBox::NoButton,
                    parent);
    QPushButton* remove = box.addButton(qfTr("Xóa"), QMessageBox::DestructiveRole);
    box.addButton(qfTr("Hủy"), QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(box.buttons().last()));
    box.exec();
    // With custom buttons the value of exec() is opaque, so the clicked button itself is compared.
    // Esc counts as the one button with the reject role and gives false.
    return box.clickedButton() == remove;
}

}  // namespace

// Both views are built here whatever the state, so a later install or delete only has to change
// which one is visible.
InpaintModelRow::InpaintModelRow(EditorModel& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), confirm_(askToDelete), installed_(Inpainter::isInstalled()) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(4);

    installedView_ = new QWidget(this);
    auto* line = new QHBoxLayout(installedView_);
    line->setContentsMargins(0, 0, 0, 0);
    useAI_ = panelCheckBox(qfTr("Dùng AI lấp vật thể lớn (LaMa)"),
                           qfTr("Bật: cọ xóa dùng AI LaMa lấp liền mạch vật lớn. Tắt: lấp bằng vùng xung quanh như "
                                "thường."),
                           [this](bool on) { setUseAI(on); }, installedView_);
    line->addWidget(useAI_);
    line->addStretch(1);
    menu_ = new QToolButton(installedView_);
    menu_->setAutoRaise(true);
    menu_->setFocusPolicy(Qt::NoFocus);
    menu_->setIcon(symbolIcon(QStringLiteral("ellipsis.circle")));
    menu_->setPopupMode(QToolButton::InstantPopup);
    menu_->setToolTip(qfTr("Thêm: bấm để xóa mô hình AI xóa vật thể khỏi máy (tải lại được khi cần)."));
    auto* menu = new QMenu(menu_);
    menu->addAction(qfTr("Xóa mô hình AI xóa vật thể"), this, [this] { deleteModel(); });
    menu_->setMenu(menu);
    line->addWidget(menu_);
    col->addWidget(installedView_);

    ModelRowTexts texts{
        fill(qfTr("Tải AI xóa vật thể lớn (%@, một lần)"),
             {QString::number(ModelDownloadRow::megabytes(Inpainter::totalSize())) + QStringLiteral(" MB")}),
        qfTr("Bấm để tải mô hình LaMa một lần, giúp cọ xóa lấp vật lớn liền mạch. Chạy trên máy."),
        qfTr("Lấp liền mạch cả vật lớn như quạt, chân đèn, người đi ngang. Chạy ngay trên máy, không gửi ảnh đi đâu."),
        qfTr("Đang tải mô hình AI xóa vật thể…"), qfTr("Tải AI xóa vật thể lớn")};
    // Neither callback touches this row. What they start or stop comes back through the ModelJobs
    // signals connected below.
    download_ = new ModelDownloadRow(
        texts, Inpainter::files(), [] { ModelJobs::shared().start(ModelJob::inpainter()); },
        [] { ModelJobs::shared().cancel(kModel); }, this);
    col->addWidget(download_);

    ModelJobs& jobs = ModelJobs::shared();
    connect(&jobs, &ModelJobs::changed, this, [this](const QString& m) {
        if (m == kModel) refresh();
    });
    // A download that ends well: the row shows the switch. The editor itself
    // drops the kept fills and renders again (also when this row is gone by
    // then, closed mid-download).
    connect(&jobs, &ModelJobs::finished, this, [this](const QString& m, ModelJobs::Outcome outcome) {
        // ModelJobs is shared, so news of other models arrives here too. For any other outcome the
        // remembered state stays as it is.
        if (m != kModel || outcome != ModelJobs::Outcome::installed) return;
        // Inpainter is asked again instead of the flag being set to true, so the view follows what
        // it reports.
        installed_ = Inpainter::isInstalled();
        refresh();
    });
    // Another tab's row switched it.
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key == kUseAI) refresh();
    });
    refresh();
}

// Takes installed_ as given and does not ask Inpainter, so a caller that changes the state has to
// set the flag first.
void InpaintModelRow::refresh() {
    const ModelJobs& jobs = ModelJobs::shared();
    installedView_->setVisible(installed_);
    download_->setVisible(!installed_);
    download_->showState(jobs.progress(kModel), jobs.error(kModel));
    useAI_->setChecked(Settings::shared().boolValue(kUseAI, true));
}

void InpaintModelRow::setUseAI(bool on) {
    // Nothing to clear or render when the stored value is already this one. The fallback of true,
    // used when the key was never set, has to match the one in refresh(), or the box and this test
    // would disagree.
    if (Settings::shared().boolValue(kUseAI, true) == on) return;
    // The setting is written and the kept fills are dropped before the render is requested, so the
    // render finds the new choice and no fill made under the old one.
    Settings::shared().setBool(kUseAI, on);
    Inpainter::shared().clearCache();
    editor_.requestRender();
}

// Leaves the "heal.ai" setting alone, so after another download the switch returns as the user
// left it.
void InpaintModelRow::deleteModel() {
    // Deleting cannot be undone and the file may not be fetchable again.
    if (!confirm_(this)) return;
    Inpainter::remove();
    installed_ = false;
    editor_.requestRender();
    refresh();
}

}  // namespace qf::ui

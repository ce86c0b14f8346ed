#include "ui/presets/PresetImportButton.h"

#include <QFileDialog>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

PresetImportButton::PresetImportButton(EditorModel& editor, QWidget* parent)
    : QToolButton(parent), editor_(editor), chooser_(&PresetImportButton::choosePresetFiles) {
    setText(qfTr("Thêm…"));
    setIcon(symbolIcon(QStringLiteral("plus")));
    setIconSize(QSize(12, 12));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFont(theme::font(11));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(qfTr("Nhập preset Lightroom (.xmp, .lrtemplate) hoặc cả thư mục preset. Khi áp, máy giữ màu của preset "
                    "và tự cân sáng tối, cân bằng trắng cho từng ảnh."));
    connect(this, &QToolButton::clicked, this, &PresetImportButton::choose);
}

QStringList PresetImportButton::choosePresetFiles(QWidget* parent) {
    QFileDialog dialog(parent);
    // Qt's own dialog: it lets files and folders be picked in one go.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, qfTr("Thêm"));
    dialog.setWindowTitle(qfTr("Bấm đúp để mở thư mục. Chọn tệp preset (.xmp, .lrtemplate) hoặc cả thư mục chứa preset, "
                               "rồi bấm Thêm."));
    // The extensions in any letter case.
    dialog.setNameFilter(QStringLiteral("Preset (*.xmp *.XMP *.Xmp *.lrtemplate *.LRTEMPLATE *.Lrtemplate)"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void PresetImportButton::choose() {
    const QStringList chosen = chooser_(window());
    if (chosen.isEmpty()) return;
    editor_.setMessage(editor_.importPresets(chosen));
}

}  // namespace qf::ui

#include "ui/presets/PresetImportButton.h"

#include "core/Localization.h"
#include "engine/presets/PresetImport.h"
#include "model/editor/EditorModel.h"
#include "ui/common/FileFolderDialog.h"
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
    FileFolderDialog dialog(parent,
                            qfTr("Bấm đúp để mở thư mục. Chọn tệp preset (.xmp, .lrtemplate) hoặc cả thư mục chứa "
                                 "preset, rồi bấm Thêm."),
                            PresetImport::extensions(), true, qfTr("Thêm"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosen();
}

void PresetImportButton::choose() {
    const QStringList chosen = chooser_(window());
    if (chosen.isEmpty()) return;
    editor_.setMessage(editor_.importPresets(chosen));
}

}  // namespace qf::ui

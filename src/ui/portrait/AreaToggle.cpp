/*
 * Ties one checkable button to one portrait area and keeps its check mark equal to what the editor
 * shows. A click only writes the editor's value; refresh() then reads it back, so the editor alone
 * decides the state.
 */
#include "ui/portrait/AreaToggle.h"

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

AreaToggle::AreaToggle(EditorModel& editor, PortraitArea area, QWidget* parent)
    : QToolButton(parent), editor_(editor), area_(area) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFont(theme::font(11));
    setIconSize(QSize(14, 14));
    setIcon(symbolIcon(QStringLiteral("eye.square")));
    setText(qfTr("Hiện vùng"));
    setToolTip(fill(qfTr("Tô màu lên ảnh vùng máy đang chỉnh (%@), để kiểm tra đã chọn đúng chưa. Bấm lần nữa để tắt "
                         "(phím O)."),
                    {PortraitAreas::label(area)}));
    // Listens to clicked, which setChecked() does not emit, so refresh() can move the check mark
    // without writing to the editor again.
    connect(this, &QToolButton::clicked, this, [this](bool on) {
        editor_.setPortraitShow(on ? std::optional<PortraitArea>(area_) : std::nullopt);
        refresh();
    });
    connect(&editor_, &EditorModel::portraitShowChanged, this, &AreaToggle::refresh);
    refresh();
}

void AreaToggle::refresh() { setChecked(editor_.portraitShow() == area_); }

}  // namespace qf::ui

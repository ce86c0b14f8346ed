#pragma once
// The quick export settings of the open photo, as a popover under the
// toolbar's export menu: format, JPEG quality, an optional long-edge limit,
// then "Chọn nơi lưu…". Every control writes the tab's export options at
// once; the popover keeps nothing.
#include <functional>

#include "ui/common/PopoverFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class ExportPopover : public PopoverFrame {
    Q_OBJECT
public:
    ExportPopover(EditorModel& editor, std::function<void()> onExport, QWidget* parent = nullptr);
    // Opens under `anchor`, its left edge lined up with it.
    void popUp(QWidget* anchor);

    QComboBox* formatPicker() const { return format_; }
    QSlider* qualitySlider() const { return quality_; }
    QLabel* qualityText() const { return qualityText_; }
    QCheckBox* limitSwitch() const { return limit_; }
    QComboBox* longEdgePicker() const { return longEdge_; }
    QPushButton* saveButton() const { return save_; }
    QWidget* qualityRow() const { return qualityRow_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    EditorModel& editor_;
    std::function<void()> onExport_;
    QComboBox* format_;
    QWidget* qualityRow_;
    QSlider* quality_;
    QLabel* qualityText_;
    QCheckBox* limit_;
    QComboBox* longEdge_;
    QPushButton* save_;
};

}  // namespace qf::ui

#pragma once
// "Cọ sửa vùng": arms the area brush of one stroke list (skin, hair or one
// garment), with buttons that take back the last stroke or all of them, and
// while armed the add/remove choice and the brush size. The painting itself
// happens on the photo; the row only reads and writes the editor.
#include <QWidget>

#include "model/editor/PortraitTools.h"

class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class SegmentedPicker;
class SliderTrack;

class MaskBrushRow : public QWidget {
    Q_OBJECT
public:
    MaskBrushRow(EditorModel& editor, PortraitBrushTarget target, QWidget* parent = nullptr);

    bool armed() const;
    int count() const;
    QToolButton* armButton() const { return arm_; }
    QToolButton* undoButton() const { return undo_; }
    QToolButton* clearButton() const { return clear_; }
    QWidget* secondLine() const { return second_; }
    SegmentedPicker* modePicker() const { return mode_; }
    SliderTrack* sizeSlider() const { return size_; }

private:
    void refresh();

    EditorModel& editor_;
    PortraitBrushTarget target_;
    QToolButton* arm_;
    QToolButton* undo_;
    QToolButton* clear_;
    QWidget* second_;
    SegmentedPicker* mode_;
    SliderTrack* size_;
};

}  // namespace qf::ui

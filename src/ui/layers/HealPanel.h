#pragma once
// The remove brush: its switch (heal mode), stroke-by-stroke undo and redo,
// "Xóa hết", the shared brush size, a note that says what the brush does or
// how many areas were removed, and the row of the inpainting model. Painting
// happens on the canvas while heal mode is on.
#include "ui/panels/EditorPanel.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class AdjustSlider;
class InpaintModelRow;
class StrokeSteps;

class HealPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit HealPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QToolButton* modeButton() const { return mode_; }
    QPushButton* clearButton() const { return clear_; }
    AdjustSlider* sizeSlider() const { return size_; }
    QLabel* note() const { return note_; }
    StrokeSteps* strokeSteps() const { return steps_; }
    InpaintModelRow* modelRow() const { return modelRow_; }

private:
    QToolButton* mode_;
    StrokeSteps* steps_ = nullptr;
    QPushButton* clear_;
    AdjustSlider* size_;
    QLabel* note_;
    InpaintModelRow* modelRow_ = nullptr;
};

}  // namespace qf::ui

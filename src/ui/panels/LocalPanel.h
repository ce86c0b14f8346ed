#pragma once
// People and background adjusted apart: a switch (the setting
// "local.target": 0 people, otherwise background) chooses which part of the
// recipe five sliders edit; a toggle shows the detected people area.
#include "ui/panels/EditorPanel.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class AdjustSlider;
class SegmentedPicker;

class LocalPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit LocalPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    static int storedTarget();
    SegmentedPicker* picker() const { return picker_; }
    QToolButton* maskToggle() const { return maskToggle_; }
    const QList<AdjustSlider*>& sliders() const { return sliders_; }

private:
    void rebuild();

    int target_;
    SegmentedPicker* picker_;
    QLabel* explanation_;
    QVBoxLayout* sliderBox_;
    QList<AdjustSlider*> sliders_;
    QToolButton* maskToggle_;
};

}  // namespace qf::ui

#pragma once
// The colour mixer: a mode picker (hue, saturation, luminance; the setting
// "mixer.mode", shared by every tab) over eight band sliders bound to that
// mode's list of the recipe, each with the band's track for the mode.
#include "ui/controls/Tracks.h"
#include "ui/panels/EditorPanel.h"

class QVBoxLayout;

namespace qf::ui {

class AdjustSlider;
class SegmentedPicker;

class MixerPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit MixerPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    static MixerMode storedMode();
    MixerMode mode() const { return mode_; }
    SegmentedPicker* picker() const { return picker_; }
    const QList<AdjustSlider*>& sliders() const { return sliders_; }

private:
    void rebuild();

    MixerMode mode_;
    SegmentedPicker* picker_;
    QVBoxLayout* sliderBox_;
    QList<AdjustSlider*> sliders_;
};

}  // namespace qf::ui

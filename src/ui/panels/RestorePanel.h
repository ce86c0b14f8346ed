#pragma once
// Old-print restoration of the open photo: the automatic suggestion measured
// on the photo as cropped, straightened and healed, then colour recovery,
// stain removal, contrast and the print's kind, and the cleaning group
// (scratches and dust with their mark size and detail protection, grain,
// sharpening, face clarity). Every control writes one field of the recipe's
// restoration settings.
#include "ui/panels/EditorPanel.h"

class QCheckBox;

namespace qf::ui {

class AdjustSlider;
class AutoEstimateRow;
class SegmentedPicker;

class RestorePanel : public EditorPanel {
    Q_OBJECT
public:
    explicit RestorePanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    AutoEstimateRow* autoRow() const { return auto_; }
    // In screen order: colour, yellow, contrast, scratches, mark size, grain, sharpen, faces.
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    SegmentedPicker* tonePicker() const { return tone_; }
    QCheckBox* protectBox() const { return protect_; }

private:
    void autoRestore();

    AutoEstimateRow* auto_;
    QList<AdjustSlider*> sliders_;
    SegmentedPicker* tone_;
    QCheckBox* protect_;
};

}  // namespace qf::ui

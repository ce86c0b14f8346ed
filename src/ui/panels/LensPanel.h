#pragma once
// Lens corrections of the open photo: the automatic measurement of lateral
// chromatic aberration and purple and green fringing, the RAW lens profile
// switch (or why there is none), manual distortion and vignetting, the two
// chromatic aberration sliders and the two fringe amounts with their hue
// bands. Every control writes one field of the recipe's lens settings.
#include "ui/panels/EditorPanel.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace qf::ui {

class AdjustSlider;
class AutoEstimateRow;
class HueRangeBar;

class LensPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit LensPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    AutoEstimateRow* autoRow() const { return auto_; }
    QCheckBox* profileBox() const { return profile_; }
    QLabel* profileStatus() const { return status_; }
    QLabel* profileStatusIcon() const { return statusIcon_; }
    QLabel* profileSentence() const { return sentence_; }
    // In screen order: distortion, vignetting, its reach, red/cyan, blue/yellow, purple, green.
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    HueRangeBar* purpleBand() const { return purpleBand_; }
    HueRangeBar* greenBand() const { return greenBand_; }

private:
    void autoLens();

    AutoEstimateRow* auto_;
    QCheckBox* profile_;
    QWidget* statusRow_;
    QLabel* statusIcon_;
    QLabel* status_;
    QLabel* sentence_;
    QList<AdjustSlider*> sliders_;
    HueRangeBar* purpleBand_;
    HueRangeBar* greenBand_;
};

}  // namespace qf::ui

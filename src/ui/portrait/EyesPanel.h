#pragma once
// "Mắt, môi & răng": eye, brow, lash, glasses, teeth and lip sliders with
// the eye and lip colour changes, the two area overlay toggles, and below
// them the open-eyes section, which shows the faces this panel loads.
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

class FaceThumbFeed;
class OpenEyesSection;

class EyesPanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit EyesPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;
    FaceThumbFeed* feed() const { return feed_; }
    OpenEyesSection* openEyes() const { return openEyes_; }

private:
    AdjustSlider* balance_;
    AdjustSlider* eyeHue_;
    AdjustSlider* eyeLightness_;
    AdjustSlider* lipHue_;
    AdjustSlider* lipLightness_;
    FaceThumbFeed* feed_ = nullptr;
    OpenEyesSection* openEyes_ = nullptr;
};

}  // namespace qf::ui

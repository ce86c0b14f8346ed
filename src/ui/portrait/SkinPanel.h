#pragma once
// "Da": the one-click portrait, every skin slider (the skin evening and the
// blemish fix live outside the portrait settings), two switches, the skin
// area's overlay toggle and its correction brush.
#include "ui/portrait/PortraitPanel.h"

class QPushButton;

namespace qf::ui {

class MaskBrushRow;

class SkinPanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit SkinPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;
    QPushButton* autoButton() const { return auto_; }
    QCheckBox* keepNaturalBox() const { return keepNatural_; }
    QCheckBox* bodySkinBox() const { return bodySkin_; }
    MaskBrushRow* brushRow() const { return brush_; }

private:
    QPushButton* auto_;
    AdjustSlider* pores_;
    QCheckBox* keepNatural_;
    QCheckBox* bodySkin_;
    MaskBrushRow* brush_;
};

}  // namespace qf::ui

#pragma once
// "Tóc": grey cover, black hair, shine and recolouring, with the hair
// area's overlay toggle, its correction brush and a note on how hair is found.
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

class MaskBrushRow;

class HairPanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit HairPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;
    MaskBrushRow* brushRow() const { return brush_; }
    QLabel* note() const { return note_; }

private:
    AdjustSlider* hue_;
    AdjustSlider* lightness_;
    MaskBrushRow* brush_;
    QLabel* note_;
};

}  // namespace qf::ui

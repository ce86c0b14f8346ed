#pragma once
// Colour grading: three wheels for shadows, midtones and highlights (84
// points), the whole-image wheel (100 points), and the blending and balance
// sliders, all bound to the recipe.
#include "ui/panels/EditorPanel.h"

namespace qf::ui {

class AdjustSlider;
class ColorWheel;

class GradingPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit GradingPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;
    const QList<ColorWheel*>& wheels() const { return wheels_; }
    const QList<AdjustSlider*>& sliders() const { return sliders_; }

private:
    QList<ColorWheel*> wheels_;
    QList<AdjustSlider*> sliders_;
};

}  // namespace qf::ui

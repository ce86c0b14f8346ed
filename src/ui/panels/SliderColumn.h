#pragma once
// A section made only of sliders (light, presence, detail, effects): one
// AdjustSlider per row, each bound to its field of the recipe.
#include <functional>
#include <vector>

#include "recipe/Adjustments.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/EditorPanel.h"

namespace qf::ui {

struct SliderRow {
    SliderSpec spec;
    std::function<double&(Adjustments&)> field;  // the field the slider edits
};

class SliderColumn : public EditorPanel {
    Q_OBJECT
public:
    SliderColumn(const PanelContext& context, const std::vector<SliderRow>& rows, QWidget* parent = nullptr);
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    void refresh() override;

    static std::vector<SliderRow> light();
    static std::vector<SliderRow> presence();
    static std::vector<SliderRow> detail();
    static std::vector<SliderRow> effects();

private:
    QList<AdjustSlider*> sliders_;
};

}  // namespace qf::ui

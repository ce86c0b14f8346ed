#pragma once
// White balance: the eyedropper, a menu of light sources (RAW) or of as-shot
// and automatic balance (other photos), and the temperature and tint
// sliders — in kelvin and tint for a RAW photo, relative shifts otherwise.
// The RAW sliders read the as-shot values of the photo open at the moment
// they are used; the sliders are rebuilt whenever another photo opens.
#include <QString>

#include <optional>
#include <vector>

#include "ui/panels/EditorPanel.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qf {
struct Adjustments;
}

namespace qf::ui {

class AdjustSlider;

class WhiteBalancePanel : public EditorPanel {
    Q_OBJECT
public:
    struct RawPreset {
        QString name;
        std::optional<double> kelvin;
        std::optional<double> tint;
    };
    static const std::vector<RawPreset>& rawPresets();
    // The preset menu's label for the recipe.
    static QString presetName(bool isRAW, const Adjustments& recipe);

    explicit WhiteBalancePanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QToolButton* eyedropper() const { return eyedropper_; }
    QToolButton* presetMenu() const { return presetMenu_; }
    const QList<AdjustSlider*>& sliders() const { return sliders_; }

private:
    void rebuild();
    bool isRAW() const;

    QToolButton* eyedropper_;
    QToolButton* presetMenu_;
    QLabel* hint_;
    QVBoxLayout* sliderBox_;
    QList<AdjustSlider*> sliders_;
    const void* builtFor_ = nullptr;
    bool builtRAW_ = false;
};

}  // namespace qf::ui

#pragma once
// One garment of the clothes panel: its swatch, number, eyedropper and
// remove button, the six liturgical colours, its colour and area sliders,
// the keep-pattern switch and its correction brush. The card finds its
// garment in the recipe by id at every read and write.
#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>

#include "recipe/Portrait.h"
#include "ui/portrait/PortraitPanel.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AdjustSlider;
class MaskBrushRow;

class GarmentCard : public CardBox {
    Q_OBJECT
public:
    GarmentCard(EditorModel& editor, const QUuid& garment, QWidget* parent = nullptr);
    // Reads the garment again; `position` counts from 0.
    void refresh(int position);

    QUuid garment() const { return garment_; }
    QLabel* title() const { return title_; }
    QToolButton* eyedropper() const { return eyedropper_; }
    QToolButton* removeButton() const { return remove_; }
    const QList<QToolButton*>& presets() const { return presets_; }
    // The hue, then "Mức đổi", "Độ tươi màu", "Sáng/tối", "Độ lan", "Nới vùng", "Mềm viền".
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    QCheckBox* keepPatternBox() const { return keepPattern_; }
    MaskBrushRow* brushRow() const { return brush_; }
    // The header swatch as last drawn (its alpha is the faint 20 % or opaque).
    QColor swatchColour() const { return swatch_; }
    // The eyedropper is armed for this garment (its icon in the accent colour).
    bool eyedropperArmed() const { return eyedropperArmed_; }

    // The header swatch of a garment's hue and saturation.
    static QColor swatchColour(double hue, double saturation);
    // The circle of a liturgical colour.
    static QColor presetColour(const LiturgicalColour& row);

private:
    void change(const std::function<void(ClothesRecolor&)>& edit);

    EditorModel& editor_;
    QUuid garment_;
    QColor swatch_;
    bool eyedropperArmed_ = false;
    QLabel* swatchLabel_;
    QLabel* title_;
    QToolButton* eyedropper_;
    QToolButton* remove_;
    QList<QToolButton*> presets_;
    QList<AdjustSlider*> sliders_;
    QCheckBox* keepPattern_;
    MaskBrushRow* brush_;
};

}  // namespace qf::ui

#pragma once
// Crop and straighten: crop mode and the crop ratio, the straighten slider,
// automatic levelling and the levelling line, quarter turns and the mirror,
// and the two perspective sliders. The crop rectangle and the line are drawn
// on the canvas by the overlays while the modes switched here are on.
#include "ui/panels/EditorPanel.h"

class QPushButton;
class QToolButton;

namespace qf::ui {

class AdjustSlider;

class GeometryPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit GeometryPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QPushButton* cropButton() const { return crop_; }
    QToolButton* ratioMenu() const { return ratio_; }
    QToolButton* orientation() const { return orientation_; }
    QPushButton* lineToggle() const { return line_; }
    QList<QPushButton*> turnButtons() const { return turns_; }
    const QList<AdjustSlider*>& sliders() const { return sliders_; }

private:
    QPushButton* crop_;
    QToolButton* ratio_;
    QToolButton* orientation_;
    QPushButton* auto_;
    QPushButton* line_;
    QList<QPushButton*> turns_;
    QList<AdjustSlider*> sliders_;
};

}  // namespace qf::ui

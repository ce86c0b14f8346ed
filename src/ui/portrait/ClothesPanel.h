#pragma once
// "Quần áo": click a garment on the photo to recolour the whole piece of
// cloth; one card per garment, in the order they were added, and the
// clothes area's overlay toggle once there is a garment.
#include <QList>

#include "ui/portrait/PortraitPanel.h"

class QPushButton;

namespace qf::ui {

class AreaToggle;
class GarmentCard;

class ClothesPanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit ClothesPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;
    QPushButton* pickButton() const { return pick_; }
    AreaToggle* areaToggle() const { return toggle_; }
    const QList<GarmentCard*>& cards() const { return cards_; }

private:
    QPushButton* pick_;
    AreaToggle* toggle_;
    QVBoxLayout* cardColumn_;
    QList<GarmentCard*> cards_;
};

}  // namespace qf::ui

#pragma once
// "Người được chỉnh": one chip per face of the open photo; tapping faces
// limits the portrait edits to them (none chosen: everyone), with the count
// chosen, a button back to everyone and the chosen people's area overlay.
#include "ui/portrait/PortraitPanel.h"

class QPushButton;

namespace qf::ui {

class AreaToggle;
class FaceChips;
class FaceThumbFeed;

class PeoplePanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit PeoplePanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    FaceChips* chips() const { return chips_; }
    FaceThumbFeed* feed() const { return feed_; }
    QLabel* emptyText() const { return empty_; }
    QLabel* status() const { return status_; }
    QPushButton* everyoneButton() const { return everyone_; }
    AreaToggle* areaToggle() const { return toggle_; }

private:
    FaceThumbFeed* feed_;
    QLabel* empty_;
    FaceChips* chips_;
    QWidget* statusRow_;
    QLabel* status_;
    QPushButton* everyone_;
    AreaToggle* toggle_;
    int shownGeneration_ = -1;
};

}  // namespace qf::ui

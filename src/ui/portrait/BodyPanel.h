#pragma once
// "Dáng người": body reshaping (belly, waist, shoulders, arms, legs, the
// whole figure), the shared protect-background switch and a note on how
// the body is found.
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

class BodyPanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit BodyPanel(const PanelContext& context, QWidget* parent = nullptr);
    QLabel* note() const { return note_; }

private:
    QLabel* note_;
};

}  // namespace qf::ui

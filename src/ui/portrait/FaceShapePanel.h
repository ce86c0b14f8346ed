#pragma once
// "Khuôn mặt": face reshaping (slimmer face, chin, forehead, nose width and
// length, mouth width, eye distance) and the protect-background switch it
// shares with the body panel.
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

class FaceShapePanel : public PortraitPanel {
    Q_OBJECT
public:
    explicit FaceShapePanel(const PanelContext& context, QWidget* parent = nullptr);
};

}  // namespace qf::ui

#pragma once
// "Hiện vùng": a checkable button that shows one portrait area's coloured
// overlay on the photo. It is on exactly while the editor shows that area,
// so turning one on turns every other area's toggle off.
#include <QToolButton>

#include "engine/portrait/PortraitArea.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AreaToggle : public QToolButton {
    Q_OBJECT
public:
    AreaToggle(EditorModel& editor, PortraitArea area, QWidget* parent = nullptr);
    PortraitArea area() const { return area_; }

private:
    void refresh();

    EditorModel& editor_;
    PortraitArea area_;
};

}  // namespace qf::ui

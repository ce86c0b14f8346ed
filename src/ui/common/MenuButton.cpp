#include "ui/common/MenuButton.h"

#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace qf::ui {

void setPopupMenu(QToolButton* button, QMenu* menu) {
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        if (button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
    });
}

}  // namespace qf::ui

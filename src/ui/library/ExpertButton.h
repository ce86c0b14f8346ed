#pragma once
// The toolbar's "Chỉnh hàng loạt": opens the expert batch form in a popover
// under itself; disabled while a library batch runs. The form closes itself
// when started or cancelled, and a click elsewhere closes it without
// starting anything. Main thread only.
#include <QPointer>
#include <QToolButton>

#include "ui/library/ExpertSheet.h"

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ExpertButton : public QToolButton {
    Q_OBJECT
public:
    explicit ExpertButton(LibraryModel& library, QWidget* parent = nullptr);
    // The open form, or null.
    ExpertSheet* sheet() const { return sheet_ && sheet_->isVisible() ? sheet_.data() : nullptr; }
    void openSheet();

private:
    void refresh();

    LibraryModel& library_;
    QPointer<ExpertSheet> sheet_;
};

}  // namespace qf::ui

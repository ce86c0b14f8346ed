#pragma once
// The copy-settings popover under the library bar's copy button: one box per
// group of the recipe (all but geometry ticked each time it opens), "Chọn
// hết", and "Chép" (also Return), which copies the ticked groups of the open
// photo's recipe and closes. Clicking elsewhere closes it without copying.
#include "ui/common/PopoverFrame.h"

#include <functional>
#include <map>

#include "recipe/SettingsGroup.h"

class QCheckBox;
class QPushButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class CopySettingsView : public PopoverFrame {
    Q_OBJECT
public:
    // `done` runs after copying (the popover closes itself first).
    CopySettingsView(LibraryModel& library, std::function<void()> done, QWidget* parent = nullptr);
    // Opens under `anchor` as a popup.
    void popUp(QWidget* anchor);

    QCheckBox* box(SettingsGroup group) const { return boxes_.at(group); }
    QPushButton* selectAllButton() const { return all_; }
    QPushButton* copyButton() const { return copy_; }
    SettingsGroups groups() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copy();

    LibraryModel& library_;
    std::function<void()> done_;
    std::map<SettingsGroup, QCheckBox*> boxes_;
    QPushButton* all_;
    QPushButton* copy_;
};

}  // namespace qf::ui

#pragma once
// The strip across the top of the library grid (48 points): the folder's
// name and the counts of shown, edited and selected photos; then the
// paired-JPEG switch (only with RAW+JPEG pairs), the culling results picker
// (only once culling results exist), the automatic-fix menu (a selection and
// no running batch: a built-in style for all, matching to the open photo, or
// a saved preset through its match sheet), copy (a photo open) and paste (a
// clipboard and a selection). Every control reads and writes the tab's
// models; the bar keeps no copy of their state.
#include <QPointer>
#include <QWidget>

#include <QList>

#include <optional>

#include "engine/presets/UserPreset.h"
#include "ui/library/CopySettingsView.h"
#include "ui/presets/PresetMatchSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QAction;
class QMenu;
class QToolButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ElidedLabel;
class LibraryListModel;

class LibraryBar : public QWidget {
    Q_OBJECT
public:
    // The shown count is the list model's row count.
    explicit LibraryBar(LibraryListModel& list, QWidget* parent = nullptr);

    ElidedLabel* folderLabel() const { return folder_; }
    ElidedLabel* countsLabel() const { return counts_; }
    QCheckBox* pairsBox() const { return pairs_; }
    QWidget* cullPicker() const { return cullRow_; }
    QComboBox* cullCombo() const { return cull_; }
    QToolButton* autoFixButton() const { return autoFix_; }
    QMenu* autoFixMenu() const { return autoFixMenu_; }
    QToolButton* copyButton() const { return copy_; }
    QToolButton* pasteButton() const { return paste_; }
    // The open copy popover, or null.
    CopySettingsView* copyPopover() const { return popover_; }
    void openCopyPopover();
    // The preset section's submenus, one per category.
    QList<QMenu*> presetMenus() const { return presetMenus_; }
    // The open match sheet of a preset item, or null; the preset it matches.
    PresetMatchSheet* matchSheet() const { return matchSheet_; }
    const std::optional<UserPreset>& matching() const { return matching_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshPresets();
    void openMatchSheet(const UserPreset& preset);

    LibraryListModel& list_;
    LibraryModel& library_;
    ElidedLabel *folder_, *counts_;
    QCheckBox* pairs_;
    QWidget* cullRow_;
    QComboBox* cull_;
    QToolButton *autoFix_, *copy_, *paste_;
    QMenu* autoFixMenu_;
    QAction* matchOpen_;
    QPointer<CopySettingsView> popover_;
    QAction* presetSection_;
    QList<QMenu*> presetMenus_;
    std::optional<UserPreset> matching_;
    QPointer<PresetMatchSheet> matchSheet_;
};

}  // namespace qf::ui

#pragma once
// The strip across the top of the library grid (48 points): the folder's
// name and the counts of shown, edited and selected photos; then the
// paired-JPEG switch (only with RAW+JPEG pairs), the culling results picker
// (only once culling results exist), the automatic-fix menu (a selection and
// no running batch), copy (a photo open) and paste (a clipboard and a
// selection). Every control reads and writes the tab's models; the bar keeps
// no copy of their state.
#include <QPointer>
#include <QWidget>

#include "ui/library/CopySettingsView.h"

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

class LibraryListModel;

class LibraryBar : public QWidget {
    Q_OBJECT
public:
    // The shown count is the list model's row count.
    explicit LibraryBar(LibraryListModel& list, QWidget* parent = nullptr);

    QLabel* folderLabel() const { return folder_; }
    QLabel* countsLabel() const { return counts_; }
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    LibraryListModel& list_;
    LibraryModel& library_;
    QLabel *folder_, *counts_;
    QCheckBox* pairs_;
    QWidget* cullRow_;
    QComboBox* cull_;
    QToolButton *autoFix_, *copy_, *paste_;
    QMenu* autoFixMenu_;
    QAction* matchOpen_;
    QPointer<CopySettingsView> popover_;
};

}  // namespace qf::ui

#pragma once
// One group of differing shots in the batch sheet's report: which group and
// how its shots differ from the base, what the run will do or did to it (a
// refit of the preset for the group, or the preset unchanged), faults the
// quality check still found, and once the run is done "Chọn" (the group's
// photos become the library selection) and "Lưu thành preset…" (the group's
// refit look saved as a new preset through a small popover). Its member list
// follows.
//
// The card keeps only the popover's state; the group is a copy the report
// list refreshes. Main thread only.
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include "model/presets/PresetBatchRun.h"
#include "ui/presets/ReportParts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class MemberList;

class GroupCard : public RoundedPanel {
    Q_OBJECT
public:
    GroupCard(LibraryModel& library, PresetBatchRun& run, const PresetBatchRun::Group& group,
              QSet<QString>& expanded, QWidget* parent = nullptr);

    const PresetBatchRun::Group& group() const { return group_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    // Null when the card has no status line or no faults line.
    QLabel* statusLabel() const { return status_; }
    QLabel* faultsLabel() const { return faults_; }
    // Null before the run is done (and, for saving, without a refit look).
    QPushButton* selectButton() const { return select_; }
    QPushButton* saveButton() const { return save_; }
    MemberList* memberList() const { return members_; }

    // The name offered when the popover opens.
    QString proposedName() const;
    // Opens the save popover under its button with the proposed name.
    void openSavePopover();
    // The open popover's name field and button, or null.
    QLineEdit* nameField() const;
    QPushButton* confirmButton() const;
    QWidget* savePopover() const { return popover_; }

signals:
    void membersOpenChanged();

private:
    QString statusText() const;
    void saveAs(const QString& name);

    LibraryModel& library_;
    PresetBatchRun& run_;
    const PresetBatchRun::Group group_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* faults_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* save_ = nullptr;
    MemberList* members_ = nullptr;
    QPointer<QWidget> popover_;
};

}  // namespace qf::ui

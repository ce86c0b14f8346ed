#pragma once
// Snapshots and edit history of the open photo. Above: save the current
// recipe under a name, then per snapshot load (click), compare side by side,
// duplicate, rename in place, update from the current recipe, apply to the
// other visible selected photos, delete. Updating and deleting destroy a
// named version, so both ask first. Below: the newest 60 history steps;
// a click returns to a step, a right click saves it as a snapshot.
//
// View-local state: the name being typed and the snapshot being renamed.
#include <QUuid>

#include <functional>

#include "recipe/EditSnapshot.h"
#include "ui/panels/EditorPanel.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace qf::ui {

class HistoryPanel : public EditorPanel {
    Q_OBJECT
public:
    // Asks a yes/no question with the affirmative button's text; true to go on.
    using Confirm = std::function<bool(QWidget* parent, const QString& text, const QString& yes)>;

    explicit HistoryPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QLineEdit* nameField() const { return name_; }
    QPushButton* saveButton() const { return save_; }
    QWidget* compareBanner() const { return banner_; }
    QLabel* emptySnapshots() const { return emptySnapshots_; }
    // The rows as shown (snapshots in stored order; steps newest first).
    QList<QWidget*> snapshotRows() const;
    QList<QWidget*> stepRows() const;
    // The context menus, built as a right click builds them.
    QMenu* snapshotMenu(const EditSnapshot& snapshot);
    QMenu* stepMenu(int index);
    // Visible selected photos other than the open one: the apply item's targets.
    QStringList otherSelected() const;
    void startRename(const EditSnapshot& snapshot);
    QLineEdit* renameField() const { return renameField_; }

private:
    void rebuild();
    // What the rows show, to tell a change that needs them made again.
    QStringList shownState() const;
    void saveNamed();
    void deleteSnapshot(const EditSnapshot& snapshot);
    void updateSnapshot(const EditSnapshot& snapshot);
    QWidget* snapshotRow(const EditSnapshot& snapshot);
    QWidget* stepRow(int index, const QString& label, int current);

    QLineEdit* name_;
    QPushButton* save_;
    QLabel* emptySnapshots_;
    QWidget* banner_;
    QLabel* bannerText_;
    QVBoxLayout* snapshotBox_;
    QLabel* emptyHistory_;
    QVBoxLayout* stepBox_;
    QUuid renaming_;
    QString renameText_;
    QLineEdit* renameField_ = nullptr;
    bool rebuildQueued_ = false;
    QStringList shownState_;
};

}  // namespace qf::ui

#pragma once
// The inspector's preset panel: the preset applied to the open photo (a card
// that switches it off and on or removes it), the import and save buttons,
// then the presets grouped by their group, searchable from seven presets
// on, and a help line. Preset files and folders dropped on the panel are
// imported. A click on a row applies or removes a preset; context menus
// apply it to the selected photos (through the batch-apply sheet), switch
// adaptive application, move it to another group, delete it, rename a group
// and open or close groups.
//
// The panel keeps only view state: the search text, the collapsed groups,
// the preset whose batch sheet is open and the naming dialog. Everything it
// shows is read again from the models on each change. Main thread only.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include "engine/presets/UserPreset.h"
#include "recipe/AppliedPreset.h"
#include "ui/panels/EditorPanel.h"
#include "ui/presets/PresetMatchSheet.h"

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class PresetImportButton;
class PresetSaveButton;

class PresetPanel : public EditorPanel {
    Q_OBJECT
public:
    // The naming dialog: a preset to move into a new group, or a group to rename.
    struct NewCategory {
        UserPreset preset;
    };
    struct Rename {
        QString group;
    };
    using Naming = std::variant<NewCategory, Rename>;

    explicit PresetPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    // A preset matches an empty search, or one its name or its group contains
    // (letter case ignored, accents not; composed and decomposed letters equal).
    static bool matches(const UserPreset& preset, const QString& search);

    // ---- View state -------------------------------------------------------
    QString search() const { return search_; }
    const QSet<QString>& closed() const { return closed_; }
    const std::optional<UserPreset>& matching() const { return matching_; }
    const std::optional<Naming>& naming() const { return naming_; }
    bool dropping() const { return dropping_; }
    // The naming dialog's title: empty without one.
    QString namingTitle() const;
    // Opens the batch-apply sheet for the preset (nothing while one is open).
    void setMatching(const UserPreset& preset);
    void startRename(const QString& group);
    void startNewCategory(const UserPreset& preset);

    // ---- What is shown ----------------------------------------------------
    PresetImportButton* importButton() const { return import_; }
    PresetSaveButton* saveButton() const { return save_; }
    QLineEdit* searchField() const { return searchField_; }
    QLabel* emptyLabel() const { return empty_; }
    QLabel* countLabel() const { return count_; }
    QLabel* noMatchLabel() const { return noMatch_; }
    QLabel* helpLabel() const { return help_; }
    // The applied-preset card, or null while the open photo carries none.
    QWidget* header() const { return header_; }
    QCheckBox* presetSwitch() const { return switch_; }
    QPushButton* removeButton() const { return remove_; }
    // The group headers and preset rows as shown, top to bottom; each carries
    // the property "group" (headers) or "presetId" (rows, UUID text).
    QList<QWidget*> groupHeaders() const { return headers_; }
    QList<QWidget*> presetRows() const { return rows_; }
    QWidget* rowOf(const QUuid& id) const;
    QWidget* headerOf(const QString& group) const;
    // The row's apply-to-selection button, or null.
    QToolButton* selectionButton(const QUuid& id) const;
    QDialog* namingDialog() const { return namingDialog_; }
    QLineEdit* namingField() const { return namingField_; }
    PresetMatchSheet* matchSheet() const { return sheet_; }

    // The context menus, built as a right click builds them (caller owns).
    QMenu* headerMenu(const QString& group);
    QMenu* rowMenu(const UserPreset& preset);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void setDropping(bool on);
    void watchJob();
    void openNamingDialog();
    void saveNaming();

    // The applied-preset card for the record (PresetPanelHeader.cpp).
    QWidget* current(const AppliedPreset& record);
    // One group: its header and, while open, its rows (PresetPanelList.cpp).
    QWidget* category(const QString& name, const QList<UserPreset>& presets);
    QWidget* row(const UserPreset& preset);
    void clickRow(const UserPreset& preset);
    bool applied(const UserPreset& preset) const;
    bool batchRunning() const;

    QString search_;
    QSet<QString> closed_;
    std::optional<UserPreset> matching_;
    std::optional<Naming> naming_;
    QString nameText_;
    bool dropping_ = false;
    bool rebuildQueued_ = false;

    QVBoxLayout* column_;
    QVBoxLayout* headerBox_;
    PresetImportButton* import_;
    PresetSaveButton* save_;
    QLabel* empty_;
    QLineEdit* searchField_;
    QLabel* count_;
    QVBoxLayout* groupBox_;
    QLabel* noMatch_;
    QLabel* help_;
    QPointer<QWidget> header_;
    QPointer<QCheckBox> switch_;
    QPointer<QPushButton> remove_;
    QList<QWidget*> headers_;
    QList<QWidget*> rows_;
    QPointer<QDialog> namingDialog_;
    QPointer<QLineEdit> namingField_;
    QPointer<PresetMatchSheet> sheet_;
    QPointer<QObject> watchedJob_;
};

}  // namespace qf::ui

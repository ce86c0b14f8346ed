#pragma once
// The export recipe sheet: the list of recipes (enable box, name, summary;
// add, remove, "Mặc định") beside the form of the selected one, and the three
// buttons that end the sheet: the PDF proof sheet, "Đóng" and the export of
// the chosen photos through every enabled recipe.
//
// It edits a working copy read once with RecipeStore::load() (one recipe
// that does not read costs only itself) and writes it back only from the
// three buttons. When that save fails the sheet stays open and says so, so
// no edit is lost. Escape and the window's close button do nothing: the
// sheet ends only through its buttons. Main thread only.
#include <QDialog>
#include <QUuid>

#include <memory>
#include <optional>

#include "engine/export/ExportRecipe.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ClickRow;
class RecipeEditor;
class RecipeSheetPanels;

class ExportRecipeSheet : public QDialog {
    Q_OBJECT
public:
    ExportRecipeSheet(LibraryModel& library, std::shared_ptr<RecipeSheetPanels> panels, QWidget* parent = nullptr);

    void setPanels(std::shared_ptr<RecipeSheetPanels> panels) { panels_ = std::move(panels); }
    const QList<ExportRecipe>& recipes() const { return recipes_; }
    const std::optional<QUuid>& selected() const { return selected_; }
    void select(const QUuid& id);

    RecipeEditor* editor() const { return editor_; }
    QLabel* placeholder() const { return placeholder_; }
    // The enable box of the recipe at `row` of the list.
    QCheckBox* enableBox(int row) const;
    QWidget* listRow(int row) const;
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* proofButton() const { return proof_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* exportButton() const { return export_; }
    QLabel* errorText() const { return error_; }

    // The sheet ends only through its buttons.
    void reject() override {}

    static QString saveFailedMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void add();
    void removeSelected();
    void resetToDefaults();
    void rebuildList();
    void refreshList();
    void refreshButtons();
    // Writes the working copy; false (and the sheet says so) when it could not.
    bool save();
    int selectedIndex() const;

    LibraryModel& library_;
    std::shared_ptr<RecipeSheetPanels> panels_;
    QList<ExportRecipe> recipes_;
    std::optional<QUuid> selected_;
    QVBoxLayout* rows_;
    struct RowParts {
        QWidget* row;
        QCheckBox* box;
        QLabel* name;
        QLabel* summary;
    };
    QList<RowParts> rowParts_;
    QStackedWidget* pane_;
    RecipeEditor* editor_;
    QLabel* placeholder_;
    QPushButton *add_, *remove_, *reset_, *proof_, *close_, *export_;
    QLabel* error_;
};

}  // namespace qf::ui

#pragma once
// The toolbar's "Xuất" menu: the open photo through the quick-export
// popover, many photos through the export recipes, the selected photos into a
// folder, a Wi-Fi share with a QR code, and the PDF proof sheet. Entries read
// the tab's models each time the menu opens; the states that need no count of
// the shown photos follow the models at once.
#include <QToolButton>

#include <functional>

class QAction;

namespace qf {
class EditorModel;
class LibraryModel;
}  // namespace qf

namespace qf::ui {

class ExportMenu : public QToolButton {
    Q_OBJECT
public:
    ExportMenu(LibraryModel& library, EditorModel& editor, QWidget* parent = nullptr);

    // The recipe sheet's opener; without one the recipe entry is not offered.
    void setRecipeSheetOpener(std::function<void()> open);

    QAction* singleAction() const { return single_; }
    QAction* recipesAction() const { return recipes_; }
    QAction* quickAction() const { return quick_; }
    QAction* shareAction() const { return share_; }
    QAction* proofAction() const { return proof_; }
    // Recomputes titles and enabled states from the models (each time the
    // menu opens; the counted titles only then).
    void refresh();
    // The states that need no count: the button, the open photo's entry,
    // sharing and the proof sheet (on every change of the models).
    void refreshStates();

signals:
    // "Xuất ảnh đang mở…": the content area opens the quick-export popover.
    void singleRequested();

private:
    void startShare();

    LibraryModel& library_;
    EditorModel& editor_;
    std::function<void()> openRecipes_;
    QAction *single_, *recipes_, *quick_, *share_, *proof_;
};

}  // namespace qf::ui

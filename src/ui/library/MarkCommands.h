#pragma once
// The mark commands of the "Thư viện" menu: pick, reject, unflag (never
// stepping on: only the P and X keys do), the colour-label submenu with the
// labels' titles and digit keys, the auto-advance toggle, and moving the
// rejected photos to the Trash (only while some photo is rejected). The keys
// in the titles belong to the application's key handling; no item carries a
// shortcut. Titles and states are refreshed each time the menu opens.
#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class MarkCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to `menu`; `library` gives the current tab's library (null without a tab).
    MarkCommands(QMenu* menu, std::function<LibraryModel*()> library);

    QAction* autoAdvanceAction() const { return autoAdvance_; }
    QAction* trashAction() const { return trash_; }
    QMenu* labelMenu() const { return labels_; }
    // Re-reads the titles, check mark and enabling from the library.
    void refresh();

private:
    std::function<LibraryModel*()> library_;
    QMenu* labels_;
    QAction* autoAdvance_;
    QAction* trash_;
};

}  // namespace qf::ui

#pragma once
// The toolbar's culling menu: run the automatic culling, choose which
// verdicts the library shows (once verdicts exist), select or rate the best
// photo of each burst, search for a person of the open photo, and clear a
// person filter. Its title names the culling filter in use ("Lọc ảnh"
// without one). It presents the person-search sheet while the library's
// `personPick` is set, and clears the pick when the sheet ends.
#include <QPointer>
#include <QToolButton>

#include "ui/library/PersonPickSheet.h"

class QAction;
class QActionGroup;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class CullMenu : public QToolButton {
    Q_OBJECT
public:
    explicit CullMenu(LibraryModel& library, QWidget* parent = nullptr);

    QAction* runAction() const { return run_; }
    QList<QAction*> filterActions() const { return filters_; }
    QAction* selectBestAction() const { return selectBest_; }
    QAction* rateBestAction() const { return rateBest_; }
    QAction* findPersonAction() const { return findPerson_; }
    QAction* clearPersonAction() const { return clearPerson_; }
    PersonPickSheet* sheet() const { return sheet_; }
    void refresh();

private:
    std::optional<QString> openPhoto() const;
    void presentSheet();

    LibraryModel& library_;
    QAction *run_, *selectBest_, *rateBest_, *findPerson_, *clearPerson_;
    QList<QAction*> filters_;
    QPointer<PersonPickSheet> sheet_;
};

}  // namespace qf::ui

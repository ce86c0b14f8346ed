#pragma once
// The context menu of one thumbnail cell: export this photo, export the
// selected photos (only on a selected cell with two or more of the shown
// photos selected; the count is of those shown, which is what the export
// takes), match the other selected photos to this one (only when it is the
// photo open in the editor), find the people of this photo, and show the file in the file
// manager. Built afresh each time it opens, so it reflects the selection of
// that moment; opening it changes nothing.
#include <QString>

class QMenu;
class QWidget;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

QMenu* makeThumbCellMenu(LibraryModel& library, const QString& path, QWidget* parent);

}  // namespace qf::ui

#pragma once
// The sheet that offers the faces of one photo for a person search: "Đang
// tìm khuôn mặt…" while they are found (off the main thread, once per
// sheet), then one 96-point tile per face, left to right, or a sentence when
// none is large enough. Clicking a tile starts the library's face search and
// closes the sheet; "Đóng" (Escape) closes it without searching. A result
// that arrives after the sheet closed is dropped. Window-modal.
#include <QDialog>

#include <vector>

#include "engine/analysis/FaceTiles.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class PersonPickSheet : public QDialog {
    Q_OBJECT
public:
    PersonPickSheet(LibraryModel& library, const QString& photoPath, QWidget* parent = nullptr);

    const QString& photoPath() const { return path_; }
    bool facesFound() const { return found_; }
    QList<QToolButton*> tiles() const;
    QLabel* busyLabel() const { return busy_; }
    QLabel* noFacesLabel() const { return none_; }
    QPushButton* closeButton() const { return close_; }

private:
    void showFaces(std::vector<FaceTile> tiles);

    LibraryModel& library_;
    QString path_;
    bool found_ = false;
    QWidget* busyRow_;
    QLabel* busy_;
    QLabel* none_;
    QScrollArea* strip_;
    QPushButton* close_;
};

}  // namespace qf::ui

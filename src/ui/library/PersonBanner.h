#pragma once
// The strip above the grid while a person filter is set: the picked face in
// a 26-point circle, how many shown photos have the person, the looser-match
// switch (written into the filter in place; no new search), "Chọn hết" and
// "Bỏ lọc". It keeps nothing: everything is read from the library.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qf::ui {

class LibraryListModel;

class PersonBanner : public QWidget {
    Q_OBJECT
public:
    explicit PersonBanner(LibraryListModel& list, QWidget* parent = nullptr);

    QLabel* faceLabel() const { return face_; }
    QLabel* countLabel() const { return count_; }
    QCheckBox* looseBox() const { return loose_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* clearButton() const { return clear_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    LibraryListModel& list_;
    QLabel* face_;
    QLabel* count_;
    QCheckBox* loose_;
    QPushButton* selectAll_;
    QPushButton* clear_;
};

}  // namespace qf::ui

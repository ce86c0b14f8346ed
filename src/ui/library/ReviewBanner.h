#pragma once
// The strip above the grid while the library holds the review of the last
// preset batch: how many photos it names, "Chỉ hiện các ảnh này" (narrows the
// grid to them), "Xem báo cáo" (only while the library keeps the run: asks
// the grid for its report) and "Đóng" (drops the review with its marks). It
// keeps nothing: the text and every control read and write the library.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ReviewBanner : public QWidget {
    Q_OBJECT
public:
    explicit ReviewBanner(LibraryModel& library, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    QCheckBox* onlyTheseBox() const { return onlyThese_; }
    QPushButton* reportButton() const { return report_; }
    QPushButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    LibraryModel& library_;
    QLabel* text_;
    QCheckBox* onlyThese_;
    QPushButton* report_;
    QPushButton* close_;
};

}  // namespace qf::ui

#pragma once
// The progress of the library's current batch, centred on a 35 % black layer
// over the tab's main area while `LibraryModel::job` holds a job: the title,
// a bar, the log (once it has a line: the panel widens from 380 to 560
// points and the 140-point log keeps its newest line in view), the status and
// the failure count, and one button: "Dừng" while it runs (raises the stop
// flag; no key), "Đóng" once finished (Return; clears the job). A stopped
// batch ends as "Đã dừng", one whose result was not made (BatchJob::failure,
// said in full in the log) as "Thất bại", not as "Xong".
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qf {
class BatchJob;
class LibraryModel;
}  // namespace qf

namespace qf::ui {

class BatchProgressView : public QWidget {
    Q_OBJECT
public:
    // Covers `parent` (the main area) and follows its size.
    explicit BatchProgressView(LibraryModel& library, QWidget* parent = nullptr);

    QWidget* panel() const { return panel_; }
    QLabel* titleLabel() const { return title_; }
    QProgressBar* bar() const { return bar_; }
    QPlainTextEdit* logView() const { return log_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* failureLabel() const { return failures_; }
    QPushButton* button() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void refresh();
    void place();

    LibraryModel& library_;
    std::shared_ptr<BatchJob> job_;
    QWidget* panel_;
    QLabel* title_;
    QProgressBar* bar_;
    QPlainTextEdit* log_;
    QLabel* status_;
    QLabel* failures_;
    QPushButton* button_;
    QStringList shownLines_;  // the log as the view shows it
};

}  // namespace qf::ui

#pragma once
// The import dialog once the copy started: the bar, the counts, the check and
// speed line, the failures in red, the folders written, the eject message,
// and the buttons: "Dừng" while copying; then reveal the folders, close, and
// open the imported photos (once). Everything shown comes from the session
// and its run. Main thread only.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace qf {
class ImportSession;
}

namespace qf::ui {

class ImportProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ImportProgressView(ImportSession& session, QWidget* parent = nullptr);

    QProgressBar* bar() const { return bar_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* speedLabel() const { return speed_; }
    QLabel* failureHeader() const { return failHeader_; }
    QLabel* failureLines() const { return failLines_; }
    QLabel* folderLabel() const { return folders_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* ejectLabel() const { return eject_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* openButton() const { return open_; }

signals:
    void revealRequested();
    void closeRequested();
    void openRequested();

private:
    void refresh();

    ImportSession& session_;
    QProgressBar* bar_;
    QLabel *status_, *speed_, *failHeader_, *failLines_, *folders_, *hint_, *eject_;
    QScrollArea* failScroll_;
    QPushButton *stop_, *reveal_, *close_, *open_;
};

}  // namespace qf::ui

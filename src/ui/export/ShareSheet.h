#pragma once
// The Wi-Fi share sheet: follows the library's share through preparing
// (progress, cancel), running (QR code, address, copy, open, stop) and failed
// (the sentence this share left in the status line, else "Chưa chia sẻ
// được."). The state is derived from the models on every change.
#include <QDialog>

#include <initializer_list>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ShareSheet : public QDialog {
    Q_OBJECT
public:
    enum class State { preparing, running, failed };
    // `sentence`: what the share just started wrote in the status line (empty
    // when nothing); later sentences while the sheet is open replace it.
    ShareSheet(LibraryModel& library, const QString& sentence, QWidget* parent = nullptr);

    State state() const;
    QLabel* qrLabel() const { return qr_; }
    QLabel* addressLabel() const { return address_; }
    QLabel* countLabel() const { return count_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* progressText() const { return progressText_; }
    QLabel* failedText() const { return failedText_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }

private:
    void refresh();
    void watchJob();
    void showButtons(std::initializer_list<QPushButton*> shown);

    LibraryModel& library_;
    QStackedLayout* pages_;
    QWidget *runningPage_, *preparingPage_, *failedPage_;
    QLabel *qr_, *address_, *count_, *progressText_, *failedText_;
    QProgressBar* progress_;
    QPushButton *copy_, *open_, *stop_, *done_, *cancel_, *close_;
    QMetaObject::Connection doneConn_, finishedConn_;
    QString sentence_;
};

}  // namespace qf::ui

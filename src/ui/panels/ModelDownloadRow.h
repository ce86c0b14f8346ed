#pragma once
// The body shared by the rows that download an on-device model: while idle a
// download button with the model's size and a note; while a download runs a
// progress bar, its percentage, "Hủy" and a caption ("Đang chuẩn bị mô
// hình…" once every file is in); under either, the last failure in red. A
// model the catalogue does not pin yet shows its button disabled, without a
// size, and why it cannot be downloaded in place of the note. The row shows
// a state it is given and reports its two buttons; the download itself
// belongs to the application's model jobs.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ai/LocalModel.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qf::ui {

struct ModelRowTexts {
    QString button;       // with the size filled in
    QString buttonHelp;
    QString note;         // under the button while idle
    QString downloading;  // the caption while files arrive
    QString unpinned;     // the button, without a size, when the files are not pinned
};

class ModelDownloadRow : public QWidget {
    Q_OBJECT
public:
    // `files`: the model's files as the catalogue has them.
    ModelDownloadRow(const ModelRowTexts& texts, const std::vector<ModelFile>& files, std::function<void()> download,
                     std::function<void()> cancel, QWidget* parent = nullptr);

    // Nothing: idle; 0 … 0.999 downloading; 1 preparing. An empty error hides it.
    void showState(std::optional<double> progress, const QString& error);

    // Megabytes shown on a download button: bytes ÷ 1,000,000, halves away from zero.
    static std::int64_t megabytes(std::int64_t bytes);
    // "%lld%" of the fraction's whole percent, truncated.
    static QString percent(double fraction);

    QPushButton* downloadButton() const { return download_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* percentLabel() const { return percent_; }
    QLabel* caption() const { return caption_; }
    // The note under the button while idle.
    QLabel* note() const { return note_; }
    QLabel* errorLabel() const { return error_; }

private:
    ModelRowTexts texts_;
    QWidget* idle_;
    QWidget* running_;
    QPushButton* download_;
    QPushButton* cancel_;
    QProgressBar* bar_;
    QLabel* percent_;
    QLabel* caption_;
    QLabel* note_;
    QLabel* error_;
};

}  // namespace qf::ui

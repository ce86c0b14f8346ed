#pragma once
// The on-device models in the provider settings: the machine's memory and
// whether the local model server program was found, one row per model
// (choose, download with its progress and "Dừng", "Xóa" after a question),
// import from a folder and the models folder. Downloads and imports belong
// to the application's one model-jobs owner: this view only starts them and
// shows what that owner reports, so a view opened again mid-download shows
// the running bar and "Dừng". Rows are read from the files on disk each time
// they are drawn. Main thread only.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "engine/ai/LocalModel.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class LocalModelsView : public QWidget {
    Q_OBJECT
public:
    // `chooserParent`: the window that owns the folder chooser and the
    // delete question (a dialog would close the popover holding this view).
    LocalModelsView(std::function<void()> changed, QWidget* chooserParent, QWidget* parent = nullptr);

    // "Máy này: 24 GB RAM" and what the local server program's search found.
    static QString machineLine(std::uint64_t installedBytes, bool programFound);
    // "5,8 GB" (Vietnamese) or "5.8 GB".
    static QString displaySize(const LocalModel& model);

    // Asks which folder to import; the view asks through a folder dialog
    // unless told otherwise. An empty answer is a cancel.
    using FolderChooser = std::function<QString(QWidget* parent)>;
    void setFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
    // Answers the delete question; the view asks through a message box
    // unless told otherwise.
    using Confirm = std::function<bool(QWidget* parent, const QString& question)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    void choose(const LocalModel& model);
    void download(const LocalModel& model);
    void stop(const LocalModel& model);
    void remove(const LocalModel& model);
    void importFolder();
    void refresh();

    QLabel* machineLabel() const { return machine_; }
    QLabel* errorLabel() const { return error_; }
    QString chosen() const { return chosen_; }
    // The row of a model by id, and its parts.
    QWidget* row(const QString& id) const;
    QPushButton* downloadButton(const QString& id) const;
    QPushButton* stopButton(const QString& id) const;
    QPushButton* deleteButton(const QString& id) const;
    QProgressBar* progressBar(const QString& id) const;
    QToolButton* choiceButton(const QString& id) const;

private:
    void rebuildRows();
    void settle();
    void showProgress(const QString& id);
    static bool isLocalModel(const QString& id);
    static std::optional<LocalModel> modelOf(const QString& id);
    void setError(const std::optional<QString>& text);

    std::function<void()> changed_;
    QPointer<QWidget> chooserParent_;
    FolderChooser chooser_;
    Confirm confirm_;
    QString chosen_;
    QLabel* machine_;
    QWidget* rows_;
    QVBoxLayout* rowsColumn_;
    QLabel* error_;
};

}  // namespace qf::ui

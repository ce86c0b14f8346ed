#pragma once
// The questions the models ask, answered at the window with modal Qt
// dialogs: the workspace manager's alerts and project panels, the library's
// folder and save choosers, the editor's save panel and the trash
// confirmation. Outside text (file names) goes into the dialogs as plain text.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "model/library/ExportPanels.h"
#include "model/workspace/WorkspacePrompts.h"
#include "ui/export/RecipeSheetPanels.h"

namespace qf {
class Workspace;
}

namespace qf::ui {

class WindowPrompts : public WorkspacePrompts {
public:
    // `recent` is told of every project opened or saved (may be empty).
    explicit WindowPrompts(std::function<void(const QString&)> recent = {}) : recent_(std::move(recent)) {}
    void setWindow(QWidget* window) { window_ = window; }
    int runAlert(const WorkspaceAlert& alert) override;
    std::optional<QString> chooseSaveFile(const ProjectSavePanel& panel) override;
    QStringList chooseOpenFiles(const OpenPanel& panel) override;
    void noteRecentDocument(const QString& path) override;

private:
    QPointer<QWidget> window_;
    std::function<void(const QString&)> recent_;
};

class WindowExportPanels : public ExportPanels {
public:
    // `tell` puts a sentence in the status line (may be empty).
    explicit WindowExportPanels(QWidget* window, std::function<void(const QString&)> tell = {})
        : window_(window), tell_(std::move(tell)) {}
    std::optional<QString> chooseFolder(const FolderChoice& choice) override;
    std::optional<QString> chooseSaveFile(const SaveChoice& choice) override;
    // Says so in the status line when neither a file manager nor the
    // desktop's opener can show it.
    void reveal(const QString& path) override;

private:
    QPointer<QWidget> window_;
    std::function<void(const QString&)> tell_;
};

class WindowRecipeSheetPanels : public RecipeSheetPanels {
public:
    bool confirm(QWidget* over, const Question& question) override;
    std::optional<QString> chooseLogo(QWidget* over, const QString& message) override;
};

// The sentences of the session entries that could not be restored, in one
// warning (nothing when there are none).
void showRestoreProblems(QWidget* window, const QStringList& problems);

// Gives a tab's editor and library the window's dialogs. Safe to call again.
void equipTab(Workspace& tab, QWidget* window);

}  // namespace qf::ui

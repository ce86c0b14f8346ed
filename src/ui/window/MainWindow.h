#pragma once
// The one main window: the tab strip above one content view per open
// project, made when its tab is first shown and deleted when the tab closes.
// The title names the current project and whether it is unsaved; the
// shortcut table and the import sheet show while the manager asks for them. Closing the
// window asks the workspace manager's quit gate first.
#include <QHash>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>

class QStackedWidget;

namespace qf {
class ExportPanels;
class Workspace;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class ContentView;
class ImportSheet;
class TabStrip;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // 1440 × 900 by default, never smaller than 1000 × 640.
    explicit MainWindow(WorkspaceManager& manager, QWidget* parent = nullptr);
    ~MainWindow() override;

    WorkspaceManager& manager() const { return manager_; }
    TabStrip* tabStrip() const { return strip_; }
    // The content view of the current tab (made now when it was not yet).
    ContentView* currentContent();
    // The content view of a tab, or null when it was not made yet.
    ContentView* contentFor(const QUuid& id) const { return contents_.value(id); }

    // Asked before the window closes; false keeps it open. None: it closes.
    void setQuitGate(std::function<bool()> gate) { quitGate_ = std::move(gate); }
    // The import sheet while it is shown, else null.
    ImportSheet* importSheet() const;
    // Runs once, the first time the window is shown.
    void setOnFirstShow(std::function<void()> hook) { onFirstShow_ = std::move(hook); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The room the window has on its screen, and its least size bounded by it.
    QSize room() const;
    void fitMinimumToScreen();
    void syncTabs();
    void showCurrent();
    void updateTitle();
    void presentShortcuts();
    void presentImport();

    WorkspaceManager& manager_;
    TabStrip* strip_;
    QStackedWidget* stack_;
    QHash<QUuid, ContentView*> contents_;
    QMetaObject::Connection titleConns_[2];
    std::function<bool()> quitGate_;
    std::function<void()> onFirstShow_;
    bool shown_ = false;
    QPointer<QDialog> shortcuts_;
    QPointer<ImportSheet> import_;
    std::unique_ptr<ExportPanels> panels_;  // the window's folder choosers
};

}  // namespace qf::ui

#include "ui/window/MainWindow.h"

#include <QCloseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "core/Localization.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/importer/ImportSheet.h"
#include "ui/window/ContentView.h"
#include "ui/window/Shortcuts.h"
#include "ui/window/TabStrip.h"
#include "ui/window/WindowDialogs.h"

namespace qf::ui {

MainWindow::MainWindow(WorkspaceManager& manager, QWidget* parent) : QMainWindow(parent), manager_(manager) {
    fitMinimumToScreen();
    resize(QSize(1440, 900).boundedTo(room()));
    auto* root = new QWidget(this);
    auto* col = new QVBoxLayout(root);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    strip_ = new TabStrip(manager, root);
    stack_ = new QStackedWidget(root);
    col->addWidget(strip_);
    col->addWidget(stack_, 1);
    setCentralWidget(root);
    connect(&manager_, &WorkspaceManager::tabsChanged, this, &MainWindow::syncTabs);
    connect(&manager_, &WorkspaceManager::selectedIDChanged, this, &MainWindow::showCurrent);
    connect(&manager_, &WorkspaceManager::showShortcutsChanged, this, &MainWindow::presentShortcuts);
    connect(&manager_, &WorkspaceManager::showImportChanged, this, &MainWindow::presentImport);
    showCurrent();
}

// The sheet (a child) goes before the choosers it was given.
MainWindow::~MainWindow() { delete import_; }

ContentView* MainWindow::currentContent() {
    Workspace& tab = manager_.current();
    ContentView* view = contents_.value(tab.id());
    if (!view) {
        view = new ContentView(tab, manager_, stack_);
        contents_.insert(tab.id(), view);
        stack_->addWidget(view);
    }
    return view;
}

void MainWindow::syncTabs() {
    // Views of closed tabs go at once, before their tab's models do.
    QSet<QUuid> open;
    for (Workspace* tab : manager_.tabs()) open.insert(tab->id());
    for (auto it = contents_.begin(); it != contents_.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        stack_->removeWidget(it.value());
        delete it.value();
        it = contents_.erase(it);
    }
    if (!manager_.tabs().empty()) showCurrent();
}

void MainWindow::showCurrent() {
    ContentView* view = currentContent();
    stack_->setCurrentWidget(view);
    Workspace& tab = view->tab();
    for (auto& c : titleConns_) disconnect(c);
    titleConns_[0] = connect(&tab, &Workspace::nameChanged, this, &MainWindow::updateTitle);
    titleConns_[1] = connect(&tab, &Workspace::hasUnsavedChangesChanged, this, &MainWindow::updateTitle);
    updateTitle();
}

void MainWindow::updateTitle() {
    Workspace& tab = manager_.current();
    QString title = tab.name();
    if (tab.hasUnsavedChanges()) title += QStringLiteral(" — ") + qfTr("chưa lưu");
    setWindowTitle(title);
}

void MainWindow::presentShortcuts() {
    if (!manager_.showShortcuts() || shortcuts_) return;
    shortcuts_ = new ShortcutsSheet(this);
    shortcuts_->setAttribute(Qt::WA_DeleteOnClose);
    // However the sheet goes, the flag goes down with it.
    connect(shortcuts_, &QDialog::finished, this, [this] { manager_.setShowShortcuts(false); });
    shortcuts_->open();
}

ImportSheet* MainWindow::importSheet() const { return import_; }

void MainWindow::presentImport() {
    if (!manager_.showImport()) return;
    // One sheet: a second request brings the open one forward.
    if (import_) {
        import_->raise();
        import_->activateWindow();
        return;
    }
    if (!panels_) panels_ = std::make_unique<WindowExportPanels>(this);
    import_ = new ImportSheet(manager_, *panels_, {}, this);
    import_->setAttribute(Qt::WA_DeleteOnClose);
    connect(import_, &QDialog::finished, this, [this] { manager_.setShowImport(false); });
    import_->open();
}

QSize MainWindow::room() const {
    // The screen's free area less the window's frame (its title bar), once
    // the window manager has framed it.
    const QScreen* on = screen();
    if (!on) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    return on->availableSize() - frame.expandedTo(QSize(0, 0));
}

void MainWindow::fitMinimumToScreen() {
    // 1000 × 640 points where the screen holds them; a smaller screen (a
    // 1920 × 1080 one at scale 2 has 960 × 540 points) gets a window that fits
    // it, its parts shrinking or scrolling down to that.
    setMinimumSize(QSize(1000, 640).boundedTo(room()));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &MainWindow::fitMinimumToScreen);
    fitMinimumToScreen();
    if (onFirstShow_) onFirstShow_();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager has framed the window (its title bar now counts) or
    // it went to another part of the desktop.
    const QSize before = minimumSize();
    fitMinimumToScreen();
    if (minimumSize() != before && !isMaximized() && !isFullScreen()) resize(size().boundedTo(room()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (quitGate_ && !quitGate_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace qf::ui

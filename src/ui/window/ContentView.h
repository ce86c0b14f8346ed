#pragma once
// The content of one tab: the toolbar in three groups, the autosave warning
// while there is one, then the main area —
// the library grid in library mode with photos, else the editor layout (the
// canvas above its status line). Files dropped on the main area open through
// the workspace manager. The folder browser, grid, inspector, filmstrip,
// culling, expert batch, tether and batch views are placed here by their own
// parts of the window.
//
// Persisted view settings shared by every tab: "browser.visible",
// "inspector.visible", "browser.width". Main thread only; the view lives as
// long as its tab.
#include <QPointer>
#include <QWidget>

class QAction;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace qf {
class Workspace;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class AutosaveBanner;
class BatchProgressView;
class CanvasView;
class CullMenu;
class ExpertButton;
class ExportMenu;
class Filmstrip;
class GridView;
class LibraryListModel;
class ThumbnailFeed;
class ExportPopover;
class ExportRecipeSheet;
class FolderBrowserView;
class InspectorView;
class SidebarResizeHandle;
class StatusBar;
class TetherBadge;
class TetherPanel;

class ContentView : public QWidget {
    Q_OBJECT
public:
    ContentView(Workspace& tab, WorkspaceManager& manager, QWidget* parent = nullptr);

    Workspace& tab() const { return tab_; }
    QToolBar* toolbar() const { return toolbar_; }
    // Over the grid and the editor alike while the tab is not being autosaved.
    AutosaveBanner* autosaveBanner() const { return autosaveBanner_; }
    CanvasView* canvas() const { return canvas_; }
    StatusBar* statusBar() const { return status_; }
    ExportMenu* exportMenu() const { return exportMenu_; }
    InspectorView* inspector() const { return inspector_; }
    GridView* gridView() const { return grid_; }
    CullMenu* cullMenu() const { return cullMenu_; }
    ExpertButton* expertButton() const { return expert_; }
    Filmstrip* filmstrip() const { return filmstrip_; }
    BatchProgressView* batchPanel() const { return batch_; }
    LibraryListModel* listModel() const { return list_; }
    FolderBrowserView* folderBrowser() const { return browser_; }
    SidebarResizeHandle* browserHandle() const { return browserHandle_; }
    // The editor layout is showing (not the grid).
    bool showsEditor() const;
    // The open quick-export popover, or null.
    ExportPopover* exportPopover() const;
    void openExportPopover();
    // The export recipe sheet (one at a time; a second request raises it), or null.
    ExportRecipeSheet* recipeSheet() const;
    void openRecipeSheet();
    // The tether popover under "Chụp nối máy"; a second call keeps the open one.
    void openTetherPanel();
    TetherPanel* tetherPanel() const;
    TetherBadge* tetherBadge() const { return tetherBadge_; }
    QAction* tetherAction() const { return tether_; }

    QAction* browserToggle() const { return browserToggle_; }
    QAction* openAction() const { return open_; }
    QToolButton* libraryMode() const { return libraryMode_; }
    QToolButton* editMode() const { return editMode_; }
    QAction* importAction() const { return import_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* cropToggle() const { return crop_; }
    QAction* splitToggle() const { return split_; }
    QAction* sideBySideToggle() const { return sideBySide_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildToolbar();
    void refresh();

    Workspace& tab_;
    WorkspaceManager& manager_;
    QToolBar* toolbar_;
    AutosaveBanner* autosaveBanner_;
    QStackedWidget* main_;
    QWidget* gridHost_;
    QWidget* editorLayout_;
    CanvasView* canvas_;
    StatusBar* status_;
    InspectorView* inspector_;
    ExportMenu* exportMenu_ = nullptr;
    LibraryListModel* list_;
    ThumbnailFeed* feed_;
    GridView* grid_;
    CullMenu* cullMenu_;
    ExpertButton* expert_;
    QWidget* stripDivider_;
    Filmstrip* filmstrip_;
    BatchProgressView* batch_;
    FolderBrowserView* browser_;
    SidebarResizeHandle* browserHandle_;
    QPointer<ExportPopover> popover_;
    QPointer<ExportRecipeSheet> recipeSheet_;
    QPointer<TetherPanel> tetherPanel_;
    TetherBadge* tetherBadge_ = nullptr;
    QAction* tetherBadgeAction_ = nullptr;
    QAction* tether_ = nullptr;

    QAction *browserToggle_, *open_, *modeAction_, *import_, *exportAction_;
    QToolButton *libraryMode_, *editMode_;
    QAction *trailingSpacer_, *undo_, *redo_, *crop_, *split_, *sideBySide_;
    QList<QAction*> trailing_;
};

}  // namespace qf::ui

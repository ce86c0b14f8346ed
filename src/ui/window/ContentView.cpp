/*
 * Lays out one tab: the toolbar and the autosave strip above, the folder browser at the side, and
 * a stack that shows either the grid or the editor. Clicks do not change the layout directly; they
 * change a model or Settings, whose signals lead to refresh(), and that works out again what is
 * visible, enabled and checked. The popovers and the recipe sheet are created on demand and held
 * in members, which also stops a second one from opening. Dropped files go to the workspace
 * manager.
 */
#include "ui/window/ContentView.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/tether/TetherModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/browser/FolderBrowserView.h"
#include "ui/browser/SidebarResizeHandle.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/StatusBar.h"
#include "ui/common/Icons.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/export/ExportMenu.h"
#include "ui/export/ExportPopover.h"
#include "ui/export/ExportRecipeSheet.h"
#include "ui/inspector/InspectorView.h"
#include "ui/library/BatchProgressView.h"
#include "ui/library/CullMenu.h"
#include "ui/library/ExpertButton.h"
#include "ui/library/Filmstrip.h"
#include "ui/library/GridView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/ThumbnailFeed.h"
#include "ui/window/AutosaveBanner.h"
#include "ui/window/WindowDialogs.h"
#include "ui/tether/TetherBadge.h"
#include "ui/tether/TetherPanel.h"

namespace qf::ui {

namespace {

// Keys in Settings. A new value under any of these three runs refresh(), whoever wrote it.
const QString kBrowserVisible = QStringLiteral("browser.visible");
const QString kInspectorVisible = QStringLiteral("inspector.visible");
const QString kBrowserWidth = QStringLiteral("browser.width");
// Both the resize handle and refresh() fall back on this, so a drag starts from the width on
// screen when none is saved.
constexpr double kDefaultBrowserWidth = 260;

// An empty widget that takes up free width. Two of them in the toolbar push the workflow controls
// to the middle.
QWidget* spacer(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return w;
}

// The button is checkable, but nothing here makes it exclusive; the QButtonGroup in buildToolbar()
// does that.
QToolButton* modeButton(const QString& symbol, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(symbolIcon(symbol));
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

}  // namespace

// The order matters at the end: the views come first, then the toolbar, then the connections, and
// last the first refresh(), which uses all of them.
ContentView::ContentView(Workspace& tab, WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), tab_(tab), manager_(manager) {
    // Without this Qt would not call dragEnterEvent() and dropEvent().
    setAcceptDrops(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    toolbar_ = new QToolBar(this);
    toolbar_->setIconSize(QSize(18, 18));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setMovable(false);
    col->addWidget(toolbar_);
    autosaveBanner_ = new AutosaveBanner(tab, this);
    col->addWidget(autosaveBanner_);

    // The stack has two pages, gridHost_ and editorLayout_; refresh() picks one of them.
    main_ = new QStackedWidget(this);
    // The library grid's place: the library views put the grid here.
    gridHost_ = new QWidget(main_);
    gridHost_->setLayout(new QVBoxLayout);
    gridHost_->layout()->setContentsMargins(0, 0, 0, 0);
    editorLayout_ = new QWidget(main_);
    // The editor layout: the canvas over its status line, the inspector at the right.
    auto* editorRow = new QHBoxLayout(editorLayout_);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->setSpacing(0);
    auto* editorCol = new QVBoxLayout;
    editorCol->setContentsMargins(0, 0, 0, 0);
    editorCol->setSpacing(0);
    editorRow->addLayout(editorCol, 1);
    canvas_ = new CanvasView(tab.editor(), manager, editorLayout_);
    status_ = new StatusBar(tab.editor(), editorLayout_);
    editorCol->addWidget(canvas_, 1);
    editorCol->addWidget(status_);
    inspector_ = new InspectorView(PanelContext{tab.editor(), tab.library()}, editorLayout_);
    editorRow->addWidget(inspector_);
    main_->addWidget(gridHost_);
    main_->addWidget(editorLayout_);
    // The main row: the folder browser and its handle, then the main area.
    auto* mainRow = new QHBoxLayout;
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);
    browser_ = new FolderBrowserView(FolderBrowserModel::shared(), manager, tab.library(), this);
    // The handle does not resize the browser itself. It saves the width in Settings, whose changed
    // signal runs refresh(), and that sets the browser's width.
    browserHandle_ = new SidebarResizeHandle(
        [] { return Settings::shared().doubleValue(kBrowserWidth, kDefaultBrowserWidth); },
        [](double width) { Settings::shared().setDouble(kBrowserWidth, width); }, this);
    mainRow->addWidget(browser_);
    mainRow->addWidget(browserHandle_);
    mainRow->addWidget(main_, 1);
    col->addLayout(mainRow, 1);

    // The grid and the filmstrip share one list of the shown photos and one thumbnail feed.
    list_ = new LibraryListModel(tab.library(), this);
    feed_ = new ThumbnailFeed(tab.library(), nullptr, this);
    grid_ = new GridView(*list_, *feed_, gridHost_);
    gridHost_->layout()->addWidget(grid_);
    stripDivider_ = new QWidget(editorLayout_);
    stripDivider_->setFixedHeight(1);
    // A plain QWidget does not paint its palette's window colour unless this is on; the divider
    // would not show as black.
    stripDivider_->setAutoFillBackground(true);
    QPalette black = stripDivider_->palette();
    black.setColor(QPalette::Window, Qt::black);
    stripDivider_->setPalette(black);
    filmstrip_ = new Filmstrip(*list_, *feed_, editorLayout_);
    // Added after the canvas and the status line, so the divider and the filmstrip sit at the
    // bottom of the editor column.
    editorCol->addWidget(stripDivider_);
    editorCol->addWidget(filmstrip_);
    // A child of main_ but not one of its pages: it floats over whichever page is shown.
    batch_ = new BatchProgressView(tab.library(), main_);

    // This creates the actions that refresh() dereferences, so it has to run before any signal can
    // lead there.
    buildToolbar();
    EditorModel& editor = tab.editor();
    LibraryModel& library = tab.library();
    // These signals are alike in type, so one loop connects them. refresh() does not ask which one
    // came; it reads the full state again.
    for (auto signal : {&LibraryModel::showGridChanged, &LibraryModel::itemsChanged, &LibraryModel::jobChanged})
        connect(&library, signal, this, &ContentView::refresh);
    for (auto signal : {&EditorModel::canUndoChanged, &EditorModel::historyChanged, &EditorModel::cropModeChanged,
                        &EditorModel::sourceChanged, &EditorModel::compareModeChanged,
                        &EditorModel::compareSideBySideChanged})
        connect(&editor, signal, this, &ContentView::refresh);
    // Settings reports changes under all keys, and the test drops those that do not touch this
    // layout. Since Settings is shared, passing this as context ends the connection when the view
    // is destroyed.
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key == kBrowserVisible || key == kInspectorVisible || key == kBrowserWidth) refresh();
    });
    refresh();
}

// Items appear from left to right in the order they are added. The handlers act on the models, and
// the state of the buttons is left to refresh().
void ContentView::buildToolbar() {
    // The lambdas below copy these pointers. They run long after this function has returned, so
    // they must not refer to its local variables.
    EditorModel* editor = &tab_.editor();
    LibraryModel* library = &tab_.library();
    WorkspaceManager* manager = &manager_;

    // Leading: navigation.
    browserToggle_ = toolbar_->addAction(symbolIcon(QStringLiteral("sidebar.left")), QString());
    connect(browserToggle_, &QAction::triggered, this, [] {
        Settings& s = Settings::shared();
        // Flips the saved value, not the widget. The default has to match the one in refresh():
        // with nothing saved, true is read, false is written, and the browser hides.
        s.setBool(kBrowserVisible, !s.boolValue(kBrowserVisible, true));
    });
    open_ = toolbar_->addAction(symbolIcon(QStringLiteral("folder")), qfTr("Mở"));
    open_->setToolTip(withNativeShortcuts(qfTr("Mở ảnh hoặc cả thư mục ảnh (⌘O)")));
    connect(open_, &QAction::triggered, this, [manager] { manager->openPhotosPanel(); });
    auto* picker = new QWidget(toolbar_);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(0);
    const QString modeTip = qfTr("Thư viện: xem, lọc, chọn ảnh (phím G). Chỉnh sửa: chỉnh từng ảnh (phím E).");
    libraryMode_ = modeButton(QStringLiteral("square.grid.3x3"), qfTr("Thư viện"), modeTip, picker);
    editMode_ = modeButton(QStringLiteral("slider.horizontal.3"), qfTr("Chỉnh sửa"), modeTip, picker);
    // In an exclusive group a click on the button that is already on leaves it on, so one mode is
    // always marked.
    auto* group = new QButtonGroup(picker);
    group->setExclusive(true);
    group->addButton(libraryMode_);
    group->addButton(editMode_);
    pickerRow->addWidget(libraryMode_);
    pickerRow->addWidget(editMode_);
    // The mode that is on must be seen at a glance.
    picker->setStyleSheet(SegmentedPicker::segmentedLook());
    // The numbers are the button's position and the count of buttons in the row: 0 of 2, then 1 of
    // 2.
    SegmentedPicker::markEdge(libraryMode_, 0, 2);
    SegmentedPicker::markEdge(editMode_, 1, 2);
    // clicked is sent for a user's click and not for setChecked(), so refresh() can set the marks
    // without switching the mode.
    connect(libraryMode_, &QToolButton::clicked, this, [library] { library->setShowGrid(true); });
    connect(editMode_, &QToolButton::clicked, this, [library] { library->openEditor(); });
    // A widget in a QToolBar is shown and hidden through the action that addWidget() returns, so
    // the action is what is kept.
    modeAction_ = toolbar_->addWidget(picker);

    toolbar_->addWidget(spacer(toolbar_));

    // Centre: workflow. The culling menu, expert batch and tether controls
    // take their places here with their own views.
    cullMenu_ = new CullMenu(*library, toolbar_);
    toolbar_->addWidget(cullMenu_);
    expert_ = new ExpertButton(*library, toolbar_);
    toolbar_->addWidget(expert_);
    tetherBadge_ = new TetherBadge(tab_.tether(), toolbar_);
    tetherBadgeAction_ = toolbar_->addWidget(tetherBadge_);
    // The badge and the toolbar button lead to the same panel.
    connect(tetherBadge_, &TetherBadge::clicked, this, &ContentView::openTetherPanel);
    tether_ = toolbar_->addAction(symbolIcon(QStringLiteral("camera.badge.ellipsis")), qfTr("Chụp nối máy"));
    tether_->setToolTip(qfTr("Chụp nối máy ảnh: ảnh chụp tự hiện và tự chỉnh"));
    connect(tether_, &QAction::triggered, this, &ContentView::openTetherPanel);
    // refresh() shows the badge while tethering is active, so it has to run when the tether model
    // changes.
    connect(&tab_.tether(), &TetherModel::changed, this, &ContentView::refresh);
    import_ = toolbar_->addAction(symbolIcon(QStringLiteral("sdcard")), qfTr("Nhập thẻ nhớ"));
    import_->setToolTip(withNativeShortcuts(
        qfTr("Chép ảnh từ thẻ nhớ vào kho ảnh: mỗi ngày một thư mục theo tên sự kiện, bỏ qua ảnh đã chép, có thể "
             "chép thêm bản dự phòng (⌃⌘I).")));
    connect(import_, &QAction::triggered, this, [manager] { manager->setShowImport(true); });
    exportMenu_ = new ExportMenu(*library, *editor, toolbar_);
    exportAction_ = toolbar_->addWidget(exportMenu_);
    connect(exportMenu_, &ExportMenu::singleRequested, this, &ContentView::openExportPopover);
    exportMenu_->setRecipeSheetOpener([this] { openRecipeSheet(); });

    trailingSpacer_ = toolbar_->addWidget(spacer(toolbar_));

    // Trailing: the editor's primary actions.
    undo_ = toolbar_->addAction(symbolIcon(QStringLiteral("arrow.uturn.backward")), qfTr("Hoàn tác"));
    undo_->setToolTip(withNativeShortcuts(qfTr("Hoàn tác (⌘Z)")));
    connect(undo_, &QAction::triggered, this, [editor] { editor->undo(); });
    redo_ = toolbar_->addAction(symbolIcon(QStringLiteral("arrow.uturn.forward")), qfTr("Làm lại"));
    redo_->setToolTip(withNativeShortcuts(qfTr("Làm lại (⇧⌘Z)")));
    connect(redo_, &QAction::triggered, this, [editor] { editor->redo(); });
    // "&&": a single "&" would mark a mnemonic.
    crop_ = toolbar_->addAction(symbolIcon(QStringLiteral("crop.rotate")),
                                qfTr("Cắt & nắn").replace(QLatin1Char('&'), QStringLiteral("&&")));
    crop_->setCheckable(true);
    crop_->setToolTip(qfTr("Cắt khung, nắn thẳng, chỉnh phối cảnh (phím R)"));
    // The new state comes from the editor and not from the check mark, which Qt has already
    // flipped by the time triggered arrives.
    connect(crop_, &QAction::triggered, this, [editor] { editor->setCropMode(!editor->cropMode()); });
    split_ = toolbar_->addAction(symbolIcon(QStringLiteral("square.split.2x1")), qfTr("Chia đôi"));
    split_->setCheckable(true);
    split_->setToolTip(qfTr("So sánh trước/sau trên cùng một ảnh, kéo vạch giữa để dời chỗ chia (phím Y). Phím \\ "
                            "để xem nhanh ảnh gốc."));
    // A compare toggle asks for its style; the editor turns compare off when
    // that style is already on. The check mark always follows the editor.
    connect(split_, &QAction::triggered, this, [this, editor] {
        // The argument is the style: false splits one image, true sets two side by side.
        editor->compare(false);
        // The click has flipped the check mark even if the editor sends no signal, so the mark is
        // put right at once.
        refresh();
    });
    sideBySide_ = toolbar_->addAction(symbolIcon(QStringLiteral("rectangle.split.2x1")), qfTr("Cạnh nhau"));
    sideBySide_->setCheckable(true);
    sideBySide_->setToolTip(withNativeShortcuts(
        qfTr("Ảnh gốc và ảnh đã sửa đặt cạnh nhau (⇧Y). Bấm đúp để phóng to cả hai cùng chỗ, ở độ nét gốc.")));
    connect(sideBySide_, &QAction::triggered, this, [this, editor] {
        editor->compare(true);
        refresh();
    });
    // Shown and hidden as one group by refresh(). The spacer belongs to it: without the editor's
    // actions, the first spacer alone pushes the workflow controls to the right end.
    trailing_ = {trailingSpacer_, undo_, redo_, crop_, split_, sideBySide_};
}

// The grid needs both the wish to see it and something to show. With showGrid() on and 5 photos
// this is false; with showGrid() on and an empty library it is true, so an empty tab shows the
// editor page.
bool ContentView::showsEditor() const {
    return !(tab_.library().showGrid() && !tab_.library().items().isEmpty());
}

// Sets the state of the layout and toolbar from the models and Settings. It keeps no record of
// what was shown before, so calling it more often than needed changes nothing.
void ContentView::refresh() {
    const EditorModel& editor = tab_.editor();
    const LibraryModel& library = tab_.library();
    const bool hasPhotos = !library.items().isEmpty();
    const bool editorShown = showsEditor();
    main_->setCurrentWidget(editorShown ? editorLayout_ : gridHost_);
    // The filmstrip is for moving between photos, so it and its divider appear from two photos on.
    stripDivider_->setVisible(library.items().size() >= 2);
    filmstrip_->setVisible(library.items().size() >= 2);
    // The page may just have been switched, so the progress view is lifted above it again.
    batch_->raise();

    const bool browserShown = Settings::shared().boolValue(kBrowserVisible, true);
    browser_->setVisible(browserShown);
    browserHandle_->setVisible(browserShown);
    // The saved width is a double and is rounded to whole pixels: 260.6 gives 261. A fixed width
    // also keeps the layout from stretching the browser.
    browser_->setFixedWidth(int(std::lround(Settings::shared().doubleValue(kBrowserWidth, kDefaultBrowserWidth))));
    browserToggle_->setToolTip(withNativeShortcuts(
        browserShown ? qfTr("Ẩn khung thư mục (⌃⌘S)") : qfTr("Hiện khung thư mục để duyệt ảnh trong máy (⌃⌘S)")));
    modeAction_->setVisible(hasPhotos);
    // These marks follow showGrid() and not showsEditor(). The two differ only for an empty
    // library, and then the switch is hidden.
    libraryMode_->setChecked(library.showGrid());
    // Both calls are needed: an exclusive group ignores the unchecking of its checked button, so
    // going from grid to editor it is this line that moves the mark.
    editMode_->setChecked(!library.showGrid());

    for (QAction* a : trailing_) a->setVisible(editorShown);
    tetherBadgeAction_->setVisible(tab_.tether().active());
    // The inspector lies inside the editor page, so this setting has no visible effect while the
    // grid is shown.
    inspector_->setVisible(Settings::shared().boolValue(kInspectorVisible, true));
    // Cropping and comparing need an open image; undo and redo follow their own flags.
    const bool open = editor.source() != nullptr;
    undo_->setEnabled(editor.canUndo());
    redo_->setEnabled(editor.canRedo());
    crop_->setEnabled(open);
    crop_->setChecked(editor.cropMode());
    split_->setEnabled(open);
    sideBySide_->setEnabled(open);
    // At most one of the two compare buttons is checked. With compareMode() off neither is,
    // whatever compareSideBySide() says.
    split_->setChecked(editor.compareMode() && !editor.compareSideBySide());
    sideBySide_->setChecked(editor.compareMode() && editor.compareSideBySide());
}

ExportPopover* ContentView::exportPopover() const { return popover_; }

void ContentView::openExportPopover() {
    // A request while the popover exists does nothing, so there is never a second one.
    if (popover_) return;
    EditorModel* editor = &tab_.editor();
    // Close first, then export: the save panel opens over the window, not the popover.
    popover_ = new ExportPopover(*editor, [this, editor] {
        // The member is tested first because the popover may already be gone when the callback
        // runs.
        if (popover_) popover_->close();
        editor->exportPanel();
    }, this);
    popover_->popUp(exportMenu_);
}

ExportRecipeSheet* ContentView::recipeSheet() const { return recipeSheet_; }

void ContentView::openRecipeSheet() {
    if (recipeSheet_) {
        // A second request brings the existing sheet to the front, which keeps what was entered
        // there.
        recipeSheet_->raise();
        return;
    }
    // The parent is the window and not this view, so the sheet belongs to the window as a whole.
    recipeSheet_ = new ExportRecipeSheet(tab_.library(), std::make_shared<WindowRecipeSheetPanels>(), window());
    recipeSheet_->open();
}

TetherPanel* ContentView::tetherPanel() const { return tetherPanel_; }

void ContentView::openTetherPanel() {
    if (tetherPanel_) return;
    tetherPanel_ = new TetherPanel(tab_.tether(), tab_.editor(), this);
    // Anchored to the button even when the badge was clicked. The badge disappears once tethering
    // stops, and the panel needs a visible anchor to open again after its folder chooser.
    tetherPanel_->popUp(toolbar_->widgetForAction(tether_));
}

void ContentView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without URLs is not accepted here, and Qt delivers the drop only after an accepted
    // enter.
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty()) event->acceptProposedAction();
}

void ContentView::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first item, and only a local file: nothing is fetched from elsewhere.
    const QUrl first = urls.first();
    if (!first.isLocalFile()) return;
    const QString path = first.toLocalFile();
    if (path.isEmpty()) return;
    // The path may be a photo or a folder; this view does not tell them apart and leaves that to
    // the manager.
    manager_.openPhotos(path);
}

void ContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painted before the children, so the grey shows wherever they leave a gap or do not paint a
    // background.
    p.fillRect(rect(), theme::grey(0.11));
}

}  // namespace qf::ui

/*
 * Builds the menus in the constructor and keeps their actions in step with the current tab. add()
 * files each action under its untranslated title, and refresh() finds it again by that same text
 * to set its state and title. rebind() moves the model signal connections to the tab that is now
 * current and then calls refresh(). A command therefore changes a model or a setting, the change
 * signal comes back, and refresh() updates the menu; handlers don't touch the actions themselves.
 */
#include "app/AppCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "recipe/SettingsGroup.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/canvas/CompositionOverlay.h"
#include "ui/common/ShortcutText.h"
#include "ui/library/MarkCommands.h"

namespace qf::app {

namespace {

// These keys are shared by the handlers that write them and, for the two visibility flags, by
// refresh(), which picks the "Ẩn" or "Hiện" title from them.
const QString kBrowserVisible = QStringLiteral("browser.visible");
const QString kInspectorVisible = QStringLiteral("inspector.visible");
const QString kInspectorTab = QStringLiteral("inspector.tab");

// A key that was never stored counts as true, so the first flip stores false and hides the panel.
// refresh() reads with the same default; if the two differed, the title would contradict the
// panel.
void flip(const QString& key) {
    Settings& s = Settings::shared();
    s.setBool(key, !s.boolValue(key, true));
}

// A title as a menu shows it: "&" is a mnemonic mark, so a real one is doubled.
QString menuText(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Also turns the inspector on, since choosing a tab in a hidden column would show nothing.
void showTab(const QString& tab) {
    Settings::shared().setString(kInspectorTab, tab);
    Settings::shared().setBool(kInspectorVisible, true);
}

}  // namespace

// The key does two jobs: it is the source text for translation and the lookup name in actions_.
// Changing a title here means changing the same text in refresh(), down to the double space in
// "Sửa ảnh  (E)". Adding a second action with the same key would replace the first in the hash,
// and refresh() would no longer reach the first.
QAction* AppCommands::add(QMenu* menu, const char* key, const QString& glyphs, std::function<void()> run) {
    QAction* a = menu->addAction(menuText(qfTr(key)));
    // With empty glyphs the action gets no shortcut of its own. Several of those titles name a
    // plain key in brackets, such as "(E)", which is just text here.
    if (!glyphs.isEmpty()) a->setShortcut(ui::glyphSequence(glyphs));
    // With this object as the context, the connection ends when it is destroyed. The checked flag
    // that triggered carries is dropped, so a handler that needs it connects directly, as the
    // reversed-order action does.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_.insert(QByteArray(key), a);
    return a;
}

// The window is the QObject parent and deletes this object. The manager is held by reference and
// has to outlive it, because handlers and slots go on using it.
AppCommands::AppCommands(WorkspaceManager& manager, QMenuBar* bar, QWidget* window)
    : QObject(window), manager_(manager), window_(window) {
    // Handlers copy this pointer, or a lambda holding it, by value, since the constructor's locals
    // are gone by the time an action fires. Capturing an EditorModel& here instead would tie the
    // command to the tab that was current at start-up.
    WorkspaceManager* m = &manager_;
    auto editor = [m]() -> EditorModel& { return m->current().editor(); };
    auto library = [m]() -> LibraryModel& { return m->current().library(); };

    // File.
    QMenu* file = bar->addMenu(qfTr("Tệp"));
    add(file, QT_TR_NOOP("Dự án mới"), QStringLiteral("⌘T"), [m] { m->newTab(); });
    add(file, QT_TR_NOOP("Mở dự án…"), QStringLiteral("⇧⌘O"), [m] { m->openProjectPanel(); });
    add(file, QT_TR_NOOP("Mở ảnh hoặc thư mục…"), QStringLiteral("⌘O"), [m] { m->openPhotosPanel(); });
    add(file, QT_TR_NOOP("Nhập ảnh từ thẻ nhớ…"), QStringLiteral("⌃⌘I"), [m] { m->setShowImport(true); });
    file->addSeparator();
    add(file, QT_TR_NOOP("Đóng dự án"), QStringLiteral("⌘W"), [m] { m->close(m->current()); });
    add(file, QT_TR_NOOP("Lưu dự án"), QStringLiteral("⌘S"), [m] { m->save(m->current(), false); });
    add(file, QT_TR_NOOP("Lưu dự án thành…"), QStringLiteral("⇧⌘S"), [m] { m->save(m->current(), true); });
    file->addSeparator();
    add(file, QT_TR_NOOP("Xuất ảnh…"), QStringLiteral("⌘E"), [editor] { editor().exportPanel(); });

    // Edit.
    QMenu* edit = bar->addMenu(qfTr("Sửa"));
    add(edit, QT_TR_NOOP("Hoàn tác"), QStringLiteral("⌘Z"), [editor] { editor().undo(); });
    add(edit, QT_TR_NOOP("Làm lại"), QStringLiteral("⇧⌘Z"), [editor] { editor().redo(); });

    // View.
    QMenu* view = bar->addMenu(qfTr("Xem"));
    add(view, QT_TR_NOOP("Ẩn khung thư mục"), QStringLiteral("⌃⌘S"), [] { flip(kBrowserVisible); });
    view->addSeparator();
    add(view, QT_TR_NOOP("Ẩn cột chỉnh sửa  (Tab)"), {}, [] { flip(kInspectorVisible); });
    QMenu* tabs = view->addMenu(qfTr("Thẻ chỉnh sửa"));
    // QT_TR_NOOP marks the text for translation but returns it unchanged, so the table holds raw
    // keys and add() does the translating.
    const std::pair<const char*, const char*> inspectorTabs[] = {{QT_TR_NOOP("Cơ bản"), "basic"},
                                                                 {QT_TR_NOOP("Chân dung"), "portrait"},
                                                                 {QT_TR_NOOP("AI"), "ai"},
                                                                 {QT_TR_NOOP("Sửa ảnh"), "fix"},
                                                                 {QT_TR_NOOP("Thông tin"), "info"}};
    // The table order sets the shortcut digit: "basic" gets ⌥⌘1, "portrait" ⌥⌘2, and so on up to
    // "info" with ⌥⌘5. Inserting a row shifts the digits of the rows after it.
    int n = 1;
    for (const auto& [title, raw] : inspectorTabs) {
        const QString tab = QString::fromLatin1(raw);
        add(tabs, title, QStringLiteral("⌥⌘") + QString::number(n++), [tab] { showTab(tab); });
    }
    add(view, QT_TR_NOOP("Thông tin ảnh, từ khóa"), QStringLiteral("⌘K"), [] { showTab(QStringLiteral("info")); });
    view->addSeparator();
    // The setShortcuts() call below replaces the whole list, including the shortcut add() has just
    // set, so ⌘+ has to be named there again.
    QAction* zoomIn = add(view, QT_TR_NOOP("Phóng to"), QStringLiteral("⌘+"), [editor] { editor().zoomStep(1); });
    // Ctrl+= too: on most keyboards "+" needs Shift.
    zoomIn->setShortcuts({ui::glyphSequence(QStringLiteral("⌘+")), ui::glyphSequence(QStringLiteral("⌘="))});
    add(view, QT_TR_NOOP("Thu nhỏ"), QStringLiteral("⌘−"), [editor] { editor().zoomStep(-1); });
    // An empty optional stands for fitting the frame, as opposed to a fixed factor such as the 1.0
    // of the 100% command.
    add(view, QT_TR_NOOP("Vừa khung"), QStringLiteral("⌘0"), [editor] { editor().setZoom(std::nullopt); });
    QMenu* guides = view->addMenu(qfTr("Lưới bố cục"));
    // An action group is exclusive by default, so checking one guide unchecks the previous one.
    auto* guideGroup = new QActionGroup(this);
    // The order here has to follow the enum's integer values, because refresh() compares each
    // action's position in guideActions_ with int(guide()). A guide added to the enum but not here
    // would leave no entry checked while it is active.
    for (CompositionGuide g : {CompositionGuide::none, CompositionGuide::thirds, CompositionGuide::center,
                               CompositionGuide::golden, CompositionGuide::diagonals}) {
        QAction* a = guides->addAction(ui::guideLabel(g));
        a->setCheckable(true);
        guideGroup->addAction(a);
        connect(a, &QAction::triggered, this, [editor, g] { editor().setGuide(g); });
        guideActions_ << a;
    }
    add(view, QT_TR_NOOP("100%"), QStringLiteral("⌘1"), [editor] { editor().setZoom(1.0); });

    // Library.
    QMenu* lib = bar->addMenu(qfTr("Thư viện"));
    // One command for both directions: from the grid it opens the editor, from the editor it
    // returns to the grid. refresh() changes the title to match.
    add(lib, QT_TR_NOOP("Sửa ảnh  (E)"), {}, [library] {
        if (library().showGrid())
            library().openEditor();
        else
            library().setShowGrid(true);
    });
    add(lib, QT_TR_NOOP("Tìm ảnh"), QStringLiteral("⌘F"), [library] {
        library().setShowGrid(true);
        library().requestSearchFocus();
    });
    QMenu* sort = lib->addMenu(qfTr("Sắp xếp theo"));
    auto* sortGroup = new QActionGroup(this);
    // As with the guides, the position in sortActions_ has to equal the integer value of the
    // LibrarySort it stands for.
    for (LibrarySort s : {LibrarySort::name, LibrarySort::captureTime, LibrarySort::rating, LibrarySort::edited,
                          LibrarySort::flag, LibrarySort::label}) {
        QAction* a = sort->addAction(label(s));
        a->setCheckable(true);
        sortGroup->addAction(a);
        connect(a, &QAction::triggered, this, [library, s] { library().setSortOrder(s); });
        sortActions_ << a;
    }
    // Left out of the group so that it can be checked together with a sort order. The handler
    // listens to triggered, which setChecked() doesn't emit, so refresh() can update the mark
    // without writing back to the model.
    sortDescending_ = sort->addAction(qfTr("Đảo ngược thứ tự"));
    sortDescending_->setCheckable(true);
    connect(sortDescending_, &QAction::triggered, this,
            [library](bool on) { library().setSortDescending(on); });
    add(lib, QT_TR_NOOP("Bỏ mọi bộ lọc"), {}, [library] { library().clearFilters(); });
    add(lib, QT_TR_NOOP("Thông tin ảnh cho các ảnh đang chọn…"), QStringLiteral("⌥⌘I"), [library] {
        library().setShowGrid(true);
        library().setShowMetaSheet(true);
    });
    lib->addSeparator();
    add(lib, QT_TR_NOOP("Bỏ chọn"), QStringLiteral("⌘D"), [library] { library().setSelection({}); });
    add(lib, QT_TR_NOOP("Chọn tất cả"), QStringLiteral("⌥⌘A"), [library] { library().selectAll(); });
    lib->addSeparator();
    add(lib, QT_TR_NOOP("Chép chỉnh sửa"), QStringLiteral("⇧⌘C"), [library] { library().copySettings(usualSettingsGroups()); });
    add(lib, QT_TR_NOOP("Dán chỉnh sửa cho ảnh đang chọn"), QStringLiteral("⇧⌘V"), [library] { library().paste(); });
    lib->addSeparator();
    add(lib, QT_TR_NOOP("Xuất các ảnh đang chọn…"), QStringLiteral("⇧⌘E"), [library] { library().batchExportPanel(); });
    lib->addSeparator();
    // The library is looked up through a function that gives null when there are no tabs, so
    // current() isn't called on an empty list.
    new ui::MarkCommands(lib, [m]() -> LibraryModel* { return m->tabs().empty() ? nullptr : &m->current().library(); });

    // Photo.
    QMenu* photo = bar->addMenu(qfTr("Ảnh"));
    add(photo, QT_TR_NOOP("Xem ảnh gốc  (\\)"), {}, [editor] { editor().setShowOriginal(!editor().showOriginal()); });
    add(photo, QT_TR_NOOP("Cắt & nắn thẳng  (R)"), {}, [editor] { editor().setCropMode(!editor().cropMode()); });
    add(photo, QT_TR_NOOP("Nắn thẳng tự động"), QStringLiteral("⇧⌘L"), [editor] { editor().autoStraighten(); });
    add(photo, QT_TR_NOOP("Xoay trái 90°"), QStringLiteral("⌘["), [editor] { editor().rotateQuarter(false); });
    add(photo, QT_TR_NOOP("Xoay phải 90°"), QStringLiteral("⌘]"), [editor] { editor().rotateQuarter(true); });
    photo->addSeparator();
    add(photo, QT_TR_NOOP("So sánh chia đôi  (Y)"), {}, [editor] { editor().compare(false); });
    add(photo, QT_TR_NOOP("So sánh cạnh nhau  (⇧Y)"), {}, [editor] { editor().compare(true); });
    add(photo, QT_TR_NOOP("Chọn điểm trắng  (W)"), {}, [editor] { editor().setWhitePickerActive(!editor().whitePickerActive()); });
    add(photo, QT_TR_NOOP("Chân dung tự động"), QStringLiteral("⌥⌘P"), [editor] { editor().autoPortrait(); });
    photo->addSeparator();
    // Selects the "info" tab without touching the visibility flag, so a hidden inspector stays
    // hidden here, unlike with showTab().
    add(photo, QT_TR_NOOP("Lưu bản chụp nhanh"), QStringLiteral("⇧⌘N"), [editor] {
        editor().addSnapshot(QString());
        Settings::shared().setString(kInspectorTab, QStringLiteral("info"));
    });
    photo->addSeparator();
    QMenu* brushes = photo->addMenu(qfTr("Cọ và vùng chỉnh"));
    // The submenu's own action is registered by hand because add() did not make it. That lets
    // refresh() disable the whole submenu when no photo is open.
    actions_.insert("Cọ và vùng chỉnh", brushes->menuAction());
    add(brushes, QT_TR_NOOP("Thêm lớp cọ vẽ  (K)"), {}, [editor] { editor().addLayer(MaskLayer::Kind::brush); });
    add(brushes, QT_TR_NOOP("Thêm dải chuyển  (M)"), {}, [editor] { editor().addLayer(MaskLayer::Kind::linear); });
    add(brushes, QT_TR_NOOP("Thêm vùng tròn  (⇧M)"), {}, [editor] { editor().addLayer(MaskLayer::Kind::radial); });
    // The mode is read back after it is set, and the rest happens only if healing is now on. The
    // null id clears the selected mask layer, and the inspector moves to the "fix" tab.
    add(brushes, QT_TR_NOOP("Bật cọ xóa vết  (Q)"), {}, [editor] {
        EditorModel& e = editor();
        e.setHealMode(!e.healMode());
        if (e.healMode()) {
            e.setSelectedLayer(QUuid());
            Settings::shared().setString(kInspectorTab, QStringLiteral("fix"));
        }
    });
    brushes->addSeparator();
    add(brushes, QT_TR_NOOP("Cọ nhỏ hơn  ([)"), {}, [editor] { editor().stepBrush(false); });
    add(brushes, QT_TR_NOOP("Cọ lớn hơn  (])"), {}, [editor] { editor().stepBrush(true); });
    add(brushes, QT_TR_NOOP("Hiện/ẩn vùng đang chỉnh  (O)"), {}, [editor] { editor().toggleAreaOverlay(); });
    add(photo, QT_TR_NOOP("Hiện vùng cháy sáng  (J)"), {}, [editor] { editor().setShowClipping(!editor().showClipping()); });
    photo->addSeparator();
    add(photo, QT_TR_NOOP("Đặt lại mọi chỉnh sửa"), QStringLiteral("⇧⌘R"), [editor] { editor().resetAll(); });

    // Help.
    QMenu* help = bar->addMenu(qfTr("Trợ giúp"));
    add(help, QT_TR_NOOP("Phím tắt"), QStringLiteral("⌘/"), [m] { m->setShowShortcuts(true); });

    // Refreshing as a menu opens catches state whose change has no connection in rebind(). The
    // signals are still needed, because a shortcut works without opening a menu and a disabled
    // action ignores its shortcut.
    for (QMenu* menu : {file, edit, view, lib, photo, help}) connect(menu, &QMenu::aboutToShow, this, &AppCommands::refresh);
    connect(&manager_, &WorkspaceManager::tabsChanged, this, &AppCommands::rebind);
    // Both signals are needed: the list of tabs can change, and the selection can move while the
    // list stays the same.
    connect(&manager_, &WorkspaceManager::selectedIDChanged, this, &AppCommands::rebind);
    connect(&Settings::shared(), &Settings::changed, this, &AppCommands::refresh);
    rebind();
}

// Drops the old tab's connections before making new ones; otherwise each tab switch would add
// another set and background tabs would go on triggering refreshes. Disconnecting a handle whose
// sender is already destroyed does nothing.
void AppCommands::rebind() {
    for (const auto& c : std::as_const(tabConnections_)) disconnect(c);
    tabConnections_.clear();
    // With no tabs there is nothing to follow. The next tabsChanged brings control back here.
    if (manager_.tabs().empty()) return;
    Workspace& tab = manager_.current();
    EditorModel* editor = &tab.editor();
    LibraryModel* library = &tab.library();
    // The braced list compiles only if the signals share one exact type. A signal with different
    // parameters needs its own connect() call, appended to tabConnections_ so that it is released
    // with the rest.
    for (auto signal : {&EditorModel::sourceChanged, &EditorModel::canUndoChanged, &EditorModel::historyChanged,
                        &EditorModel::showOriginalChanged, &EditorModel::cropModeChanged,
                        &EditorModel::compareModeChanged, &EditorModel::compareSideBySideChanged,
                        &EditorModel::showClippingChanged, &EditorModel::healModeChanged, &EditorModel::guideChanged})
        tabConnections_ << connect(editor, signal, this, &AppCommands::refresh);
    // These cover what refresh() reads from the library. The filter signals are here because the
    // clear-filters command is enabled by the number of active filters.
    for (auto signal : {&LibraryModel::itemsChanged, &LibraryModel::showGridChanged, &LibraryModel::selectionChanged,
                        &LibraryModel::clipboardChanged, &LibraryModel::sortOrderChanged,
                        &LibraryModel::sortDescendingChanged, &LibraryModel::searchTextChanged,
                        &LibraryModel::flagFilterChanged, &LibraryModel::minRatingChanged,
                        &LibraryModel::labelFiltersChanged, &LibraryModel::kindFilterChanged,
                        &LibraryModel::editFilterChanged, &LibraryModel::labelNoneChanged,
                        &LibraryModel::ratingOpChanged})
        tabConnections_ << connect(library, signal, this, &AppCommands::refresh);
    refresh();
}

void AppCommands::refresh() {
    // Leaves the actions as they were, since there is no current tab to read from.
    if (manager_.tabs().empty()) return;
    Workspace& tab = manager_.current();
    const EditorModel& e = tab.editor();
    const LibraryModel& l = tab.library();
    const bool open = e.source() != nullptr;
    const bool hasPhotos = !l.items().isEmpty();
    const bool selected = !l.selection().isEmpty();
    Settings& s = Settings::shared();
    // A key that isn't in actions_ is skipped silently, so a misspelt one shows up only as an
    // action that stops following its state. Leaving out the title gives a null string, which
    // keeps the present text.
    auto set = [this](const char* key, bool enabled, const QString& title = {}) {
        QAction* a = actions_.value(QByteArray(key));
        if (!a) return;
        a->setEnabled(enabled);
        if (!title.isNull()) a->setText(menuText(title));
    };
    set("Xuất ảnh…", open);
    set("Hoàn tác", e.canUndo());
    set("Làm lại", e.canRedo());
    set("Ẩn khung thư mục", true,
        s.boolValue(kBrowserVisible, true) ? qfTr("Ẩn khung thư mục") : qfTr("Hiện khung thư mục"));
    set("Ẩn cột chỉnh sửa  (Tab)", true,
        s.boolValue(kInspectorVisible, true) ? qfTr("Ẩn cột chỉnh sửa  (Tab)") : qfTr("Hiện cột chỉnh sửa  (Tab)"));
    for (const char* key : {"Phóng to", "Thu nhỏ", "Vừa khung", "100%"}) set(key, open);
    // guideActions_[2] is the center entry, for example, so it is checked exactly when the guide's
    // integer value is 2.
    for (int i = 0; i < guideActions_.size(); ++i) guideActions_[i]->setChecked(int(e.guide()) == i);

    set("Sửa ảnh  (E)", hasPhotos, l.showGrid() ? qfTr("Sửa ảnh  (E)") : qfTr("Lưới ảnh  (G)"));
    set("Tìm ảnh", hasPhotos);
    for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(int(l.sortOrder()) == i);
    sortDescending_->setChecked(l.sortDescending());
    set("Bỏ mọi bộ lọc", l.filter().activeFilterCount() > 0);
    set("Thông tin ảnh cho các ảnh đang chọn…", selected);
    set("Bỏ chọn", selected);
    set("Chọn tất cả", hasPhotos);
    set("Chép chỉnh sửa", open);
    set("Dán chỉnh sửa cho ảnh đang chọn", l.clipboard().has_value());
    set("Xuất các ảnh đang chọn…", selected);

    set("Xem ảnh gốc  (\\)", open, e.showOriginal() ? qfTr("Xem ảnh đã chỉnh  (\\)") : qfTr("Xem ảnh gốc  (\\)"));
    set("Cắt & nắn thẳng  (R)", open, e.cropMode() ? qfTr("Xong cắt khung  (R)") : qfTr("Cắt & nắn thẳng  (R)"));
    set("So sánh chia đôi  (Y)", open,
        e.compareMode() && !e.compareSideBySide() ? qfTr("Tắt so sánh  (Y)") : qfTr("So sánh chia đôi  (Y)"));
    set("So sánh cạnh nhau  (⇧Y)", open,
        e.compareMode() && e.compareSideBySide() ? qfTr("Tắt so sánh  (⇧Y)") : qfTr("So sánh cạnh nhau  (⇧Y)"));
    set("Bật cọ xóa vết  (Q)", open, e.healMode() ? qfTr("Tắt cọ xóa vết  (Q)") : qfTr("Bật cọ xóa vết  (Q)"));
    set("Hiện vùng cháy sáng  (J)", open,
        e.showClipping() ? qfTr("Ẩn vùng cháy sáng  (J)") : qfTr("Hiện vùng cháy sáng  (J)"));
    // These depend on nothing but an open photo and keep their titles, so they share one loop.
    for (const char* key : {"Nắn thẳng tự động", "Xoay trái 90°", "Xoay phải 90°", "Chọn điểm trắng  (W)", "Chân dung tự động",
                            "Lưu bản chụp nhanh", "Cọ và vùng chỉnh", "Thêm lớp cọ vẽ  (K)", "Thêm dải chuyển  (M)",
                            "Thêm vùng tròn  (⇧M)", "Cọ nhỏ hơn  ([)", "Cọ lớn hơn  (])",
                            "Hiện/ẩn vùng đang chỉnh  (O)", "Đặt lại mọi chỉnh sửa"})
        set(key, open);
}

}  // namespace qf::app

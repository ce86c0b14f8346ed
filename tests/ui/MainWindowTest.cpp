// The window root, tab strip, toolbar, status line and drops, driven through
// the real widgets over real camera files.
#include <QAbstractButton>
#include <QDropEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include "UiTestSupport.h"
#include "model/project/ProjectFile.h"
#include "model/tether/TetherModel.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/export/ExportRecipe.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/EmptyState.h"
#include "ui/canvas/StatusBar.h"
#include "ui/common/ShortcutText.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/export/ExportRecipeSheet.h"
#include "ui/importer/ImportSheet.h"
#include "ui/layers/LayerEditor.h"
#include "ui/layers/LayersPanel.h"
#include "ui/panels/BackdropPanel.h"
#include "ui/presets/PresetImportButton.h"
#include "ui/ai/LocalModelsView.h"
#include "model/workspace/Workspace.h"
#include "ui/window/AutosaveBanner.h"
#include "ui/window/Shortcuts.h"
#include "ui/window/TabStrip.h"
#include "ui/window/WindowDialogs.h"

using namespace uitest;
using qf::ui::CanvasView;

namespace {

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, EmptyTabShowsEmptyStateAndDisabledEditorTools) {
    auto* view = content();
    EXPECT_EQ(window->tabStrip()->height(), 30);
    EXPECT_EQ(view->canvas()->slot(), CanvasView::Slot::empty);
    EXPECT_TRUE(view->canvas()->emptyState()->isVisible());
    EXPECT_TRUE(view->showsEditor());
    EXPECT_FALSE(view->libraryMode()->isVisible());
    EXPECT_TRUE(view->undoAction()->isVisible());
    EXPECT_FALSE(view->cropToggle()->isEnabled());
    EXPECT_FALSE(view->splitToggle()->isEnabled());
    EXPECT_EQ(window->windowTitle(), qf::Workspace::defaultName());
    EXPECT_EQ(view->statusBar()->height(), 26);
    EXPECT_FALSE(view->statusBar()->fileLabel()->isVisible());
    saveScreen(window.get(), QStringLiteral("empty"));
    // The first size is 1440 × 900 where the screen's free area holds it, else
    // that area (the offscreen screen is smaller, at scale 2 smaller still).
    EXPECT_EQ(firstSize, QSize(1440, 900).boundedTo(window->screen()->availableSize()))
        << "made at " << firstSize.width() << " × " << firstSize.height() << ", scale " << window->devicePixelRatioF();
    // At the least size a 1920 × 1080 screen at scale 2 allows, nothing is cut.
    const QSize before = window->size();
    window->resize(960, 540);
    QApplication::processEvents();
    saveScreen(window.get(), QStringLiteral("empty-960x540"));
    window->resize(before);
    // Return presses the empty state's open button; a cancelled panel changes nothing.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(prompts.openPanels, 1);
    EXPECT_EQ(view->canvas()->slot(), CanvasView::Slot::empty);
}

TEST_F(MainWindowTest, StatusLineToolbarAndCompareFollowTheEditor) {
    QF_SHARED_FILE_OR_SKIP(dng, "raw/colorchart.dng");
    ASSERT_TRUE(openPhoto(dng));
    library().setShowGrid(false);
    auto* view = content();
    auto* status = view->statusBar();
    EXPECT_EQ(status->height(), 26);
    // The photo's full size is the DNG's default crop of its 1888 × 1182 sensor.
    EXPECT_EQ(status->sizeLabel()->text(), QStringLiteral("1734 × 1156"));
    EXPECT_EQ(status->fileLabel()->text(), QStringLiteral("colorchart.dng"));
    EXPECT_FALSE(status->editedLabel()->isVisible());
    EXPECT_EQ(view->canvas()->slot(), CanvasView::Slot::photo);
    EXPECT_GT(distinctColours(view->canvas()), 20) << "the canvas shows the photo";

    // Compare toggles ask the editor for their style.
    view->splitToggle()->trigger();
    EXPECT_TRUE(editor().compareMode());
    EXPECT_FALSE(editor().compareSideBySide());
    EXPECT_TRUE(view->splitToggle()->isChecked());
    EXPECT_FALSE(status->zoomMenuButton()->isEnabled()) << "no zoom while comparing";
    view->sideBySideToggle()->trigger();
    EXPECT_TRUE(editor().compareMode());
    EXPECT_TRUE(editor().compareSideBySide());
    EXPECT_FALSE(view->splitToggle()->isChecked());
    EXPECT_TRUE(view->sideBySideToggle()->isChecked());
    view->sideBySideToggle()->trigger();
    EXPECT_FALSE(editor().compareMode());
    EXPECT_FALSE(view->sideBySideToggle()->isChecked());

    // An edit: undo enabled at once, the edited note, the crop toggle.
    qf::Adjustments a = editor().adjustments();
    a.exposure = 0.7;
    editor().setAdjustments(a);
    EXPECT_TRUE(view->undoAction()->isEnabled());
    EXPECT_TRUE(status->editedLabel()->isVisible());
    view->cropToggle()->trigger();
    EXPECT_TRUE(editor().cropMode());
    EXPECT_TRUE(view->cropToggle()->isChecked());
    view->cropToggle()->trigger();
    EXPECT_FALSE(editor().cropMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    saveScreen(window.get(), QStringLiteral("editor"));

    // The window fits a 1920 × 1080 screen at every scale (960 × 540 points at
    // scale 2): its least size, and the least its parts need (the stacked
    // library and editor pages ask for the room of both).
    const qreal scale = window->devicePixelRatioF();
    const QSize screenPoints(int(1920 / scale), int(1080 / scale));
    for (const QSize least : {window->minimumSize(), window->minimumSizeHint()}) {
        EXPECT_LE(least.width(), screenPoints.width()) << "at scale " << scale;
        EXPECT_LE(least.height(), screenPoints.height()) << "at scale " << scale;
    }
    // So small, the editor and the library still read whole (texts shortened).
    const QSize before = window->size();
    window->resize(std::max(window->minimumSizeHint().width(), 960), 540);
    for (const bool grid : {false, true}) {
        library().setShowGrid(grid);
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
        QTest::qWait(50);
        saveScreen(window.get(), grid ? QStringLiteral("library-960x540") : QStringLiteral("editor-960x540"));
    }
    library().setShowGrid(false);
    window->resize(before);
}

TEST_F(MainWindowTest, LibraryModeOnAFolderHidesTheEditorGroup) {
    QF_SHARED_FILE_OR_SKIP(folder, "jpeg");
    manager->openPhotos(qpath(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().items().isEmpty() && !library().isLoading(); }, kWait));
    auto* view = content();
    EXPECT_TRUE(library().showGrid());
    EXPECT_FALSE(view->showsEditor());
    // The toolbar lays its items out again on the next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->libraryMode()->isVisible(); }, 2000));
    EXPECT_TRUE(view->libraryMode()->isChecked());
    EXPECT_FALSE(view->undoAction()->isVisible());
    EXPECT_FALSE(view->canvas()->isVisible());
    saveScreen(window.get(), QStringLiteral("library"));
    // "Chỉnh sửa" in the mode picker shows the canvas.
    QTest::mouseClick(view->editMode(), Qt::LeftButton);
    EXPECT_FALSE(library().showGrid());
    EXPECT_TRUE(view->showsEditor());
    EXPECT_TRUE(view->undoAction()->isVisible());
}

// File > Open with the window's real chooser: a folder picked whole opens in
// the library (no need to open one of its photos).
TEST_F(MainWindowTest, AFolderChosenInTheOpenDialogOpensInTheLibrary) {
    qftest::TempDir dir;
    const QString folder = qpath(dir / "Tiệc cưới");
    QDir().mkpath(folder);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(folder + QStringLiteral("/A.jpg")));
    qf::ui::WindowPrompts real;
    real.setWindow(window.get());
    prompts.openWith = [&](const qf::OpenPanel& panel) { return real.chooseOpenFiles(panel); };
    pickInChooser(qpath(dir.path()), {QString::fromUtf8("Tiệc cưới")}, QStringLiteral("open-dialog-folder"));
    manager->openPhotosPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().folder() && !library().isLoading(); }, kWait));
    EXPECT_EQ(QDir::cleanPath(*library().folder()), QDir::cleanPath(folder));
    EXPECT_EQ(library().items().size(), 1);
}

// The words of one chooser as it showed them.
struct ChooserWords {
    QString lookIn, fileName, fileType, accept, reject;
    QString columns;  // the detail view's column titles, Qt's own words
    bool operator==(const ChooserWords&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChooserWords& w) {
    return out << '[' << w.lookIn.toStdString() << " | " << w.fileName.toStdString() << " | "
               << w.fileType.toStdString() << " | " << w.accept.toStdString() << " | " << w.reject.toStdString() << " | "
               << w.columns.toStdString() << ']';
}

// Runs `open`, which shows a modal chooser; reads the chooser's words and
// cancels it.
ChooserWords wordsOfChooser(const std::function<void()>& open) {
    ChooserWords words;
    QTimer::singleShot(0, [&] {
        const QPointer<QFileDialog> dialog = shownModal<QFileDialog>();
        if (!dialog) return;
        words = {dialog->labelText(QFileDialog::LookIn), dialog->labelText(QFileDialog::FileName),
                 dialog->labelText(QFileDialog::FileType), dialog->labelText(QFileDialog::Accept),
                 dialog->labelText(QFileDialog::Reject)};
        if (const auto* details = dialog->findChild<QTreeView*>()) {
            QStringList titles;
            for (int c = 0; c < details->model()->columnCount(details->rootIndex()); ++c)
                titles << details->model()->headerData(c, Qt::Horizontal).toString();
            words.columns = titles.join(u" | ");
        }
        dialog->reject();
    });
    open();
    return words;
}

// Every file and folder chooser of the program speaks the interface
// language, whichever kind it is: open, save or folder.
TEST_F(MainWindowTest, EveryFileChooserSpeaksTheInterfaceLanguage) {
    enum Kind { open, save, folder };
    const struct {
        const char* what;
        Kind kind;
        std::function<void(QWidget*, qf::Workspace&)> show;
        const char* accept = nullptr;  // a confirm word of its own, in Vietnamese and English
        const char* acceptInEnglish = nullptr;
    } choosers[] = {
        {"project save", save, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowPrompts prompts;
             prompts.setWindow(w);
             prompts.chooseSaveFile({QStringLiteral("Dự án.qfproj"), std::nullopt, QStringLiteral("Lưu dự án")});
         }},
        {"project open", open, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowPrompts prompts;
             prompts.setWindow(w);
             qf::OpenPanel panel;
             panel.projects = true;
             prompts.chooseOpenFiles(panel);
         }},
        {"photo or folder open", open, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowPrompts prompts;
             prompts.setWindow(w);
             prompts.chooseOpenFiles({});
         }},
        {"export save", save, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowExportPanels(w).chooseSaveFile({QString(), QStringLiteral("A.jpg"), std::nullopt,
                                                           QStringLiteral("jpg"), QStringLiteral("image/jpeg")});
         }},
        {"folder browser folder", folder, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowExportPanels(w).chooseFolder({QString(), QStringLiteral("Thư mục"), std::nullopt});
         }},
        {"tether folder", folder, [](QWidget* w, qf::Workspace& tab) {
             qf::ui::equipTab(tab, w);  // as the application does for every tab
             tab.tether().chooseFolder();
         }},
        {"watermark logo", open, [](QWidget* w, qf::Workspace&) {
             qf::ui::WindowRecipeSheetPanels().chooseLogo(w, QStringLiteral("Logo"));
         }},
        {"backdrop picture", open, [](QWidget* w, qf::Workspace& tab) {
             qf::ui::BackdropPanel panel({tab.editor(), tab.library()}, w);
             panel.chooseBackground();
         }},
        {"local model folder", folder, [](QWidget* w, qf::Workspace&) {
             qf::ui::LocalModelsView view([] {}, w);
             view.importFolder();
         }},
        {"preset import", open, [](QWidget* w, qf::Workspace&) { qf::ui::PresetImportButton::choosePresetFiles(w); },
         "Thêm", "Add"},
    };
    // Each kind's words, in Vietnamese and in English.
    // Qt's own words (the columns) come from the table of Qt's words the
    // program installs in Vietnamese, as AppLanguage does at start.
    const QString vietnameseColumns = QString::fromUtf8("Tên | Dung lượng | Loại | Ngày sửa");
    const QString englishColumns = QStringLiteral("Name | Size | Type | Date Modified");
    const ChooserWords vietnamese[] = {
        {"Tìm trong:", "Tên tệp:", "Loại tệp:", "Mở", "Hủy", vietnameseColumns},
        {"Tìm trong:", "Tên tệp:", "Loại tệp:", "Lưu", "Hủy", vietnameseColumns},
        {"Tìm trong:", "Thư mục:", "Loại tệp:", "Chọn", "Hủy", vietnameseColumns},
    };
    const ChooserWords english[] = {
        {"Look in:", "File name:", "Files of type:", "Open", "Cancel", englishColumns},
        {"Look in:", "File name:", "Files of type:", "Save", "Cancel", englishColumns},
        {"Look in:", "Folder:", "Files of type:", "Select", "Cancel", englishColumns},
    };
    QTranslator englishTable, qtVietnamese;
    ASSERT_TRUE(englishTable.load(QStringLiteral(QF_ENGLISH_QM)));
    ASSERT_TRUE(qtVietnamese.load(QStringLiteral(QF_QT_VI_QM)));
    QCoreApplication::installTranslator(&qtVietnamese);
    for (const bool inEnglish : {false, true}) {
        if (inEnglish) {
            QCoreApplication::removeTranslator(&qtVietnamese);
            QCoreApplication::installTranslator(&englishTable);
            qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
        }
        for (const auto& c : choosers) {
            ChooserWords expected = (inEnglish ? english : vietnamese)[c.kind];
            if (c.accept) expected.accept = QString::fromUtf8(inEnglish ? c.acceptInEnglish : c.accept);
            EXPECT_EQ(wordsOfChooser([&] { c.show(window.get(), tab()); }), expected)
                << c.what << (inEnglish ? " in English" : "");
        }
    }
    QCoreApplication::removeTranslator(&englishTable);
    qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
}

// What a save chooser showed and did with a name typed too long.
struct SaveChooserSeen {
    QString proposed;
    bool noteAtFirst = true;
    QString noteWhenTooLong;
    bool saveEnabledWhenTooLong = true;
    bool stayedOpen = false;
    bool noteWithAShortName = true;
};

// Runs `open`, which shows a modal save chooser; reads the name it proposes,
// types a name too long (under 255 characters, but Vietnamese letters take
// two or three bytes each), tries to save it, types a short one, cancels.
SaveChooserSeen seenInSaveChooser(const std::function<void()>& open, const QString& screen) {
    SaveChooserSeen seen;
    QTimer::singleShot(0, [&] {
        const QPointer<QFileDialog> dialog = shownModal<QFileDialog>();
        if (!dialog) return;
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QPushButton* save = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save);
        // The sentence under the field, when one shows.
        auto note = [&] {
            settleLayouts();
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisible() && l->wordWrap() && !l->text().isEmpty()) return l->text();
            return QString();
        };
        seen.proposed = field->text();
        seen.noteAtFirst = !note().isEmpty();
        field->clear();
        typeText(field, QString(90, QChar(0x1EC7)));  // "ệ" × 90: 270 bytes, and the extension on top
        seen.noteWhenTooLong = note();
        seen.saveEnabledWhenTooLong = save->isEnabled();
        saveScreen(dialog, screen);
        QTest::keyClick(field, Qt::Key_Return);
        // Refused however the dialog is told to accept it.
        if (dialog) QMetaObject::invokeMethod(dialog, "accept");
        seen.stayedOpen = dialog && dialog->isVisible();
        if (!dialog) return;
        field->clear();
        typeText(field, QString::fromUtf8("Cưới"));
        seen.noteWithAShortName = !note().isEmpty();
        dialog->reject();
    });
    open();
    return seen;
}

// A save chooser proposes a name the system can store: a project named after
// a folder whose name takes all the 255 bytes a name may hold, or an export
// named after it, is offered the longest beginning that fits with its
// extension, cut between letters; an edited photo's copy keeps "-chinh" too. A name typed too long is refused with a
// sentence under the field saying why, in both languages.
TEST_F(MainWindowTest, SaveChoosersProposeANameThatFitsAndSayWhyATypedOneDoesNot) {
    qftest::TempDir dir;
    // 8 + 239 bytes, then "ệ" over the 248th byte, where a name with ".qfproj" must end.
    const QString kept = QString::fromUtf8("Cưới ") + QString(239, u'a');
    const QString folderName = kept + QChar(0x1EC7) + QStringLiteral("bbbbb");
    ASSERT_EQ(folderName.toUtf8().size(), 255);
    const QString folder = qpath(dir / folderName.toStdString());
    ASSERT_TRUE(QDir().mkpath(folder));
    // A photo named as long as a name with ".jpg" may be: its edited copy's
    // "-chinh.jpg" is kept whole, the photo's own part made shorter.
    const QString photo = qpath(dir / (kept + QStringLiteral(".jpg")).toStdString());
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    ASSERT_TRUE(pixels.save(photo, "JPG"));
    manager->openPhotos(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().folder() && !library().isLoading(); }, kWait));
    qf::ui::WindowPrompts real;
    real.setWindow(window.get());
    prompts.saveWith = [&](const qf::ProjectSavePanel& panel) { return real.chooseSaveFile(panel); };
    qf::ui::equipTab(tab(), window.get());  // the window's choosers for the tab's exports

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(QF_ENGLISH_QM)));
    const std::shared_ptr<void> back(nullptr, [&](void*) {
        QCoreApplication::removeTranslator(&english);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    });
    const struct {
        const char* route;
        std::function<void()> open;
        QString proposed;
    } routes[] = {
        {"project", [&] { EXPECT_FALSE(manager->save(tab(), true)); }, kept + QStringLiteral(".qfproj")},
        {"export",
         [&] {
             qf::ui::WindowExportPanels(window.get())
                 .chooseSaveFile({QString(), folderName + QStringLiteral(".jpg"), qpath(dir.path()), QStringLiteral("jpg"),
                                  QStringLiteral("image/jpeg")});
         },
         kept + QChar(0x1EC7) + QStringLiteral("b.jpg")},
        {"edited", [&] { library().exportOne(photo); }, kept.chopped(2) + QStringLiteral("-chinh.jpg")},
    };
    for (const bool inEnglish : {false, true}) {
        if (inEnglish) {
            QCoreApplication::installTranslator(&english);
            qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
        }
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(r.route) + (inEnglish ? " in English" : ""));
            const SaveChooserSeen seen = seenInSaveChooser(
                r.open, QStringLiteral("save-name-too-long-%1%2").arg(QLatin1String(r.route), inEnglish ? "-en" : ""));
            EXPECT_EQ(seen.proposed, r.proposed);
            EXPECT_LE(seen.proposed.toUtf8().size(), 255);
            EXPECT_FALSE(seen.noteAtFirst);
            EXPECT_EQ(seen.noteWhenTooLong,
                      qf::fill(qfTr("Tên tệp quá dài: một tên chỉ chứa được %lld byte, mà mỗi chữ có dấu chiếm 2–3 "
                                    "byte. Hãy đặt tên ngắn hơn."),
                               {QStringLiteral("255")}));
            if (inEnglish) EXPECT_TRUE(seen.noteWhenTooLong.startsWith(QStringLiteral("The file name is too long")));
            EXPECT_FALSE(seen.saveEnabledWhenTooLong);
            EXPECT_TRUE(seen.stayedOpen);
            EXPECT_FALSE(seen.noteWithAShortName);
        }
    }
}

// Offscreen there is neither a file manager on the bus nor a desktop opener:
// showing a file says so instead of failing silently.
TEST_F(MainWindowTest, ShowingAFileWithoutAFileManagerSaysSo) {
    qftest::TempDir dir;
    const QString file = qpath(dir / "Ảnh xuất.jpg");
    QFile(file).open(QIODevice::WriteOnly);
    QString told;
    qf::ui::WindowExportPanels panels(window.get(), [&](const QString& sentence) { told = sentence; });
    panels.reveal(file);
    EXPECT_TRUE(told.contains(QString::fromUtf8("“Ảnh xuất.jpg”"))) << told.toStdString();
}

TEST_F(MainWindowTest, TabsSwitchCloseAndTitleFollowTheManager) {
    qf::Workspace& first = tab();
    auto* firstView = content();
    QTest::mouseClick(window->tabStrip()->newButton(), Qt::LeftButton);
    ASSERT_EQ(manager->tabs().size(), 2u);
    qf::Workspace& second = tab();
    EXPECT_NE(&first, &second);
    EXPECT_NE(content(), firstView);
    // A click on the first tab selects it.
    auto* firstButton = window->tabStrip()->button(first.id());
    ASSERT_NE(firstButton, nullptr);
    QTest::mouseClick(firstButton, Qt::LeftButton, {}, QPoint(20, 13));
    EXPECT_EQ(&tab(), &first);
    EXPECT_EQ(content(), firstView);
    // Unsaved: the title says so.
    first.setHasUnsavedChanges(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(firstButton, &leave);
    EXPECT_EQ(window->windowTitle(), first.name() + QStringLiteral(" — ") + qfTr("chưa lưu"));
    EXPECT_TRUE(firstButton->showsDot());
    first.setHasUnsavedChanges(false);
    // The tab's tip names its project file exactly as it is ("&" and markup included).
    for (const char* path : {"/home/an/Tiệc & Lễ.qfproj", "/home/an/<b>đậm</b>.qfproj"}) {
        first.setFileURL(QString::fromUtf8(path));
        QHelpEvent hover(QEvent::ToolTip, QPoint(20, 13), firstButton->mapToGlobal(QPoint(20, 13)));
        QApplication::sendEvent(firstButton, &hover);
        EXPECT_EQ(tipAsShown(QToolTip::text()), QString::fromUtf8(path));
    }
    QToolTip::hideText();
    // The close button of the second tab closes it and its view goes.
    auto* secondButton = window->tabStrip()->button(second.id());
    const QUuid secondId = second.id();
    QTest::mouseClick(secondButton, Qt::LeftButton, {}, secondButton->closeRect().center().toPoint());
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_EQ(window->contentFor(secondId), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tabStrip()->button(secondId), nullptr);
}

// Tabs made after the window is up show in the real strip, selected and in
// view, and Ctrl+Tab / Ctrl+Shift+Tab walk through them both ways.
TEST_F(MainWindowTest, LaterTabsShowInTheStripAndCtrlTabCyclesThem) {
    qf::ui::TabStrip* strip = window->tabStrip();
    auto shownInStrip = [&](const QUuid& id) {
        qf::ui::TabButton* b = strip->button(id);
        if (!b || !b->isVisible() || b->width() < 120) return false;
        // Inside the strip's visible part, left of the new-project button.
        const QRect r(b->mapTo(strip, QPoint(0, 0)), b->size());
        return strip->rect().contains(r) && r.right() < strip->newButton()->geometry().left() &&
               b->visibleRegion().boundingRect() == b->rect();
    };
    std::vector<QUuid> ids{tab().id()};
    for (int i = 0; i < 2; ++i) {
        ids.push_back(manager->newTab().id());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInStrip(ids.back()); }, 2000)) << "tab " << i + 2;
        EXPECT_TRUE(strip->button(ids.back())->selected());
    }
    for (const QUuid& id : ids) EXPECT_TRUE(shownInStrip(id));
    saveScreen(strip, QStringLiteral("tab-strip-three-tabs"));

    // A renamed tab takes the width its new name wants: a name is shortened
    // only past the tab's largest width (240), however the strip has room.
    const struct {
        const char* name;
        bool whole;
    } names[] = {{"Lễ cưới Minh Anh & Hoàng Nam", true},
                 {"New project", true},
                 {"Thánh lễ Bổn mạng giáo xứ Thánh Giuse, Hà Nội, buổi sáng Chủ nhật", false}};
    for (const auto& n : names) {
        const QString name = QString::fromUtf8(n.name);
        manager->tabs()[1]->setName(name);
        qf::ui::TabButton* b = strip->button(ids[1]);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settleLayouts();
                return (b->shownName() == name) == n.whole && shownInStrip(ids[1]) && shownInStrip(ids[2]);
            },
            2000))
            << n.name << ": shown as " << b->shownName().toStdString() << " in " << b->width();
        EXPECT_LE(b->width(), 240);
        if (!n.whole) EXPECT_EQ(b->width(), 240) << n.name;
        saveScreen(strip, QStringLiteral("tab-strip-renamed"));
    }

    // From the last tab: forwards wraps to the first, backwards wraps to the last.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        size_t expected;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 0},
                 {Qt::Key_Tab, Qt::ControlModifier, 1},
                 {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                 {Qt::Key_Tab, Qt::ControlModifier, 0}};
    // The shortcuts sheet names the keys the strip answers to.
    QString sheetRow;
    for (const auto& group : qf::ui::shortcutGroups())
        for (const auto& item : group.items)
            if (item.what == qfTr("Dự án sau / dự án trước")) sheetRow = qf::ui::nativeKeyText(item.keys);
    EXPECT_EQ(qf::ui::TabStrip::tabKeys(1), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    EXPECT_EQ(qf::ui::TabStrip::tabKeys(-1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    EXPECT_EQ(sheetRow, qf::ui::TabStrip::tabKeys(1).toString(QKeySequence::NativeText) + QStringLiteral("  /  ") +
                            qf::ui::TabStrip::tabKeys(-1).toString(QKeySequence::NativeText));
    for (const auto& s : steps) {
        QTest::keyClick(content(), s.key, s.mods);
        EXPECT_EQ(tab().id(), ids[s.expected]) << "after key " << s.key << " to tab " << s.expected;
        EXPECT_TRUE(strip->button(ids[s.expected])->selected());
    }

    // Closing one takes its button out of the strip; the rest stay in view.
    manager->close(*manager->tabs()[1]);
    EXPECT_EQ(strip->button(ids[1]), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->findChildren<qf::ui::TabButton*>().size() == 2; }, 2000));
    EXPECT_TRUE(shownInStrip(ids[0]));
    EXPECT_TRUE(shownInStrip(ids[2]));
}

// A project whose name is far longer than any file's (written by another
// program, or damaged) opens with its name shortened where it is read: the
// window's title and the tab are handed at most the name's bound, the tab
// shows its beginning and "…".
TEST_F(MainWindowTest, AProjectsLongNameIsShownShortened) {
    qftest::TempDir temp;
    const QString head = QString::fromUtf8("Lễ cưới Minh Anh & Hoàng Nam ");
    qf::ProjectFile project;
    project.name = head + QString(200000, u'x');
    const QString path = QString::fromStdString((temp / "dài.qfproj").string());
    project.write(path.toStdString());
    manager->openProject(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab().fileURL() == path; }, 5000));
    const QString ellipsis = QString::fromUtf8("…");
    EXPECT_EQ(tab().name().size(), qf::ProjectFile::maxNameChars);
    EXPECT_TRUE(tab().name().startsWith(head));
    EXPECT_TRUE(window->windowTitle().startsWith(head));
    EXPECT_LE(window->windowTitle().size(), qf::ProjectFile::maxNameChars + 20) << "title handed the whole name";
    qf::ui::TabButton* button = window->tabStrip()->button(tab().id());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { settleLayouts(); return button->width() == 240; }, 2000));
    EXPECT_TRUE(button->shownName().startsWith(head.left(10)));
    EXPECT_TRUE(button->shownName().endsWith(ellipsis));
    saveScreen(window->tabStrip(), QStringLiteral("tab-strip-long-name"));
}

TEST_F(MainWindowTest, ADroppedCorruptJpegIsReportedAndKept) {
    qftest::TempDir temp;
    const QString broken = qpath(temp / "hong.jpg");
    const QByteArray bytes("\xFF\xD8\xFF\xE0 not really a jpeg at all", 30);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto* view = content();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(broken), QUrl::fromLocalFile(qpath(temp / "other.jpg"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().message().isEmpty(); }, kWait));
    EXPECT_TRUE(editor().message().startsWith(QStringLiteral("Không mở được ảnh"))) << editor().message().toStdString();
    EXPECT_TRUE(view->canvas()->messageChip()->isVisible());
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes) << "the dropped file is untouched";
    // A drop from elsewhere than a local file opens nothing.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("http://127.0.0.1/x.jpg"))});
    QDropEvent remoteDrop(QPointF(400, 300), Qt::CopyAction, &remote, Qt::LeftButton, {});
    const QString before = editor().photoPath();
    QApplication::sendEvent(view, &remoteDrop);
    EXPECT_EQ(editor().photoPath(), before);
}

}  // namespace

namespace {

// A label's text as it is shown: as rich text where Qt reads it so.
QString labelAsShown(const QLabel* l) {
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!rich) return l->text();
    QTextDocument doc;
    doc.setHtml(l->text());
    return doc.toPlainText().replace(QChar(0x00A0), u' ');
}

// Names in a message (a project file, a reason quoting a path) are shown as
// they are, never read as markup: a name that looks like HTML shows its
// brackets, not a large red heading, in the message and in its details.
// An unsaved tab whose autosave copy cannot be written (a file stands where
// the copies' folder should be) says so in the grid and in the editor alike,
// whole, through every autosave that fails, until a copy is written again.
TEST_F(MainWindowTest, TheAutosaveWarningStaysInBothViewsUntilACopyIsWritten) {
    auto photo = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!photo) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openPhoto(*photo));
    ASSERT_TRUE(tab().hasUnsavedChanges());
    namespace fs = std::filesystem;
    // The session is on for this test only; its keys and copies go with it.
    qunsetenv("QUILLFRAME_FRESH");
    const fs::path copies = qf::autosave::fileFor(tab()).parent_path();
    const fs::path aside = copies.string() + ".aside";
    struct Restore {
        fs::path copies, aside;
        ~Restore() {
            std::error_code ec;
            if (fs::is_regular_file(copies, ec)) fs::remove(copies, ec);
            if (fs::exists(aside, ec)) fs::rename(aside, copies, ec);
            qputenv("QUILLFRAME_FRESH", "1");
            qf::Settings::shared().remove(QStringLiteral("session.tabs"));
            qf::Settings::shared().remove(QStringLiteral("session.selected"));
        }
    } restore{copies, aside};
    fs::rename(copies, aside);
    { std::ofstream(copies) << "not a folder"; }
    ASSERT_TRUE(fs::is_regular_file(copies));

    const QString failed = QString::fromUtf8("Không tự lưu được");
    // The label in view that says it, or null.
    const auto shownWarning = [&]() -> QLabel* {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith(failed)) return l;
        return nullptr;
    };
    const auto whole = [](QLabel* l) {
        const QRect needed = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 100000),
                                                           Qt::TextWordWrap | int(l->alignment()), l->text());
        return needed.width() <= l->width() && needed.height() <= l->height();
    };
    struct Tick {
        const char* view;
        bool grid;
    };
    for (const Tick t : {Tick{"grid", true}, Tick{"editor", false}, Tick{"grid", true}}) {
        SCOPED_TRACE(t.view);
        library().setShowGrid(t.grid);
        manager->persistSession();  // what each autosave tick runs
        settleLayouts();
        QLabel* label = shownWarning();
        ASSERT_NE(label, nullptr) << "nothing says the autosave failed";
        EXPECT_EQ(label->text(), tab().autosaveWarning());
        EXPECT_TRUE(label->text().endsWith(QString::fromUtf8("lưu dự án."))) << label->text().toStdString();
        EXPECT_TRUE(whole(label)) << label->text().toStdString();
        saveScreen(window.get(), QStringLiteral("autosave-warning-%1").arg(QLatin1String(t.view)));
    }
    // The editor's passing messages come and go; the warning stays.
    library().setShowGrid(false);
    editor().setMessage(QStringLiteral("Một"));
    editor().setMessage(QString());
    EXPECT_NE(shownWarning(), nullptr);

    // Room again: the next autosave writes the copy and the warning goes.
    fs::remove(copies);
    fs::rename(aside, copies);
    manager->persistSession();
    EXPECT_TRUE(fs::exists(qf::autosave::fileFor(tab())));
    EXPECT_EQ(shownWarning(), nullptr);
    EXPECT_FALSE(content()->autosaveBanner()->isVisible());
    qf::autosave::remove(tab());
}

TEST_F(MainWindowTest, MessagesShowNamesAsPlainText) {
    const QString name = QStringLiteral("<h1><font color=red>BIG RED.qfproj");
    qf::ui::WindowPrompts prompts;
    prompts.setWindow(window.get());
    const struct {
        const char* screen;
        std::function<void()> show;
    } cases[] = {
        {"restore-problems-plain",
         [&] {
             qf::ui::showRestoreProblems(window.get(), {QStringLiteral("Không mở được dự án “") + name + u'”',
                                                        QStringLiteral("/tmp/") + name});
         }},
        {"alert-plain", [&] { prompts.runAlert({name, QStringLiteral("cannot create /tmp/") + name, {"OK"}}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QPointer<QMessageBox> box;
            if (!QTest::qWaitFor(
                    [&] {
                        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        return box && box->isVisible();
                    },
                    kWait))
                return;
            for (const QLabel* l : box->findChildren<QLabel*>())
                if (l->isVisible()) shown << labelAsShown(l);
            saveScreen(box, QString::fromLatin1(c.screen));
            box->done(0);
        });
        c.show();
        const QString all = shown.join(u'\n');
        EXPECT_GE(all.count(name), 2) << all.toStdString();
    }
}

// The lines of a wrapping label laid out at its width as Qt lays them out,
// and those wider than the label: their end runs past its edge.
QStringList linesPastTheEdge(const QLabel* l) {
    QTextLayout layout(labelAsShown(l), l->font(), l);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(l->contentsRect().width());
        if (line.naturalTextWidth() > l->contentsRect().width() + 0.5)
            out << layout.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return out;
}

// The quit prompt of a project named without spaces, as long as a name can
// be, in both languages: the name wraps inside the prompt between its
// letters, and the closing quote and "trước khi thoát?" are seen whole.
TEST_F(MainWindowTest, ALongProjectNameWrapsInsideTheQuitPrompt) {
    auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!photo) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openPhoto(*photo));
    const QString name = QString(120, u'a') + QStringLiteral("_Đám_cưới_Ngọc_Ánh_") + QString(60, u'b');
    tab().setName(name);
    qf::ui::WindowPrompts real;
    real.setWindow(window.get());
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "en" : "vi");
        std::optional<InEnglish> english;
        if (inEnglish) english.emplace();
        prompts.alerts.clear();
        prompts.answers = {1};  // "Hủy": the quit stops at this tab
        EXPECT_FALSE(manager->closeAllForQuit());
        ASSERT_EQ(prompts.alerts.size(), 1u);
        QStringList past;
        QString shown;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            const QPointer<QMessageBox> box = shownModal<QMessageBox>();
            if (!box) return;
            seen = true;
            settleLayouts();
            EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
            for (QLabel* l : box->findChildren<QLabel*>()) {
                if (!l->isVisible() || l->text().isEmpty()) continue;
                past << linesPastTheEdge(l);
                if (QRect(l->mapTo(box, QPoint(0, 0)), l->size()).right() > box->rect().right()) past << l->text();
                shown += labelAsShown(l);
            }
            saveScreen(box, QStringLiteral("quit-long-name-%1").arg(inEnglish ? u"en" : u"vi"));
            box->done(1);
        });
        real.runAlert(prompts.alerts.front());
        EXPECT_TRUE(seen);
        EXPECT_TRUE(past.isEmpty()) << past.join(u'\n').toStdString();
        // The whole name is there to read, once the places it may wrap are taken out.
        EXPECT_TRUE(shown.remove(QChar(0x200B)).contains(u'“' + name + u'”')) << shown.toStdString();
    }
}

TEST_F(MainWindowTest, ShortcutSheetFollowsTheManagerFlag) {
    const auto groups = qf::ui::shortcutGroups();
    ASSERT_EQ(groups.size(), 6);
    int rows = 0;
    for (const auto& g : groups) rows += int(g.items.size());
    EXPECT_EQ(rows, 44);
    manager->setShowShortcuts(true);
    auto* sheet = window->findChild<qf::ui::ShortcutsSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(manager->showShortcuts()) << "closing the sheet lowers the flag";
}

}  // namespace

namespace {

// Letters only Vietnamese writes (and the tone marks on any vowel).
bool vietnameseLetter(QChar c) {
    if (!c.isLetter() || c.unicode() < 0x80) return false;
    return QStringView(u"ăâđêôơưĂÂĐÊÔƠƯ").contains(c) || (c.unicode() >= 0x00C0 && c.unicode() <= 0x024F) ||
           (c.unicode() >= 0x1EA0 && c.unicode() <= 0x1EF9);
}

// The innermost visible widgets whose least width reaches past `room`
// (the reason a column is wider than its view).
std::string tooWide(QWidget* column, int room) {
    QStringList out;
    for (QWidget* w : column->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const int right = w->mapTo(column, QPoint(0, 0)).x() + std::max(w->minimumSizeHint().width(), w->minimumWidth());
        if (right <= room) continue;
        const bool inner = std::none_of(w->children().begin(), w->children().end(), [&](QObject* o) {
            auto* c = qobject_cast<QWidget*>(o);
            return c && c->isVisible() &&
                   c->mapTo(column, QPoint(0, 0)).x() + std::max(c->minimumSizeHint().width(), c->minimumWidth()) > room;
        });
        if (inner) {
            auto* label = qobject_cast<QAbstractButton*>(w);
            out << QStringLiteral("%1 \"%2\" ends at %3").arg(QString::fromLatin1(w->metaObject()->className()),
                                                                label ? label->text() : QString(), QString::number(right));
        }
    }
    return out.join(QStringLiteral("; ")).toStdString();
}

// Walks the window's screens a person reaches first: the empty tab, the
// library grid, the editor with each inspector tab, the editor of a layer
// of each kind, the shortcuts sheet.
// saveScreen reads each one (glyphs, clipped labels); `check` sees its texts.
class ScreenWalk : public PanelFixture {
protected:
    void walk(const QString& prefix, const std::function<void(const QString&, QWidget*)>& check) {
        check(prefix + QStringLiteral("empty"), window.get());
        saveScreen(window.get(), prefix + QStringLiteral("empty"));
        auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
        if (!photo) GTEST_SKIP() << "shared test data absent";
        ASSERT_TRUE(openPhoto(*photo));
        library().setShowGrid(true);
        QTest::qWait(50);  // the grid lays its cells out on the next turns
        check(prefix + QStringLiteral("library"), window.get());
        saveScreen(window.get(), prefix + QStringLiteral("library"));
        library().setShowGrid(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inspector()->isVisible(); }, kWait));
        std::set<int> columnWidths;  // one width for every tab: nothing jumps sideways
        for (const auto tab : qf::ui::allInspectorTabs) {
            QTest::mouseClick(inspector()->tabs()->button(tab), Qt::LeftButton);
            QApplication::processEvents();
            columnWidths.insert(inspector()->widget()->width());
            // Every section is open here: none may need more than the column
            // gives, or its right edge (values, reset buttons) is cut off.
            EXPECT_LE(inspector()->widget()->minimumSizeHint().width(), inspector()->viewport()->width())
                << "tab " << int(tab) << ": " << tooWide(inspector()->widget(), inspector()->viewport()->width());
            const QString name = prefix + QStringLiteral("tab-") + QString::number(int(tab));
            check(name, window.get());
            saveScreen(window.get(), name);
        }
        EXPECT_EQ(columnWidths.size(), 1u);
        // A layer of each kind, made in the walk's language, with its editor open.
        QTest::mouseClick(inspector()->tabs()->button(qf::ui::InspectorTab::fix), Qt::LeftButton);
        auto* layers = panel<qf::ui::LayersPanel>("layers");
        ASSERT_NE(layers, nullptr);
        if (!section("layers")->expanded()) section("layers")->toggle();  // folded by an earlier test
        for (const qf::MaskLayer::Kind kind : {qf::MaskLayer::Kind::linear, qf::MaskLayer::Kind::radial,
                                               qf::MaskLayer::Kind::brush, qf::MaskLayer::Kind::bright,
                                               qf::MaskLayer::Kind::sky}) {
            editor().addLayer(kind);
            // The kind's name, in the walk's language (the list shortens it where long).
            QLabel layerName(editor().adjustments().layers.last().name);
            check(prefix + QStringLiteral("layer-name"), &layerName);
            ASSERT_TRUE(QTest::qWaitFor([&] { return layers->layerEditor() && layers->layerEditor()->isVisible(); }, kWait));
            QApplication::processEvents();
            EXPECT_LE(inspector()->widget()->minimumSizeHint().width(), inspector()->viewport()->width())
                << "layer " << int(kind) << ": " << tooWide(inspector()->widget(), inspector()->viewport()->width());
            const QString name = prefix + QStringLiteral("layer-") + QString::number(int(kind));
            check(name, window.get());
            saveScreen(window.get(), name);
        }
        manager->setShowShortcuts(true);
        auto* sheet = window->findChild<qf::ui::ShortcutsSheet*>();
        ASSERT_NE(sheet, nullptr);
        QApplication::processEvents();
        check(prefix + QStringLiteral("shortcuts"), sheet);
        saveScreen(sheet, prefix + QStringLiteral("shortcuts"));
        manager->setShowShortcuts(false);
        // The sheets of the toolbar: export recipes (the defaults), import.
        content()->openRecipeSheet();
        QWidget* recipes = content()->recipeSheet();
        ASSERT_NE(recipes, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(recipes));
        check(prefix + QStringLiteral("recipes"), recipes);
        saveScreen(recipes, prefix + QStringLiteral("recipes"));
        recipes->close();
        manager->setShowImport(true);
        qf::ui::ImportSheet* import = window->importSheet();
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
        settleLayouts();
        // No card: the source box says so whole, with room to spare.
        EXPECT_EQ(import->sourceMenu()->text().toStdString(),
                  qfTr("Chưa chọn — cắm thẻ nhớ hoặc chọn thư mục").toStdString());
        check(prefix + QStringLiteral("import"), import);
        saveScreen(import, prefix + QStringLiteral("import"));
        import->close();
    }
};

TEST_F(ScreenWalk, NoScreenShowsAnotherPlatformsKeysOrACutLabel) {
    walk(QStringLiteral("walk-"), [](const QString&, QWidget*) {});
}

// The same walk with the English table: no Vietnamese letter on any screen
// (the test photo's file and folder names are plain ASCII). Tips are left to
// the translation check: their tables are built once per process, in the
// language of the first test that shows one.
class EnglishScreenWalk : public ScreenWalk {
protected:
    void SetUp() override {
        ASSERT_TRUE(english_.load(QStringLiteral(QF_ENGLISH_QM)));
        QCoreApplication::installTranslator(&english_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
        ScreenWalk::SetUp();
    }
    void TearDown() override {
        ScreenWalk::TearDown();
        QCoreApplication::removeTranslator(&english_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    }
    QTranslator english_;
};

// The inspector in the states its panels take as the photo is edited, in
// Vietnamese and in English: the AI tab after a cut-out started by either
// button, with each background, and every tab with a style, a crop and a
// cut-out in the recipe. No panel, in any state, needs more than the column:
// past its right edge the values, "Đặt lại" and "Gỡ tách nền" would be cut off,
// with nothing to scroll to them.
class PanelStates : public PanelFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (std::string_view(GetParam()) == "en") {
            english_.emplace();
            ASSERT_TRUE(english_->loaded());
        }
        PanelFixture::SetUp();
    }
    void TearDown() override {
        PanelFixture::TearDown();
        english_.reset();
    }
    // Every section of the tab open, as a person reading it all has it.
    void openTab(qf::ui::InspectorTab tab) {
        QTest::mouseClick(inspector()->tabs()->button(tab), Qt::LeftButton);
        for (qf::ui::PanelSection* s : inspector()->sections())
            if (!s->expanded()) s->toggle();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& all = inspector()->sections();
                // Shown and done unfolding: a body still growing squeezes its labels.
                return std::all_of(all.begin(), all.end(), [](auto* s) {
                    return s->content()->isVisible() &&
                           s->content()->parentWidget()->maximumHeight() == QWIDGETSIZE_MAX;
                });
            },
            kWait));
    }
    // Screenshot of the column scrolled to the section `id`, or the window.
    void expectFits(const QString& state, const char* id = nullptr) {
        settleLayouts();
        QApplication::processEvents();
        QWidget* column = inspector()->widget();
        const int room = inspector()->viewport()->width();
        EXPECT_LE(column->minimumSizeHint().width(), room) << state.toStdString() << ": " << tooWide(column, room);
        EXPECT_LE(column->width(), room) << state.toStdString();
        const QString name = QStringLiteral("panel-state-%1-%2").arg(QLatin1String(GetParam()), state);
        if (!id) return saveScreen(window.get(), name);
        inspector()->verticalScrollBar()->setValue(section(id)->y());
        saveScreen(inspector(), name);
    }
    std::optional<InEnglish> english_;
};

TEST_P(PanelStates, NoPanelInAnyStateIsWiderThanItsColumn) {
    auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!photo) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openShown(*photo));
    for (const bool people : {true, false}) {
        openTab(qf::ui::InspectorTab::ai);
        auto* backdrop = panel<qf::ui::BackdropPanel>("backdrop");
        ASSERT_NE(backdrop, nullptr);
        if (people) expectFits(QStringLiteral("cutout-start"), "backdrop");
        QTest::mouseClick(people ? backdrop->peopleButton() : backdrop->objectsButton(), Qt::LeftButton);
        ASSERT_TRUE(editor().adjustments().backdrop.has_value());
        // Once the things of the photo are found (their chips shown, or none).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !backdrop->finding(); }, kWait));
        for (int kind = 0; kind < 4; ++kind) {
            QTest::mouseClick(backdrop->kindPicker()->segment(kind), Qt::LeftButton);
            expectFits(QStringLiteral("cutout-%1-%2").arg(people ? u"people" : u"things").arg(kind), "backdrop");
        }
        QTest::mouseClick(backdrop->removeButton(), Qt::LeftButton);
        ASSERT_FALSE(editor().adjustments().backdrop.has_value());
    }
    qf::Adjustments edited = editor().adjustments();
    edited.style = qf::PhotoStyle::cinematic;
    edited.crop = qf::CropRect{0.1, 0.1, 0.8, 0.8};
    edited.backdrop = qf::Backdrop();
    edited.backdrop->kind = qf::Backdrop::Kind::color;
    editor().setAdjustments(edited);
    for (const auto tab : qf::ui::allInspectorTabs) {
        openTab(tab);
        expectFits(QStringLiteral("edited-tab-%1").arg(int(tab)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelStates, ::testing::Values("vi", "en"),
                         [](const auto& info) { return std::string(info.param); });

// A "&" that a button or menu item would take as its mnemonic mark.
bool loneAmpersand(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (i + 1 < text.size() && text[i + 1] == u'&')
            ++i;
        else
            return true;
    }
    return false;
}

// The button and menu texts of the screen, where "&" marks a mnemonic.
QStringList mnemonicTexts(QWidget* root) {
    QStringList out;
    std::function<void(const QList<QAction*>&)> actions = [&](const QList<QAction*>& list) {
        for (QAction* a : list) {
            out << a->text();
            if (a->menu()) actions(a->menu()->actions());
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu()) actions(b->menu()->actions());
        actions(w->actions());
    }
    return out;
}

TEST_F(EnglishScreenWalk, NoScreenShowsVietnamese) {
    // English that counts wrongly; the recipe sheet has no list of places,
    // so "Places" there would be the watermark's position mistranslated.
    const QRegularExpression onePhotos(QStringLiteral("(^|[^0-9,.])1 photos"));
    walk(QStringLiteral("walk-en-"), [&](const QString& screen, QWidget* root) {
        for (const QString& text : shownTexts(root, false)) {
            if (std::any_of(text.begin(), text.end(), vietnameseLetter))
                ADD_FAILURE() << screen.toStdString() << ": " << text.toStdString();
            if (text.contains(onePhotos) || (screen.endsWith(QStringLiteral("recipes")) && text == QStringLiteral("Places")))
                ADD_FAILURE() << screen.toStdString() << ": wrong English " << text.toStdString();
        }
        for (const QString& text : mnemonicTexts(root))
            if (loneAmpersand(text)) ADD_FAILURE() << screen.toStdString() << ": \"&\" shown as a mnemonic in " << text.toStdString();
    });
}

// Counts in English: one photo, two photos. A Vietnamese text with two
// meanings has an English entry for each.
TEST(EnglishTable, CountsTakeTheirFormAndOneWordItsMeaning) {
    QTranslator englishTable;
    ASSERT_TRUE(englishTable.load(QStringLiteral(QF_ENGLISH_QM)));
    QCoreApplication::installTranslator(&englishTable);
    // Every count the table holds, in both its forms: one photo, two photos.
    const struct {
        const char* key;
        const char* one;
        const char* two;
    } counts[] = {
        {" %n ảnh không đọc được.", " 1 photo could not be read.", " 2 photos could not be read."},
        {" (%n ảnh): ", " (1 photo): ", " (2 photos): "},
        {"%n công thức", "1 recipe", "2 recipes"},
        {"%n loạt", "1 burst", "2 bursts"},
        {"%n loạt chụp", "1 burst", "2 bursts"},
        {"%n ngày", "1 day", "2 days"},
        {"%n nhóm khác", "1 other group", "2 other groups"},
        {"%n nhóm ảnh khác thông số", "1 group of differently shot photos", "2 groups of differently shot photos"},
        {"%n ảnh", "1 photo", "2 photos"},
        {"%n ảnh chưa chép được an toàn (ảnh trên thẻ vẫn còn nguyên, hãy nhập lại):",
         "1 photo was not copied safely (the photos on the card are untouched; import again):",
         "2 photos were not copied safely (the photos on the card are untouched; import again):"},
        {"%n ảnh có lỗi", "1 photo with faults", "2 photos with faults"},
        {"%n ảnh cùng thông số: dùng chung 1 preset",
         "1 photo shot alike: sharing 1 preset",
         "2 photos shot alike: sharing 1 preset"},
        {"%n ảnh dùng chung preset, ", "1 photo shares the preset, ", "2 photos share the preset, "},
        {"%n ảnh không đọc được", "1 photo could not be read", "2 photos could not be read"},
        {"%n ảnh tốt nhất", "1 best photo", "2 best photos"},
        {"%n ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.",
         "1 photo · Tap a photo to view it full size; touch and hold it to save it to your device.",
         "2 photos · Tap a photo to view it full size; touch and hold it to save it to your device."},
        {"%n ảnh · bản xem thử · %@", "1 photo · proof sheet · %@", "2 photos · proof sheet · %@"},
        {"%n ảnh · đã chỉnh %lld · đang chọn %lld",
         "1 photo · %lld edited · %lld selected",
         "2 photos · %lld edited · %lld selected"},
        {"%n ảnh áp y nguyên.", "1 photo gets it unchanged.", "2 photos get it unchanged."},
        {"%n ảnh, %@, chụp %@ (%@) · %lld ảnh mới",
         "1 photo, %@, taken %@ (%@) · %lld new",
         "2 photos, %@, taken %@ (%@) · %lld new"},
        {"%n ảnh, %@: %@; %@ (%lld nhắm mắt, %lld mờ nét).",
         "1 photo, %@: %@; %@ (%lld eyes closed, %lld blurry).",
         "2 photos, %@: %@; %@ (%lld eyes closed, %lld blurry)."},
        {"%n ảnh. Người dùng cùng mạng Wi-Fi quét mã bằng camera điện thoại để xem và lưu ảnh. Ảnh chỉ được chia sẻ khi máy này đang mở Quillframe và chưa bấm Dừng.",
         "1 photo. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed.",
         "2 photos. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed."},
        {"Bảng xem thử %n ảnh", "Proof sheet of 1 photo", "Proof sheet of 2 photos"},
        {"Bấm để thêm “%@” (đang có ở %n ảnh).", "Click to add “%@” (on 1 photo).", "Click to add “%@” (on 2 photos)."},
        {"Bắt đầu chỉnh %n ảnh", "Start editing 1 photo", "Start editing 2 photos"},
        {"Chuẩn bị %n ảnh để chia sẻ qua Wi-Fi",
         "Preparing 1 photo for sharing over Wi-Fi",
         "Preparing 2 photos for sharing over Wi-Fi"},
        {"Chỉnh chuyên gia %n ảnh", "Expert edit of 1 photo", "Expert edit of 2 photos"},
        {"Chọn %n ảnh khác thông số", "Select 1 differently shot photo", "Select 2 differently shot photos"},
        {"Chọn thư mục để lưu %n ảnh đã chỉnh",
         "Choose a folder for the edited photo",
         "Choose a folder for the 2 edited photos"},
        {"Có %n ảnh có người này.", "1 photo shows this person.", "2 photos show this person."},
        {"Khớp %n ảnh theo %@", "Match 1 photo to %@", "Match 2 photos to %@"},
        {"Khớp %n ảnh đang chọn theo ảnh này",
         "Match 1 selected photo to this one",
         "Match 2 selected photos to this one"},
        {"Lọc ảnh tự động %n ảnh", "Automatic culling of 1 photo", "Automatic culling of 2 photos"},
        {"Mở %n ảnh", "Open 1 photo", "Open 2 photos"},
        {"Nhóm %lld · %n ảnh", "Group %lld · 1 photo", "Group %lld · 2 photos"},
        {"Nhóm chuẩn · %n ảnh", "Base group · 1 photo", "Base group · 2 photos"},
        {"Nhập %n ảnh", "Import 1 Photo", "Import 2 Photos"},
        {"Sẽ chỉnh lại preset cho %n ảnh; ",
         "The preset will be refitted for 1 photo; ",
         "The preset will be refitted for 2 photos; "},
        {"Sửa tự động %n ảnh – %@", "Auto-fix 1 photo – %@", "Auto-fix 2 photos – %@"},
        {"Thông tin cho %n ảnh", "Metadata for 1 photo", "Metadata for 2 photos"},
        {"Tìm thấy %n ảnh có người này.", "Found 1 photo of this person.", "Found 2 photos of this person."},
        {"Tìm ảnh có người này trong %n ảnh", "Finding this person in 1 photo", "Finding this person in 2 photos"},
        {"Tấm tốt nhất của loạt %n ảnh", "Best shot of a burst of 1 photo", "Best shot of a burst of 2 photos"},
        {"Xem %n ảnh", "Show 1 photo", "Show 2 photos"},
        {"Xong %lld/%n ảnh", "Done %lld/1 photo", "Done %lld/2 photos"},
        {"Xong: chép %n ảnh, bỏ qua %lld ảnh đã có.",
         "Done: copied 1 photo, skipped %lld already there.",
         "Done: copied 2 photos, skipped %lld already there."},
        {"Xuất %n ảnh", "Export 1 photo", "Export 2 photos"},
        {"Xuất %n ảnh theo công thức (lưu trữ, Facebook, Zalo…)…",
         "Export 1 photo with recipes (archive, Facebook, Zalo…)…",
         "Export 2 photos with recipes (archive, Facebook, Zalo…)…"},
        {"Xuất %n ảnh × %@", "Export 1 photo × %@", "Export 2 photos × %@"},
        {"Xuất %n ảnh đang chọn…", "Export 1 Selected Photo…", "Export 2 Selected Photos…"},
        {"Xuất %n ảnh…", "Export 1 photo…", "Export 2 photos…"},
        {"Xuất nhanh %n ảnh đang chọn…", "Quick Export 1 Selected Photo…", "Quick Export 2 Selected Photos…"},
        {"· %n ảnh", "· 1 photo", "· 2 photos"},
        {"· %n ảnh lỗi", "· 1 photo failed", "· 2 photos failed"},
        {"Áp cho %n ảnh", "Apply to 1 Photo", "Apply to 2 Photos"},
        {"Áp cho %n ảnh khác đang chọn (giữ cắt khung từng ảnh)",
         "Apply to 1 other selected photo (keeping its crop)",
         "Apply to 2 other selected photos (keeping each photo's crop)"},
        {"Áp cho %n ảnh đang chọn", "Apply to 1 selected photo", "Apply to 2 selected photos"},
        {"Áp cho %n ảnh đang chọn: máy đo từng ảnh, cùng thông số áp y nguyên, khác thông số cân chỉnh lại, rồi báo cáo",
         "Apply to 1 selected photo: each photo is measured, alike shots get the preset as is, different ones get it refitted, then a report",
         "Apply to 2 selected photos: each photo is measured, alike shots get the preset as is, different ones get it refitted, then a report"},
        {"Áp “%@” cho %n ảnh", "Apply “%@” to 1 photo", "Apply “%@” to 2 photos"},
        {"Đang chia sẻ %n ảnh tại %@", "Sharing 1 photo at %@", "Sharing 2 photos at %@"},
        {"Đang hiện: %@ — %n ảnh", "Showing: %@ — 1 photo", "Showing: %@ — 2 photos"},
        {"Đang đo %lld/%n ảnh", "Measuring %lld/1 photo", "Measuring %lld/2 photos"},
        {"Đã dán chỉnh sửa cho %n ảnh.", "Pasted edits to 1 photo.", "Pasted edits to 2 photos."},
        {"Đã dừng %lld/%n ảnh", "Stopped at %lld/1 photo", "Stopped at %lld/2 photos"},
        {"Đã dừng áp “%@”: %n ảnh đã áp, %lld ảnh chưa áp.",
         "Stopped applying “%@”: 1 photo done, %lld not done.",
         "Stopped applying “%@”: 2 photos done, %lld not done."},
        {"Đã dừng: chép %n ảnh, bỏ qua %lld ảnh đã có.",
         "Stopped: copied 1 photo, skipped %lld already there.",
         "Stopped: copied 2 photos, skipped %lld already there."},
        {"Đã dừng: đã khớp %lld/%n ảnh theo ảnh mẫu.",
         "Stopped: %lld of 1 photo matched to the model photo.",
         "Stopped: %lld of 2 photos matched to the model photo."},
        {"Đã khớp %n ảnh theo ảnh mẫu.", "Matched 1 photo to the model photo.", "Matched 2 photos to the model photo."},
        {"Đã nhận %n ảnh. Ảnh mới nhất: %@", "Received 1 photo. Newest: %@", "Received 2 photos. Newest: %@"},
        {"Đã áp bản “%@” cho %n ảnh.", "Applied snapshot “%@” to 1 photo.", "Applied snapshot “%@” to 2 photos."},
        {"Đã áp “%@” cho %n ảnh.", "Applied “%@” to 1 photo.", "Applied “%@” to 2 photos."},
        {"Đã áp “%@” cho %n ảnh: ", "Applied “%@” to 1 photo: ", "Applied “%@” to 2 photos: "},
        {"Đưa %n ảnh bị loại vào Thùng rác?",
         "Move 1 rejected photo to the Trash?",
         "Move 2 rejected photos to the Trash?"},
        {"đồng bộ với %n ảnh cùng lúc",
         "matched with 1 photo taken at the same time",
         "matched with 2 photos taken at the same time"},
        {"Ảnh có người này: %n ảnh (gần giống nhất trước)",
         "Photos of this person: 1 (closest first)",
         "Photos of this person: 2 (closest first)"},
        {"“%@”: %n ảnh khác nhiều so với cả loạt, nên xem lại",
         "“%@”: 1 photo differs a lot from the rest of the batch and is worth a review",
         "“%@”: 2 photos differ a lot from the rest of the batch and are worth a review"},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(qfTr(c.key, nullptr, 1).toStdString(), c.one);
        EXPECT_EQ(qfTr(c.key, nullptr, 2).toStdString(), c.two);
    }
    EXPECT_EQ(qfTr("%n ảnh", nullptr, 0), QStringLiteral("0 photos"));
    EXPECT_EQ(qfTr("Vị trí"), QStringLiteral("Places"));
    EXPECT_EQ(qfTr("Vị trí", "watermark corner"), QStringLiteral("Position"));
    // Built-in recipes are named in the language of the moment, their identities kept.
    const QList<qf::ExportRecipe> english = qf::ExportRecipe::defaults();
    QCoreApplication::removeTranslator(&englishTable);
    const QList<qf::ExportRecipe> vietnamese = qf::ExportRecipe::defaults();
    ASSERT_EQ(english.size(), 3);
    EXPECT_EQ(english[0].name, QStringLiteral("Archive (full size)"));
    EXPECT_EQ(english[2].name, QStringLiteral("Zalo / messages"));
    EXPECT_EQ(vietnamese[0].name, QString::fromUtf8("Lưu trữ (cỡ gốc)"));
    EXPECT_EQ(english[0].id, vietnamese[0].id);
    // Vietnamese has one form: the count fills it.
    EXPECT_EQ(qfTr("Xuất %n ảnh…", nullptr, 1), QString::fromUtf8("Xuất 1 ảnh…"));
}

}  // namespace

// The folder browser pane in the real window over the shared browser model:
// a generated folder tree in a temp folder, the four presentations driven by
// clicks, the models checked after; screenshots of the four modes on the
// shared camera files.
#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>

#include <fstream>

#include "UiTestSupport.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/library/ExportPanels.h"
#include "ui/browser/BrowserDelegates.h"
#include "ui/browser/BrowserListView.h"
#include "ui/browser/ColumnBrowser.h"
#include "ui/browser/EntryPicture.h"
#include "ui/browser/FolderBrowserView.h"
#include "ui/browser/GalleryBrowser.h"
#include "ui/browser/IconBrowser.h"
#include "ui/browser/ListBrowser.h"
#include "ui/browser/SidebarResizeHandle.h"
#include "ui/common/HomePath.h"
#include "ui/controls/SegmentedPicker.h"

using namespace uitest;
using qf::FolderBrowserModel;
using qf::ui::BrowserListView;
using qf::ui::FolderBrowserView;
namespace fs = std::filesystem;

namespace {

void photo(const fs::path& file, QColor color = Qt::darkCyan) {
    fs::create_directories(file.parent_path());
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(color);
    image.save(qpath(file), "JPEG");
}

// Mouse events as the window system delivers them, with their own clock (Qt
// Test's clock puts half a second after every release): a double click is a
// press, a release, a second press, the double-click event and a release.
quint64 clock = 1'000'000;
void send(QWidget* w, QEvent::Type type, QPoint pos, quint64 time) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(QPointF(pos)), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}
// The first click of a double click (also a plain click).
void firstClick(QWidget* w, QPoint pos) {
    clock += 10'000;
    send(w, QEvent::MouseButtonPress, pos, clock);
    send(w, QEvent::MouseButtonRelease, pos, clock + 60);
}
// The second click, 150 ms after the first, wherever the pointer now is.
void secondClick(QWidget* w, QPoint pos) {
    send(w, QEvent::MouseButtonPress, pos, clock + 150);
    send(w, QEvent::MouseButtonDblClick, pos, clock + 150);
    send(w, QEvent::MouseButtonRelease, pos, clock + 210);
}
void doubleClick(QWidget* w, QPoint pos) {
    firstClick(w, pos);
    QApplication::processEvents();
    secondClick(w, pos);
}

// How many colours are painted in a rectangle of the widget.
int coloursIn(QWidget* w, const QRect& r) {
    const QImage image = w->grab(r).toImage();
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The tooltip shown for a hover at a point of the widget.
std::string tipAt(QWidget* w, QPoint pos) {
    QHelpEvent hover(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &hover);
    const std::string tip = QToolTip::text().toStdString();
    QToolTip::hideText();
    return tip;
}

struct RevealPanels : qf::ExportPanels {
    QStringList revealed;
    std::optional<QString> chooseFolder(const FolderChoice&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const SaveChoice&) override { return std::nullopt; }
    void reveal(const QString& path) override { revealed << path; }
};

class FolderBrowserViewTest : public WindowFixture {
protected:
    void SetUp() override {
        qf::Settings::shared().remove(QStringLiteral("browser.width"));
        qf::Settings::shared().remove(QStringLiteral("browser.iconSize"));
        WindowFixture::SetUp();
        photo(temp / "Alpha/a1.jpg");
        photo(temp / "Alpha/a2.jpg", Qt::darkRed);
        fs::create_directories(temp / "Alpha/Inner");
        photo(temp / "Beta/b1.jpg");
        fs::create_directories(temp / "Gamma");
        photo(temp / "top.jpg", Qt::darkYellow);
        b().setMode(FolderBrowserModel::Mode::list);
        b().setRoot(root());
        b().setSelection(std::nullopt);
        ASSERT_TRUE(listed(root()));
    }
    FolderBrowserModel& b() { return FolderBrowserModel::shared(); }
    FolderBrowserView* pane() { return content()->folderBrowser(); }
    QString root() { return qpath(temp.path()); }
    QString at(const char* relative) { return qpath(temp / relative); }
    // The folder's listing is cached and published (one revision step later).
    bool listed(const QString& folder) {
        b().entries(folder);
        if (!QTest::qWaitFor([&] { return b().isListed(folder) && !b().isLoading(folder); }, kWait)) return false;
        QTest::qWait(80);
        return true;
    }
    void setMode(FolderBrowserModel::Mode mode) {
        QTest::mouseClick(pane()->modePicker()->segment(int(mode)), Qt::LeftButton);
        ASSERT_EQ(b().mode(), mode);
        QApplication::processEvents();
    }
    // The centre of the entry's row or cell, in the list's viewport.
    QPoint centreOf(BrowserListView* list, const QString& url) {
        const int row = list->rows().rowOf(url);
        EXPECT_GE(row, 0) << url.toStdString();
        return list->visualRect(list->rows().index(row)).center();
    }
    qftest::TempDir temp;
};

}  // namespace

TEST_F(FolderBrowserViewTest, TheColumnHoldsThePaneAndItsHandleWhileVisible) {
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_EQ(pane()->width(), 260);
    auto* handle = content()->browserHandle();
    ASSERT_TRUE(handle->isVisible());
    // A drag is counted from the width at its start, and stops at 180 and 600.
    const QPoint mid(3, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, mid);
    QTest::mouseMove(handle, mid + QPoint(-500, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, mid + QPoint(-500, 0));
    EXPECT_EQ(qf::Settings::shared().doubleValue("browser.width", 0), 180);
    EXPECT_EQ(pane()->width(), 180);
    QTest::mousePress(handle, Qt::LeftButton, {}, mid);
    QTest::mouseMove(handle, mid + QPoint(40, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, mid + QPoint(40, 0));
    EXPECT_EQ(pane()->width(), 220);

    qf::Settings::shared().setBool("browser.visible", false);
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_FALSE(handle->isVisible());
    EXPECT_EQ(b().folder(), root()) << "the model keeps its state";
    qf::Settings::shared().setBool("browser.visible", true);
    EXPECT_TRUE(pane()->isVisible());
}

TEST_F(FolderBrowserViewTest, HeaderAndFooterFollowTheModelAndTheTab) {
    // Home as "~" (the full path in the tooltip); a folder elsewhere in full.
    EXPECT_EQ(qf::ui::withHomeAsTilde(QDir::homePath() + "/Ảnh"), QStringLiteral("~/Ảnh"));
    EXPECT_EQ(qf::ui::withHomeAsTilde(QDir::homePath()), QStringLiteral("~"));
    EXPECT_EQ(pane()->pathText()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(root().endsWith(pane()->pathText()->text().remove(QChar(0x2026))));

    // The root holds one photo; no folder is open in the tab.
    EXPECT_EQ(pane()->countText()->text(), QStringLiteral("1 ảnh"));
    EXPECT_EQ(pane()->openButton()->text(), QStringLiteral("Mở 1 ảnh"));
    EXPECT_TRUE(pane()->openButton()->isEnabled());

    // A folder not read yet: spinner, no photos, then the count without any click.
    photo(temp / "Delta/d1.jpg");
    photo(temp / "Delta/d2.jpg");
    b().go(at("Delta"), true);
    EXPECT_TRUE(pane()->backButton()->isEnabled());
    EXPECT_TRUE(pane()->spinner()->isVisible());
    EXPECT_EQ(pane()->countText()->text(), QStringLiteral("Không có ảnh"));
    EXPECT_FALSE(pane()->openButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->countText()->text() == QStringLiteral("2 ảnh"); }, kWait));
    EXPECT_FALSE(pane()->spinner()->isVisible());

    // The full path is the header's tooltip, as it is: "&" and a name that
    // looks like markup alike.
    for (const char* name : {"R&D", "<b>đậm</b>"}) {
        QDir().mkpath(at(name));
        b().go(at(name), true);
        EXPECT_EQ(tipAsShown(pane()->pathText()->toolTip()), at(name)) << name;
        EXPECT_FALSE(pane()->pathText()->toolTip().contains(QStringLiteral("&amp;"))) << name;
        QTest::mouseClick(pane()->backButton(), Qt::LeftButton);
    }
    EXPECT_EQ(b().folder(), at("Delta"));

    // Opening: the tab shows the folder and the button says so.
    QTest::mouseClick(pane()->openButton(), Qt::LeftButton);
    ASSERT_EQ(library().folder(), at("Delta"));
    EXPECT_EQ(pane()->openButton()->text(), QStringLiteral("Đang mở"));
    EXPECT_FALSE(pane()->openButton()->isEnabled());
    QTest::mouseClick(pane()->backButton(), Qt::LeftButton);
    EXPECT_EQ(b().folder(), root());
    EXPECT_EQ(pane()->openButton()->text(), QStringLiteral("Mở 1 ảnh"));
    EXPECT_TRUE(pane()->forwardButton()->isEnabled());
}

TEST_F(FolderBrowserViewTest, TreeClicksChevronsCountsAndDoubleClick) {
    auto* tree = pane()->listBrowser();
    BrowserListView* list = tree->list();
    QAbstractItemModelTester tester(&list->rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(list->rows().rowCount(), 3);
    // Counts land as the rows are painted.
    ASSERT_TRUE(listed(at("Alpha")) && listed(at("Beta")));

    // The chevron folds and unfolds without moving the current folder.
    const QRect alpha = list->visualRect(list->rows().index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, qf::ui::EntryRowDelegate::chevronRect(alpha, 0).center());
    EXPECT_EQ(b().folder(), root());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().rowCount() == 4; }, kWait));
    EXPECT_EQ(list->rows().at(1).depth, 1);
    EXPECT_EQ(list->rows().at(1).entry.url, at("Alpha/Inner"));

    // A click walks in; Back returns.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, at("Beta")));
    EXPECT_EQ(b().folder(), at("Beta"));
    EXPECT_EQ(b().selection(), at("Beta"));
    EXPECT_EQ(b().back().last(), root());

    // A folder without subfolders has no chevron: none painted (its place
    // holds the row's background alone, where Alpha's holds a chevron), no
    // chevron tip (the list's own), and a click where it would be walks in
    // like any click on the row.
    ASSERT_TRUE(listed(at("Gamma")));
    const QRect gamma = list->visualRect(list->rows().index(list->rows().rowOf(at("Gamma"))));
    EXPECT_GT(coloursIn(list->viewport(), qf::ui::EntryRowDelegate::chevronRect(alpha, 0)), 1);
    EXPECT_EQ(coloursIn(list->viewport(), qf::ui::EntryRowDelegate::chevronRect(gamma, 0)), 1);
    EXPECT_EQ(tipAt(list->viewport(), qf::ui::EntryRowDelegate::chevronRect(alpha, 0).center()), "Gập thư mục");
    EXPECT_EQ(tipAt(list->viewport(), qf::ui::EntryRowDelegate::chevronRect(gamma, 0).center()),
              list->toolTip().toStdString());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, qf::ui::EntryRowDelegate::chevronRect(gamma, 0).center());
    EXPECT_EQ(b().folder(), at("Gamma"));

    // A double click: the first click makes the folder current, the second opens it.
    doubleClick(list->viewport(), centreOf(list, at("Gamma")));
    EXPECT_EQ(b().folder(), at("Gamma"));
    EXPECT_EQ(library().folder(), at("Gamma"));

    // The context menu, and the file manager through the tab's panels.
    auto panels = std::make_shared<RevealPanels>();
    library().setExportPanels(panels);
    std::unique_ptr<QMenu> menu(list->menuAt(centreOf(list, at("Beta"))));
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Mở thư mục vào Quillframe", "Duyệt từ thư mục này", "Hiện trong thư mục"}));
    menu->actions().last()->trigger();
    EXPECT_EQ(panels->revealed, QStringList{at("Beta")});
    menu->actions()[1]->trigger();
    EXPECT_EQ(b().root(), at("Beta"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->emptyText()->isVisible(); }, kWait));
    EXPECT_EQ(tree->emptyText()->text(), QStringLiteral("Không có thư mục con"));
}

TEST_F(FolderBrowserViewTest, TreeReadsOnlyRowsInViewAndKeepsItsPlaceAcrossARevision) {
    const fs::path many = temp / "Many";
    for (int i = 0; i < 300; ++i) photo(many / QString("F%1").arg(i, 3, 10, QChar('0')).toStdString() / "x.jpg");
    b().setRoot(qpath(many));
    BrowserListView* list = pane()->listBrowser()->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().rowCount() == 300; }, kWait));
    const QString first = list->rows().at(0).entry.url, last = list->rows().at(299).entry.url;
    ASSERT_TRUE(QTest::qWaitFor([&] { return b().isListed(first); }, kWait));
    b().waitForReads();
    QTest::qWait(100);
    EXPECT_FALSE(b().isListed(last) || b().isLoading(last)) << "a row out of view is never read";

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b().isListed(last); }, kWait));
    list->verticalScrollBar()->setValue(3000);
    const int kept = list->verticalScrollBar()->value();
    ASSERT_GT(kept, 0);
    b().refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b().isListed(qpath(many)) && list->rows().rowCount() == 300; }, kWait));
    QApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), kept);
}

TEST_F(FolderBrowserViewTest, ColumnsWalkPreviewAndOpenWhatTheFirstClickHit) {
    setMode(FolderBrowserModel::Mode::columns);
    auto* columns = pane()->columnBrowser();
    ASSERT_EQ(columns->columnCount(), 1);
    BrowserListView* first = columns->column(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->rows().rowCount() == 4; }, kWait));

    // The first click walks into Alpha and scrolls the new column into view;
    // the second click of the double click lands elsewhere, yet opens Alpha.
    const QPoint local = centreOf(first, at("Alpha"));
    const QPoint global = first->viewport()->mapToGlobal(local);
    firstClick(first->viewport(), local);
    QApplication::processEvents();
    ASSERT_EQ(b().folder(), at("Alpha"));
    ASSERT_EQ(columns->columnCount(), 2);
    EXPECT_GT(columns->horizontalScrollBar()->value(), 0);
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    ASSERT_EQ(under, columns->column(1)->viewport()) << "the second click lands in the new column";
    secondClick(under, under->mapFromGlobal(global));
    EXPECT_EQ(library().folder(), at("Alpha"));
    EXPECT_EQ(b().folder(), at("Alpha"));

    // A photo of the current folder: the preview column.
    BrowserListView* second = columns->column(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->rows().rowCount() == 3; }, kWait));
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, centreOf(second, at("Alpha/a2.jpg")));
    EXPECT_EQ(b().selection(), at("Alpha/a2.jpg"));
    EXPECT_TRUE(columns->preview()->isVisible());
    // A photo of an earlier column: its column becomes the last.
    QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, centreOf(first, at("top.jpg")));
    EXPECT_EQ(b().folder(), root());
    EXPECT_EQ(columns->columnCount(), 1);
    EXPECT_TRUE(columns->preview()->isVisible());
    b().setSelection(at("Alpha"));
    EXPECT_FALSE(columns->preview()->isVisible());
}

TEST_F(FolderBrowserViewTest, IconsSelectWalkAndKeepTheirSize) {
    setMode(FolderBrowserModel::Mode::icons);
    auto* icons = pane()->iconBrowser();
    BrowserListView* grid = icons->grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rows().rowCount() == 4; }, kWait));
    EXPECT_EQ(icons->sizeSlider()->value(), 84);
    EXPECT_EQ(grid->tipFor(grid->rows().at(0), {}, {}), QStringLiteral("Bấm đúp để vào thư mục"));
    EXPECT_EQ(grid->tipFor(grid->rows().at(3), {}, {}), QStringLiteral("Bấm đúp để mở ảnh"));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, at("Beta")));
    EXPECT_EQ(b().selection(), at("Beta"));
    EXPECT_EQ(b().folder(), root()) << "a single click only selects";
    doubleClick(grid->viewport(), centreOf(grid, at("Alpha")));
    EXPECT_EQ(b().folder(), at("Alpha"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rows().rowCount() == 3; }, kWait));
    doubleClick(grid->viewport(), centreOf(grid, at("Alpha/a1.jpg")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == at("Alpha/a1.jpg"); }, kWait));

    icons->sizeSlider()->setValue(200);
    EXPECT_EQ(qf::Settings::shared().doubleValue("browser.iconSize", 0), 200);
    EXPECT_GE(grid->gridSize().width(), 206);
    icons->sizeSlider()->setValue(56);
    EXPECT_EQ(qf::Settings::shared().doubleValue("browser.iconSize", 0), 56);
}

TEST_F(FolderBrowserViewTest, GalleryShowsOnePhotoLargeWithItsStripAndFolders) {
    setMode(FolderBrowserModel::Mode::gallery);
    auto* gallery = pane()->galleryBrowser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->current() == at("top.jpg"); }, kWait));
    EXPECT_TRUE(gallery->folders()->isVisible());
    EXPECT_EQ(gallery->folders()->rows().rowCount(), 3);
    EXPECT_EQ(gallery->nameText()->text(), QStringLiteral("top.jpg"));

    // A folder button walks in at once; a strip click makes the photo large.
    QTest::mouseClick(gallery->folders()->viewport(), Qt::LeftButton, {}, centreOf(gallery->folders(), at("Alpha")));
    EXPECT_EQ(b().folder(), at("Alpha"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->strip()->rows().rowCount() == 2; }, kWait));
    EXPECT_EQ(gallery->current(), at("Alpha/a1.jpg"));
    QTest::mouseClick(gallery->strip()->viewport(), Qt::LeftButton, {}, centreOf(gallery->strip(), at("Alpha/a2.jpg")));
    EXPECT_EQ(b().selection(), at("Alpha/a2.jpg"));
    EXPECT_EQ(gallery->current(), at("Alpha/a2.jpg"));
    // A single click on the large picture does nothing; a double click opens it.
    QTest::mouseClick(gallery->picture(), Qt::LeftButton);
    EXPECT_FALSE(library().folder().has_value());
    doubleClick(gallery->picture(), gallery->picture()->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == at("Alpha/a2.jpg"); }, kWait));

    // Only sub-folders: no photo to show.
    b().go(at("Alpha/Inner"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->emptyText()->isVisible(); }, kWait));
    EXPECT_FALSE(gallery->strip()->isVisible());
}

TEST_F(FolderBrowserViewTest, PlacesComeFromTheInjectedMountTable) {
    std::ofstream(temp / "mountinfo") << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "31 22 8:33 / /media/lan/EOS_&_DIGITAL rw - exfat /dev/sdc1 rw\n";
    b().setVolumeSources({qpath(temp / "mountinfo"), qpath(temp / "no-sys"), "lan"});
    QMenu* menu = pane()->placesButton()->menu();
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    b().setVolumeSources({});
    EXPECT_EQ(texts.first(), QStringLiteral("Thư mục nhà"));
    EXPECT_TRUE(texts.contains(QStringLiteral("EOS_&&_DIGITAL"))) << texts.join('|').toStdString();
    EXPECT_EQ(texts.last(), QStringLiteral("Chọn thư mục khác…"));
    // The chooser answers with a folder: it becomes root and current.
    b().setFolderChooser([&](const QString&, const QString&) { return std::optional(at("Beta")); });
    menu->actions().last()->trigger();
    EXPECT_EQ(b().root(), at("Beta"));
    EXPECT_EQ(b().folder(), at("Beta"));
}

TEST_F(FolderBrowserViewTest, ScreensOfTheFourModesOnTheCameraFiles) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg");
    const QString data = QDir::cleanPath(qpath(jpeg.parent_path()));
    const QString folder = QDir::cleanPath(qpath(jpeg));
    qf::Settings::shared().setDouble("browser.width", 320);
    b().setRoot(data);
    b().go(folder, true);
    b().setSelection(folder + "/DSCN0010.jpg");
    const char* names[] = {"browser-list", "browser-columns", "browser-icons", "browser-gallery"};
    for (int mode = 0; mode < 4; ++mode) {
        setMode(FolderBrowserModel::Mode(mode));
        ASSERT_TRUE(listed(folder));
        // Thumbnails of what is in view.
        QTest::qWait(mode >= 2 ? 1500 : 300);
        saveScreen(pane(), QString::fromLatin1(names[mode]));
    }
    qf::Settings::shared().remove("browser.width");
}

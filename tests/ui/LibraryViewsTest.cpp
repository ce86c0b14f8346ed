// The library views over real camera files: the grid with its cells, bars
// and footer, clicks and the cell menu, the filter bar, the filmstrip, the
// batch panel, the mark commands and the label names sheet.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <future>

#include <QAbstractScrollArea>
#include <QScreen>
#include <QScrollBar>

#include "UiTestSupport.h"
#include "core/Localization.h"
#include "engine/source/Thumbnails.h"
#include "model/EditBook.h"
#include "model/library/LabelNames.h"
#include "ui/library/BatchProgressView.h"
#include "ui/library/CopySettingsView.h"
#include "ui/library/FilterBar.h"
#include "ui/library/Filmstrip.h"
#include "ui/library/GridView.h"
#include "ui/library/LabelNamesSheet.h"
#include "ui/library/LibraryBar.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/MarkCommands.h"
#include "ui/library/PhotoListView.h"
#include "ui/library/ThumbCellDelegate.h"
#include "ui/library/ThumbnailFeed.h"

using namespace uitest;
using namespace qf::ui;

namespace {

// Drives the real window over sample photo folders and checks what the library views show and what
// they write back to the library model. A test usually calls openFolder, which returns once the
// list is loaded and the grid is visible, and then thumbnailsShown, which repaints until the
// thumbnail feed has nothing pending. Input goes in as mouse and key events on the viewports, and
// results are read from the model, the labels and the feed. The grid and the filmstrip are both
// PhotoListViews, so centreOf, pathAt and thumbnailsShown take the view as an argument. Rows shift
// as filters change, so tests identify photos by path.
class LibraryViewsTest : public WindowFixture {
protected:
    // The cell size and the label names live in shared objects that outlast a single test, so both
    // are put back before the window is used. Without that, a size or name left by one test would
    // change the geometry and menu texts another expects. GTEST_SKIP returns from here, so folder
    // is set only when the sample data exists, and the test body does not run otherwise.
    void SetUp() override {
        WindowFixture::SetUp();
        qf::Settings::shared().remove(QStringLiteral("grid.size"));
        qf::LabelNames::shared().set(QString(), qf::ColorLabel::red);
        auto found = qftest::sharedFile("jpeg");
        if (!found) GTEST_SKIP() << "shared test data absent";
        folder = *found;
    }
    // Opens the folder in library mode and waits until every visible cell has its thumbnail.
    bool openFolder(const std::filesystem::path& f) {
        manager->openPhotos(qpath(f));
        // A folder without photos never satisfies the second condition, so the wait times out and
        // this returns false. Tests that make their own folder must therefore put at least one
        // photo in it.
        return QTest::qWaitFor([&] { return !library().isLoading() && !library().items().isEmpty() && grid()->isVisible(); },
                               kWait);
    }
    GridView* grid() { return content()->gridView(); }
    PhotoListView* cells() { return grid()->grid(); }
    // The point is in viewport coordinates, so clicks must be sent to view->viewport() and not to
    // the view itself.
    QPoint centreOf(PhotoListView* view, int row) {
        return view->visualRect(view->listModel().index(row)).center();
    }
    QString pathAt(PhotoListView* view, int row) { return view->listModel().item(row).path; }
    // The repaint is synchronous and comes before the pending count is read, so requests made
    // while painting are already counted in the same pass. An idle feed that had not been asked
    // yet would otherwise end the wait too early.
    bool thumbnailsShown(PhotoListView* view) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                view->viewport()->repaint();
                return content()->listModel() && view->isVisible() && feedIdle();
            },
            kWait);
    }
    // The feed is looked up among the content's children and used at once, so the content must
    // already own one.
    bool feedIdle() { return content()->findChild<ThumbnailFeed*>()->pendingCount() == 0; }
    QString at(const char* name) { return qpath(folder / name); }

    std::filesystem::path folder;
};

TEST_F(LibraryViewsTest, GridShowsTheFolderAndClicksSelectAndOpen) {
    ASSERT_TRUE(openFolder(folder));
    // The tester stays connected to the model until the test ends, so the filter changes further
    // down are checked for consistent row signals too. In Warning mode it logs a broken rule
    // instead of failing the test.
    QAbstractItemModelTester tester(content()->listModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    auto* view = cells();
    const int n = content()->listModel()->rowCount();
    ASSERT_EQ(n, int(library().visiblePaths().size()));
    // The clicks below reach row 4, and a row that is neither selected nor open must still be left
    // for the second menu.
    ASSERT_GE(n, 7);
    // Geometry: bars 48 and 32, footer 26; columns within size … 1.4 × size.
    EXPECT_EQ(grid()->libraryBar()->height(), 48);
    EXPECT_EQ(grid()->filterBar()->height(), 32);
    EXPECT_EQ(grid()->footer()->height(), 26);
    // The 6 is the part of the grid step that does not belong to the column. With the saved size
    // removed in SetUp the range is 150 to 1.4 × 150 = 210.
    const int column = view->gridSize().width() - 6;
    EXPECT_GE(column, 150);
    EXPECT_LE(column, 210);
    // The columns are centred: when a second row starts, the first is full and
    // the space left of it equals the space right of it.
    const QRect first = view->visualRect(view->listModel().index(0));
    // Walks along the first row by comparing top edges: with four cells in a row it stops at index
    // 3, and with a single row it stops at n - 1.
    int last = 0;
    while (last + 1 < n && view->visualRect(view->listModel().index(last + 1)).top() == first.top()) ++last;
    // When no second row exists the first one may be only partly filled, and its right-hand space
    // would say nothing about centring.
    if (last + 1 < n) {
        // visualRect is relative to the viewport, so the viewport's own x is added to get
        // positions within the view.
        const int leftSpace = view->viewport()->x() + first.left();
        // QRect::right() is left + width - 1, hence the + 1 to reach the first free pixel. The
        // tolerance of 2 allows for spare width that does not halve evenly: 7 pixels split into 3
        // and 4.
        const int rightSpace = view->width() - view->verticalScrollBar()->width() -
                               (view->viewport()->x() + view->visualRect(view->listModel().index(last)).right() + 1);
        EXPECT_LE(std::abs(leftSpace - rightSpace), 2) << leftSpace << " against " << rightSpace;
    }
    // Right after loading, one photo is already selected and none is edited. The values fill the
    // placeholders in order.
    EXPECT_EQ(grid()->libraryBar()->countsLabel()->text(),
              qf::fill(qfTr("%lld ảnh · đã chỉnh %lld · đang chọn %lld"), {QString::number(n), "0", "1"}));
    ASSERT_TRUE(thumbnailsShown(view));
    EXPECT_GT(distinctColours(view), 40) << "cells are painted with their thumbnails";
    saveScreen(window.get(), QStringLiteral("library-jpeg"));

    // Plain, Ctrl- and Shift-clicks change only the selection.
    const std::optional<QString> current = library().current();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, 0));
    EXPECT_EQ(library().selection(), QSet<QString>{pathAt(view, 0)});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(view, 2));
    EXPECT_EQ(library().selection(), (QSet<QString>{pathAt(view, 0), pathAt(view, 2)}));
    // The range starts at row 2, the cell of the last click, and replaces the selection, so row 0
    // drops out and rows 2 to 4 remain.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(view, 4));
    EXPECT_EQ(library().selection(), (QSet<QString>{pathAt(view, 2), pathAt(view, 3), pathAt(view, 4)}));
    EXPECT_EQ(library().current(), current);
    EXPECT_TRUE(library().showGrid());

    // The menu counts the selected photos the grid shows (the export takes those).
    const QString p3 = pathAt(view, 3), hidden = pathAt(view, 4);
    // Three photos are selected. Rejecting the one at row 4 and then hiding rejected photos leaves
    // two of them in the grid, so the menu must offer to export 2.
    library().setFlag(qf::PhotoFlag::rejected, QStringList{hidden});
    library().setFlagFilter(qf::FlagFilter::notRejected);
    // The row is looked up again from the path because the filter has just changed which rows
    // exist. The caller owns the returned menu and deletes it.
    QMenu* menu = view->menuAt(centreOf(view, content()->listModel()->rowOf(p3)));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains(qf::fill(qfTr("Xuất %lld ảnh đang chọn…"), {"2"}))) << texts.join('|').toStdString();
    delete menu;
    library().setFlagFilter(qf::FlagFilter::all);
    // An unselected cell that is not the open photo: no batch export, no match.
    int plain = 0;
    while (library().selection().contains(pathAt(view, plain)) || library().current() == pathAt(view, plain)) ++plain;
    menu = view->menuAt(centreOf(view, plain));
    texts.clear();
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts.size(), 4) << texts.join('|').toStdString();  // export, people, separator, reveal
    delete menu;
    // Hiding a photo with a filter does not take it out of the selection.
    EXPECT_TRUE(library().selection().contains(hidden));

    // A double-click opens the photo and leaves the grid.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, 1));
    EXPECT_FALSE(library().showGrid());
    EXPECT_EQ(library().current(), pathAt(view, 1));
    EXPECT_TRUE(content()->showsEditor());
}

TEST_F(LibraryViewsTest, AnUnreadablePhotoGetsAStillPlaceholder) {
    qftest::TempDir dir;
    // The readable copy is the control: it shows that a failed state belongs to the bad file and
    // not to the whole folder.
    ASSERT_TRUE(QFile::copy(at("DSCN0010.jpg"), qpath(dir / "good.jpg")));
    {
        // The file is closed when it goes out of this block, so its bytes are on disk before the
        // folder is opened.
        QFile bad(qpath(dir / "bad.jpg"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a photo");
    }
    ASSERT_TRUE(openFolder(dir.path()));
    ASSERT_TRUE(thumbnailsShown(cells()));
    ThumbnailFeed* feed = content()->findChild<ThumbnailFeed*>();
    for (const qf::LibraryItem& item : library().items()) {
        // The feed is idle by now, so the state it returns is final: a file that cannot be decoded
        // must stay failed, not pending.
        const auto state = feed->thumbnail(item.path, QSize(100, 80), 1).state;
        EXPECT_EQ(state, item.path.endsWith("bad.jpg") ? ThumbnailFeed::State::failed : ThumbnailFeed::State::ready)
            << item.path.toStdString();
    }
}

TEST_F(LibraryViewsTest, AQuickScaleFirstThenTheSmoothOneWithRoundedCorners) {
    ASSERT_TRUE(openFolder(folder));
    ASSERT_TRUE(thumbnailsShown(cells()));
    ThumbnailFeed* feed = content()->findChild<ThumbnailFeed*>();
    const QString path = at("DSCN0010.jpg");
    // Connected before the first request, so the arrival of the smooth version cannot be missed.
    QStringList arrivals;
    QObject::connect(feed, &ThumbnailFeed::arrived, feed, [&](const QString& p) { arrivals << p; });
    // A box of the picture's own shape that no cell has asked for.
    const std::optional<QImage> cached = qf::Thumbnails::shared().cached(path);
    ASSERT_TRUE(cached);
    // Fits the picture's shape into 97 × 97 with whole numbers: 640 × 480 becomes 97 × 72.
    const QSize box = cached->size().scaled(QSize(97, 97), Qt::KeepAspectRatio);
    // The first request for a new size must be answered at once with a usable picture, while the
    // smooth scaling is still to come.
    const ThumbnailFeed::Thumb quick = feed->thumbnail(path, box, 1);
    ASSERT_EQ(quick.state, ThumbnailFeed::State::ready);
    // Both conditions are needed: the arrival shows that this path was announced, and the zero
    // count that no scaling is still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed->scalingCount() == 0 && arrivals.contains(path); }, kWait));
    const ThumbnailFeed::Thumb smooth = feed->thumbnail(path, box, 1);
    EXPECT_EQ(smooth.pixmap.size(), quick.pixmap.size());
    const QImage image = smooth.pixmap.toImage();
    // The picture fills the box: its corners are cut round, its middle is not.
    ASSERT_LE(box.width() - image.width(), 1);
    ASSERT_LE(box.height() - image.height(), 1);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

TEST_F(LibraryViewsTest, OrientedPhotosAndTheSizeSlider) {
    ASSERT_TRUE(openFolder(folder / "orientation"));
    auto* view = cells();
    EXPECT_EQ(view->model()->rowCount(), 8);
    ASSERT_TRUE(thumbnailsShown(view));
    // Moving the slider must reach both the saved setting and the layout. The column range is
    // again size to 1.4 × size, here 280 to 392, and 100 to 140 for the smaller size below.
    grid()->sizeSlider()->setValue(280);
    EXPECT_EQ(qf::Settings::shared().doubleValue("grid.size", 0), 280);
    const int column = view->gridSize().width() - 6;
    EXPECT_GE(column, 280);
    EXPECT_LE(column, 392);
    EXPECT_EQ(view->cellDelegate()->imageHeight(), 202);
    grid()->sizeSlider()->setValue(100);
    EXPECT_GE(view->gridSize().width() - 6, 100);
    EXPECT_LE(view->gridSize().width() - 6, 140);
    // The new cell size needs its own scaled pictures, so the feed is waited for again before the
    // screen is saved.
    ASSERT_TRUE(thumbnailsShown(view));
    saveScreen(window.get(), QStringLiteral("library-orientation"));
}

TEST_F(LibraryViewsTest, FilterBarSearchesWithoutMarksAndClearsEverything) {
    ASSERT_TRUE(openFolder(folder));
    FilterBar* bar = grid()->filterBar();
    const int all = content()->listModel()->rowCount();
    // Metadata typed with marks is found without them.
    qf::PhotoMeta meta;
    // Searching for "duc" has to match "Đức". Đ has no Unicode decomposition into D plus a mark,
    // so stripping combining marks alone would not find it.
    meta.title = QStringLiteral("Lễ của Đức Giám mục");
    editor().book().setMeta(meta, at("GPS.jpg"));
    bar->searchField()->setFocus();
    typeText(bar->searchField(), QStringLiteral("duc"));
    EXPECT_EQ(library().searchText(), QStringLiteral("duc"));
    ASSERT_EQ(content()->listModel()->rowCount(), 1);
    EXPECT_EQ(content()->listModel()->item(0).path, at("GPS.jpg"));
    EXPECT_TRUE(bar->clearAllButton()->isVisible());
    // The search text counts as one active filter.
    EXPECT_EQ(bar->clearAllButton()->text(), qf::fill(qfTr("Bỏ lọc (%lld)"), {"1"}));
    // Esc clears the text and gives up the focus.
    QTest::keyClick(bar->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(library().searchText().isEmpty());
    EXPECT_FALSE(bar->searchField()->hasFocus());
    EXPECT_EQ(content()->listModel()->rowCount(), all);

    // Pickers write their fields; the clear-all button counts them.
    bar->kindPicker()->setCurrentIndex(bar->kindPicker()->findData(int(qf::FileKindFilter::raw)));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to make the bar react.
    emit bar->kindPicker()->activated(bar->kindPicker()->currentIndex());
    EXPECT_EQ(library().kindFilter(), qf::FileKindFilter::raw);
    // The folder holds no raw files, so the filter empties the list.
    EXPECT_EQ(content()->listModel()->rowCount(), 0);
    library().setMinRating(3);
    library().toggleLabelFilter(qf::ColorLabel::blue);
    // Four values are set by now, but the count is 3: file kind, minimum stars and label. The blue
    // label and "no label" belong to the same filter.
    library().setLabelNone(true);
    // The rating was set on the model, so this checks the way back, from the model to the picker.
    EXPECT_EQ(bar->starPicker()->currentData().toInt(), 3);
    EXPECT_EQ(bar->clearAllButton()->text(), qf::fill(qfTr("Bỏ lọc (%lld)"), {"3"}));
    EXPECT_TRUE(bar->labelButton()->text().isEmpty()) << "the face shows the chosen dots";
    // Set before clearing to show that the sort order is not treated as a filter.
    library().setSortDescending(true);
    QTest::mouseClick(bar->clearAllButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->clearAllButton()->isVisible());
    EXPECT_EQ(content()->listModel()->rowCount(), all);
    EXPECT_TRUE(library().sortDescending()) << "the sort order stays";
    // With no label chosen the button shows its caption again in place of the dots.
    EXPECT_EQ(bar->labelButton()->text(), qfTr("Nhãn"));

    // The find command focuses the search field.
    library().requestSearchFocus();
    EXPECT_TRUE(bar->searchField()->hasFocus());
}

TEST_F(LibraryViewsTest, ANarrowWindowKeepsEveryFilterWholeAndShortensTheFolderName) {
    // Below that the browser beside the grid leaves it less than two lines of filters: they scroll sideways.
    if (window->screen()->availableSize().width() < 800) GTEST_SKIP() << "a screen smaller than the program is laid out for";
    // A folder named as events are, long, with one small photo.
    qftest::TempDir temp;
    const std::filesystem::path event = temp / "Đám cưới Minh Anh và Quốc Bảo ở Hội An, tháng Mười năm 2026 (ảnh chọn)";
    std::filesystem::create_directories(event);
    // openFolder waits for at least one item, so the folder needs a photo that can be read.
    QImage photo(96, 64, QImage::Format_RGB32);
    photo.fill(QColor(180, 120, 60));
    ASSERT_TRUE(photo.save(qpath(event / "a.jpg")));
    ASSERT_TRUE(openFolder(event));
    // A window narrower than the filters' line: a 1920 × 1080 screen at scale
    // factor 2 is 960 × 540 points, less the folder browser beside the grid.
    window->resize(720, 540);
    // Positions and sizes are read below, so the resize must have passed through the nested
    // layouts first.
    settleLayouts();
    QApplication::processEvents();

    FilterBar* filters = grid()->filterBar();
    // A scroll area's content widget is a child of its viewport, so the area itself is two parents
    // up from the filter bar.
    auto* scroll = qobject_cast<QAbstractScrollArea*>(filters->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "no sideways scroll bar over the grid";
    // The filters may sit at different depths, so their rectangles and the viewport are compared
    // in global coordinates.
    const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    for (QWidget* w : std::initializer_list<QWidget*>{filters->searchField(), filters->kindPicker(), filters->editPicker(),
                                                      filters->opPicker(), filters->starPicker(), filters->flagPicker(),
                                                      filters->labelButton(), filters->sortButton()}) {
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible() && view.contains(at)) << w->metaObject()->className() << " out of view";
        // Its own least width where it has one (the pickers' fixed widths), else its content's.
        const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
        EXPECT_GE(w->width(), least) << w->metaObject()->className() << " squeezed";
    }
    EXPECT_EQ(filters->labelButton()->text(), qfTr("Nhãn"));

    LibraryBar* top = grid()->libraryBar();
    const QString name = QString::fromStdString(event.filename().string());
    // The label keeps the full name in text(). Only shownText(), the part that is drawn, is cut
    // and ends with an ellipsis (U+2026).
    EXPECT_EQ(top->folderLabel()->text(), name);
    EXPECT_TRUE(top->folderLabel()->shownText().endsWith(QChar(0x2026))) << top->folderLabel()->shownText().toStdString();
    EXPECT_LE(top->folderLabel()->geometry().right(), top->autoFixButton()->geometry().left())
        << "the name stops before the controls";
    saveScreen(window.get(), QStringLiteral("library-narrow"));
}

TEST_F(LibraryViewsTest, FilmstripOpensAndExtendsTheSelection) {
    ASSERT_TRUE(openFolder(folder));
    library().setShowGrid(false);
    Filmstrip* strip = content()->filmstrip();
    // Leaving the grid brings up the filmstrip, but not necessarily at once, and clicks need
    // visible cells.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, kWait));
    EXPECT_EQ(strip->height(), 104);
    PhotoListView* view = strip->strip();
    // The scroll bar leaves room for a whole cell, its name included.
    EXPECT_GE(view->viewport()->height(), qf::ui::ThumbCellDelegate::cellHeight(62));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, 1));
    EXPECT_EQ(library().current(), pathAt(view, 1));
    // Waits until the editor really holds the clicked photo, so the Ctrl-click below is tested
    // against a settled open photo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == pathAt(view, 1) && settled(); }, kWait));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(view, 2));
    EXPECT_EQ(library().selection(), (QSet<QString>{pathAt(view, 1), pathAt(view, 2)}));
    EXPECT_EQ(library().current(), pathAt(view, 1)) << "Ctrl-click keeps the open photo";
    ASSERT_TRUE(thumbnailsShown(view));
    saveScreen(window.get(), QStringLiteral("filmstrip"));
}

// How coloured a picture is: the mean spread of its opaque pixels' channels.
static double colourfulness(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The cut corners and their soft edges are left out, as they would shift the mean
            // without belonging to the photo.
            if (qAlpha(p) < 255) continue;
            sum += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            ++n;
        }
    return n ? sum / n : 0;
}

// Just after a start the library knows which photos are edited before their
// edited thumbnails are rendered: such a cell waits for the edited picture
// and never shows the photo unedited meanwhile.
TEST_F(LibraryViewsTest, AnEditedPhotoWaitsForItsEditedThumbnailInsteadOfShowingUnedited) {
    const QString edited = at("IMG_5910.jpg");
    qf::Adjustments grey = qf::Adjustments::neutral();
    // Full desaturation makes the edited picture grey, so the edited and unedited versions can be
    // told apart by colour alone.
    grey.saturation = -100;
    editor().book().save(grey, edited);  // as a project opened again after a restart holds it
    ThumbnailFeed* feed = content()->findChild<ThumbnailFeed*>();
    ASSERT_NE(feed, nullptr);
    // Every picture a cell is given for the photo, from the first, by how coloured it is.
    QList<double> given;
    int waits = 0;
    QObject watcher;  // made after what it reads, so gone before it
    // Asks the feed as a cell would, at one fixed size, and records the answer. Any state other
    // than ready counts as a wait.
    const auto look = [&] {
        const ThumbnailFeed::Thumb thumb = feed->thumbnail(edited, QSize(97, 97), 1);
        if (thumb.state == ThumbnailFeed::State::ready)
            given << colourfulness(thumb.pixmap.toImage());
        else
            ++waits;
    };
    // Connected before the photo is opened, so the very first answer is recorded too. The watcher
    // is the context object of the three connections, which end with it.
    QObject::connect(&library(), &qf::LibraryModel::folderLoaded, &watcher, look);
    QObject::connect(feed, &ThumbnailFeed::arrived, &watcher, [&](const QString& p) { if (p == edited) look(); });
    QObject::connect(&library(), &qf::LibraryModel::thumbVersionBumped, &watcher,
                     [&](const QString& p) { if (p == edited) look(); });

    ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    library().setShowGrid(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !given.isEmpty() && feed->scalingCount() == 0; }, kWait));
    EXPECT_GT(waits, 0) << "the cell waited for the edited picture";
    // Every picture handed out is checked, not just the last, because a brief flash of the
    // unedited photo is the failure looked for. The limit is 4 rather than 0 to allow for small
    // rounding differences between channels.
    for (double c : given) EXPECT_LT(c, 4) << "a coloured, unedited thumbnail was shown";
    // The photo itself is coloured: the test tells the two apart.
    EXPECT_GT(colourfulness(QImage(edited).scaled(200, 200, Qt::KeepAspectRatio)), 12);
    Filmstrip* strip = content()->filmstrip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, kWait));
    ASSERT_TRUE(thumbnailsShown(strip->strip()));
    saveScreen(strip, QStringLiteral("filmstrip-edited-thumbnail"));
}

TEST_F(LibraryViewsTest, StoppedBatchEndsAsStopped) {
    ASSERT_TRUE(openFolder(folder));
    // The batch work blocks on this promise, so the test decides when the first photo finishes. If
    // an ASSERT returns early, destroying the promise makes the future ready and the worker is
    // released all the same.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    const QStringList paths = library().visiblePaths().mid(0, 3);
    // The shared future is captured by value, so the work holds its own copy, and once the value
    // is set later calls pass straight through.
    library().startBatch(QStringLiteral("Thử"), paths, [gate](const QString&) {
        gate.wait();
        return qf::BatchItemResult{};
    });
    BatchProgressView* panel = content()->batchPanel();
    ASSERT_TRUE(panel->isVisible());
    // The view covers its whole parent. The visible box inside it is panel(), with a width of its
    // own.
    EXPECT_EQ(panel->geometry().size(), panel->parentWidget()->size());
    EXPECT_EQ(panel->panel()->width(), 380);
    EXPECT_EQ(panel->button()->text(), qfTr("Dừng"));
    EXPECT_FALSE(grid()->libraryBar()->autoFixButton()->isEnabled()) << "no second batch while one runs";
    // Return does not stop a running batch.
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_FALSE(library().job()->stopRequested());
    QTest::mouseClick(panel->button(), Qt::LeftButton);
    EXPECT_TRUE(library().job()->stopRequested());
    // Released only after the stop was requested: the photo in progress finishes and the other two
    // are not started, which gives 1 of 3 below.
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().job()->finished(); }, kWait));
    EXPECT_EQ(panel->statusLabel()->text(), qf::fill(qfTr("Đã dừng %lld/%lld ảnh"), {"1", "3"}));
    EXPECT_EQ(panel->button()->text(), qfTr("Đóng"));
    saveScreen(window.get(), QStringLiteral("batch-stopped"));
    // The same key that did nothing during the run now closes the panel, and closing also drops
    // the job from the library.
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(library().job(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(LibraryViewsTest, FinishedBatchShowsLogAndFailures) {
    ASSERT_TRUE(openFolder(folder));
    // The job is made by hand and given to the library without a worker, so its states can be set
    // one by one and the panel checked right after.
    auto job = qf::BatchJob::create(QStringLiteral("Xuất 0 ảnh"), 0);
    library().setJob(job);
    BatchProgressView* panel = content()->batchPanel();
    // The first reason contains a comma and a colon, and the last entry has no reason at all.
    const QStringList failed{"a.jpg: không tạo được thư mục “/x, y”: Not a directory", "b.jpg: tệp ảnh rỗng", "c.jpg"};
    job->setFailed(failed);
    job->appendLog(QStringLiteral("dòng 1"));
    job->setFinished(true);
    // With failures and a log to show, the box is wider than the 380 of the running batch.
    EXPECT_EQ(panel->panel()->width(), 560);
    EXPECT_TRUE(panel->logView()->isVisible());
    // QProgressBar shows an endless busy animation when minimum and maximum are both 0, so a job
    // of no photos must still get a maximum of 1.
    EXPECT_EQ(panel->bar()->maximum(), 1);
    EXPECT_EQ(panel->statusLabel()->text(), qf::fill(qfTr("Xong %lld/%lld ảnh"), {"0", "0"}));
    EXPECT_EQ(panel->failureLabel()->text(), qf::fill(qfTr("· %lld ảnh lỗi"), {"3"}));
    // The tooltip is rich text, so it is turned into plain text before being compared with the
    // list.
    const QString tip = QTextDocumentFragment::fromHtml(panel->failureLabel()->toolTip()).toPlainText();
    // One failure a line, with its reason: a comma in a reason splits nothing.
    EXPECT_EQ(QString(tip).replace(QChar::LineSeparator, u'\n').trimmed().split(u'\n'), failed);

    // A batch whose one result was not made ends in failure, not as done.
    job->setFailure(QStringLiteral("Không ghi được “/x/sheet.pdf”: ổ đĩa đã đầy."));
    // The job is already finished here, so the failure must replace the "done" text that was shown
    // before.
    EXPECT_EQ(panel->statusLabel()->text(), qf::fill(qfTr("Thất bại sau %lld/%lld ảnh"), {"0", "0"}));
    saveScreen(window.get(), QStringLiteral("batch-failed"));
}

TEST_F(LibraryViewsTest, MarkCommandsAndLabelNamesSheet) {
    ASSERT_TRUE(openFolder(folder));
    QMenu menu;
    // The commands put their actions into this menu, and the test triggers them by position:
    // changing the menu's order means changing the indices below. The function tells them which
    // library to act on.
    MarkCommands marks(&menu, [this] { return &library(); });
    const QString a = at("GPS.jpg"), b = at("IPTC.jpg");
    library().setSelection({a, b});
    menu.actions().at(1)->trigger();  // reject
    EXPECT_EQ(library().flag(a), qf::PhotoFlag::rejected);
    // The menu is never opened here, so the enabled states and texts are brought up to date by
    // hand.
    marks.refresh();
    EXPECT_TRUE(marks.trashAction()->isEnabled());
    menu.actions().at(2)->trigger();  // unflag
    marks.refresh();
    // Moving to the trash is offered while there are rejected photos. Unflagging the selection
    // leaves none.
    EXPECT_FALSE(marks.trashAction()->isEnabled());
    marks.labelMenu()->actions().at(3)->trigger();  // blue
    EXPECT_EQ(library().colorLabel(b), qf::ColorLabel::blue);
    marks.labelMenu()->actions().at(3)->trigger();  // all blue already: off
    EXPECT_FALSE(library().colorLabel(b));
    EXPECT_EQ(marks.labelMenu()->actions().at(4)->text(), qf::label(qf::ColorLabel::purple)) << "purple has no digit";

    // "Đặt tên cho nhãn màu…" brings the grid up with the sheet.
    library().setShowGrid(false);
    marks.labelMenu()->actions().last()->trigger();
    EXPECT_TRUE(library().showGrid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->labelNamesSheet() != nullptr; }, kWait));
    auto* sheet = qobject_cast<LabelNamesSheet*>(grid()->labelNamesSheet());
    typeText(sheet->field(qf::ColorLabel::red), QStringLiteral("  Gửi in ấn "));
    // Escape closes the sheet without saving, so the shared name must still be unset afterwards.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showLabelNames(); }, kWait));
    EXPECT_FALSE(qf::LabelNames::shared().name(qf::ColorLabel::red));

    library().setShowLabelNames(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->labelNamesSheet() != nullptr; }, kWait));
    // The sheet is fetched again, as the earlier pointer may belong to a sheet that has since been
    // closed.
    sheet = qobject_cast<LabelNamesSheet*>(grid()->labelNamesSheet());
    EXPECT_TRUE(sheet->field(qf::ColorLabel::red)->text().isEmpty()) << "a cancelled edit does not come back";
    typeText(sheet->field(qf::ColorLabel::red), QStringLiteral("  Gửi in ấn "));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showLabelNames(); }, kWait));
    // The spaces typed around the name are trimmed on saving.
    EXPECT_EQ(qf::LabelNames::shared().name(qf::ColorLabel::red), QStringLiteral("Gửi in ấn"));
    marks.refresh();
    // A named label shows its colour, the given name and its digit key, which is 6 for red.
    EXPECT_EQ(marks.labelMenu()->actions().at(0)->text(), qf::label(qf::ColorLabel::red) + QStringLiteral(" — Gửi in ấn  (6)"));
    // The names are shared by the whole program, so this one is removed again for the tests that
    // follow.
    qf::LabelNames::shared().set(QString(), qf::ColorLabel::red);
}

TEST_F(LibraryViewsTest, CopyPopoverCopiesTheTickedGroups) {
    ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    // The copy button is on the grid's bar, so the grid has to be shown while the photo stays
    // open.
    library().setShowGrid(true);
    LibraryBar* bar = grid()->libraryBar();
    ASSERT_TRUE(bar->copyButton()->isEnabled());
    QTest::mouseClick(bar->copyButton(), Qt::LeftButton);
    CopySettingsView* pop = bar->copyPopover();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->groups(), qf::usualSettingsGroups());
    // Unticking one group shows that the copy follows the boxes and not the preset. Return then
    // acts as the copy button.
    pop->box(qf::SettingsGroup::light)->setChecked(false);
    QTest::keyClick(pop, Qt::Key_Return);
    EXPECT_TRUE(library().clipboard().has_value());
    qf::SettingsGroups expected = qf::usualSettingsGroups();
    expected.erase(qf::SettingsGroup::light);
    EXPECT_EQ(library().clipboardGroups(), expected);
    // The second click must open a new popover, so the first has to be gone before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->copyPopover() == nullptr; }, kWait));
    // Opened again it starts from the usual groups; "Chọn hết" takes geometry too.
    QTest::mouseClick(bar->copyButton(), Qt::LeftButton);
    pop = bar->copyPopover();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->groups(), qf::usualSettingsGroups());
    QTest::mouseClick(pop->selectAllButton(), Qt::LeftButton);
    QTest::mouseClick(pop->copyButton(), Qt::LeftButton);
    EXPECT_EQ(library().clipboardGroups().size(), 10u);
}

}  // namespace

TEST_F(LibraryViewsTest, MatchingToTheOpenPhotoFromTheCellAndAutoFixMenus) {
    ASSERT_TRUE(openFolder(folder));
    auto* view = cells();
    const QString sample = pathAt(view, 0), other = pathAt(view, 1);
    // Finds the entry by the fixed start of its text, since the ending changes with the open
    // photo's name. It is looked up on each call, so a rebuilt menu leaves no stale pointer
    // behind.
    auto matchItem = [&]() -> QAction* {
        for (QAction* a : grid()->libraryBar()->autoFixMenu()->actions())
            if (a->text().startsWith(qfTr("Khớp màu và độ sáng theo ảnh đang mở%@").remove(QStringLiteral("%@"))))
                return a;
        return nullptr;
    };
    auto cellTexts = [&](int row) {
        QStringList texts;
        // menuAt hands over a new menu, so it is owned here and only the texts are returned.
        std::unique_ptr<QMenu> menu(view->menuAt(centreOf(view, row)));
        for (QAction* a : menu->actions()) texts << a->text();
        return texts;
    };
    // Two photos are selected below, and the open one serves as the sample, so one is left to
    // match.
    const QString cellMatch = qf::fill(qfTr("Khớp %lld ảnh đang chọn theo ảnh này"), {"1"});

    // Nothing open: the item stands greyed out, without a name.
    library().setSelection({sample, other});
    ASSERT_NE(matchItem(), nullptr);
    EXPECT_FALSE(matchItem()->isEnabled());
    EXPECT_EQ(matchItem()->text(), qf::fill(qfTr("Khớp màu và độ sáng theo ảnh đang mở%@"), {QString()}));
    EXPECT_FALSE(cellTexts(0).contains(cellMatch));

    library().show(sample);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().editor().photoPath() == sample; }, kWait));
    library().setShowGrid(true);
    // Selected again because opening the sample may have changed the selection. The pair must be
    // in place before the menu is read.
    library().setSelection({sample, other});
    EXPECT_TRUE(matchItem()->isEnabled());
    EXPECT_EQ(matchItem()->text(), qf::fill(qfTr("Khớp màu và độ sáng theo ảnh đang mở%@"),
                                            {QStringLiteral(" (%1)").arg(QFileInfo(sample).fileName())}));
    // Only the open photo's cell offers the match, counting the others.
    EXPECT_TRUE(cellTexts(view->listModel().rowOf(sample)).contains(cellMatch));
    EXPECT_FALSE(cellTexts(view->listModel().rowOf(other)).contains(cellMatch));

    // The match needs the sample's analysis, which the editor makes after opening it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().reportAnalysis().has_value(); }, kWait));
    // The job must exist as soon as the action returns. If it does not, the editor's message is
    // printed as the reason.
    matchItem()->trigger();
    ASSERT_TRUE(library().job()) << editor().message().toStdString();
    // Waiting for the end keeps the batch from still running while the fixture is torn down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return library().job()->finished(); }, kWait));
}

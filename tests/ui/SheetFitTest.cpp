// Sheets on a screen smaller than they would like (the offscreen screen, or
// a 1920 × 1080 one at scale factor 2: 960 × 540 points): each lies inside
// the screen's available area, scrolling inside where it must, with the
// buttons that end it in view and within reach.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>

#include "UiTestSupport.h"
#include "model/importer/ImportSession.h"
#include "ui/common/PopoverPlacement.h"
#include "ui/common/SheetFit.h"
#include "ui/export/ExportRecipeSheet.h"
#include "ui/importer/ImportSheet.h"
#include "ui/library/GridView.h"
#include "ui/library/LabelNamesSheet.h"
#include "ui/meta/MetaBatchSheet.h"
#include "ui/window/Shortcuts.h"

using namespace uitest;
using namespace qf::ui;

namespace {

class SheetFitTest;
using Opened = std::pair<QDialog*, QList<QPushButton*>>;

struct SheetCase {
    const char* name;
    // Opens the sheet from the window; the sheet and the buttons that end it.
    std::function<Opened(SheetFitTest&)> open;
    // A sheet whose buttons are part of a body laid out at a fixed width
    // scrolls them sideways with it on a screen narrower than this.
    int leastWidth = 0;
};

// Each sheet on each screen of the run, by the screen's place in the list:
// a run with a narrow screen beside a wide one (tests/data/screens) checks
// the rows of buttons on a screen narrower than they would like to be.
using SheetOnScreen = std::tuple<SheetCase, int>;

class SheetFitTest : public WindowFixture, public ::testing::WithParamInterface<SheetOnScreen> {
public:
    qf::WorkspaceManager& workspaces() { return *manager; }
    MainWindow& mainWindow() { return *window; }

protected:
    const SheetCase& sheetCase() const { return std::get<0>(GetParam()); }
    QScreen* screen() const {
        const QList<QScreen*> screens = QGuiApplication::screens();
        const int at = std::get<1>(GetParam());
        return at < screens.size() ? screens[at] : nullptr;
    }
    // The window as large as the screen lets it be.
    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!screen()) GTEST_SKIP() << "no such screen in this run";
        const QSize size = screen()->availableSize();
        // The sheets are laid out for a screen of at least 480 points in
        // height; narrower ones scroll sideways and keep their buttons in
        // reach down to a small phone's width.
        if (size.width() < std::max(360, sheetCase().leastWidth) || size.height() < 480)
            GTEST_SKIP() << "a screen smaller than the least the sheet is laid out for";
        window->setGeometry(screen()->availableGeometry());
    }
    // The sheet opened over the window made as large as `on` lets it be.
    Opened openWithTheWindowOn(QScreen* on) {
        window->setGeometry(on->availableGeometry());
        QApplication::processEvents();
        return sheetCase().open(*this);
    }
    // The sheet lies inside the available area of the screen it is on, its
    // buttons whole and in reach.
    void expectInReach(QDialog* sheet, const QList<QPushButton*>& buttons) {
        const char* name = sheetCase().name;
        const QRect available = availableAround(sheet);
        const QRect frame = sheet->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << name << ": the sheet at " << frame.x() << "," << frame.y() << " "
                                               << frame.width() << "×" << frame.height() << " on a screen of "
                                               << available.width() << "×" << available.height();
        // Scrolled in one place: where a list of the sheet's own scrolls, the
        // body around it (with the sheet's title) does not scroll as well.
        const auto* body = sheet->findChild<QAbstractScrollArea*>(QStringLiteral("qf_sheet_body"));
        for (const QAbstractScrollArea* own : sheet->findChildren<QAbstractScrollArea*>())
            if (body && own != body && own->verticalScrollBar()->isVisible() && own->verticalScrollBar()->maximum() > 0)
                EXPECT_EQ(body->verticalScrollBar()->maximum(), 0)
                    << name << ": scrolls around its own " << own->metaObject()->className() << " as well";
        // A column of fields shows a scroll bar only when there is something
        // to scroll: a bar whose handle fills its track says nothing. (Lists
        // of photos keep theirs, so their columns never move.)
        for (const QScrollArea* area : sheet->findChildren<QScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->isVisible())
                EXPECT_GT(area->verticalScrollBar()->maximum(), 0)
                    << name << ": " << area->metaObject()->className() << " "
                    << area->objectName().toStdString() << " shows a scroll bar with nothing to scroll";
        for (QPushButton* b : buttons) {
            ASSERT_TRUE(b->isVisible()) << name << ": " << b->text().toStdString();
            const QRect at = wholeOnScreen(b);
            EXPECT_FALSE(at.isEmpty()) << name << ": " << b->text().toStdString() << " is cut by a scroll view";
            EXPECT_TRUE(available.contains(at)) << name << ": " << b->text().toStdString() << " lies off the screen";
        }
    }
};

template <typename Sheet>
Sheet* shown(QWidget* under) {
    Sheet* sheet = nullptr;
    QTest::qWaitFor(
        [&] {
            sheet = under->findChild<Sheet*>();
            return sheet && sheet->isVisible();
        },
        kWait);
    return sheet;
}

TEST_P(SheetFitTest, LiesInsideTheScreenWithItsButtonsInReach) {
    const SheetCase& c = sheetCase();
    auto [sheet, buttons] = c.open(*this);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settleLayouts();
    QApplication::processEvents();
    expectInReach(sheet, buttons);
    saveScreen(sheet, QStringLiteral("sheet-fit-%1-screen%2").arg(QString::fromLatin1(c.name)).arg(std::get<1>(GetParam())));
    sheet->reject();
}

// A sheet sized for the wide screen it opened on, then put on a narrow one
// (as a window manager may place or move it): its size follows the room the
// new screen leaves instead of keeping the old screen's, so it is never
// fixed larger than the screen it is on.
TEST_P(SheetFitTest, FollowsTheRoomOfTheScreenItIsPutOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* wide = *std::max_element(screens.begin(), screens.end(), [](QScreen* a, QScreen* b) {
        return a->availableSize().width() < b->availableSize().width();
    });
    QScreen* narrow = screen();
    if (narrow == wide) GTEST_SKIP() << "the widest screen of the run";
    const SheetCase& c = sheetCase();
    auto [sheet, buttons] = openWithTheWindowOn(wide);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settleLayouts();
    sheet->move(narrow->availableGeometry().topLeft());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            settleLayouts();
            return sheet->frameGeometry().width() <= narrow->availableGeometry().width();
        },
        2000))
        << c.name << ": still " << sheet->frameGeometry().width() << " wide on a screen of "
        << narrow->availableGeometry().width();
    sheet->move(narrow->availableGeometry().topLeft());
    settleLayouts();
    expectInReach(sheet, buttons);
    saveScreen(sheet, QStringLiteral("sheet-fit-%1-moved").arg(QString::fromLatin1(c.name)));
    sheet->reject();
}

// A sheet the window manager puts across two screens, its left edge on the
// wide one and most of it on the narrow one: it takes the narrow screen's
// room, as the screen holding most of it, whatever screen its corner is on.
TEST_P(SheetFitTest, AcrossTwoScreensTakesTheRoomOfTheOneHoldingMost) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* narrow = screen();
    const auto left = std::find_if(screens.begin(), screens.end(), [&](QScreen* s) {
        return s->geometry().right() + 1 == narrow->geometry().left() && s->size().width() > narrow->size().width();
    });
    if (left == screens.end()) GTEST_SKIP() << "no wider screen to the left of this one";
    QScreen* wide = *left;
    const QRect room = narrow->availableGeometry();
    const SheetCase& c = sheetCase();
    auto [sheet, buttons] = openWithTheWindowOn(wide);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settleLayouts();
    // Less of it on the wide screen than on the narrow one, however narrow it becomes.
    const int onWide = std::min(100, room.width() / 4);
    const QPoint corner(narrow->geometry().left() - onWide, room.top());
    sheet->move(corner);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settleLayouts();
            return sheet->frameGeometry().width() <= room.width() && sheet->frameGeometry().height() <= room.height();
        },
        2000))
        << c.name << ": " << sheet->frameGeometry().width() << "×" << sheet->frameGeometry().height()
        << " across two screens, most of it on one of " << room.width() << "×" << room.height();
    EXPECT_EQ(sheet->frameGeometry().topLeft(), corner) << c.name << ": the sheet moved itself";
    saveScreen(sheet, QStringLiteral("sheet-fit-%1-across").arg(QString::fromLatin1(c.name)));
    sheet->reject();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetFitTest,
    ::testing::Combine(::testing::Values(
        SheetCase{"import",
                  [](SheetFitTest& f) -> Opened {
                      f.workspaces().setShowImport(true);
                      ImportSheet* s = f.mainWindow().importSheet();
                      if (!s) return {};
                      // Photos in its grid, where there are some to show.
                      if (const auto folder = qftest::sharedFile("jpeg")) {
                          s->session().choose(qpath(*folder));
                          QTest::qWaitFor([&] { return !s->session().scanning() && !s->session().items().empty(); },
                                          kWait);
                      }
                      return {s, {s->importButton(), s->cancelButton()}};
                  }},
        SheetCase{"shortcuts",
                  [](SheetFitTest& f) -> Opened {
                      f.workspaces().setShowShortcuts(true);
                      auto* s = shown<ShortcutsSheet>(&f.mainWindow());
                      if (!s) return {};
                      return {s, s->findChildren<QPushButton*>()};
                  },
                  800},
        SheetCase{"recipes",
                  [](SheetFitTest& f) -> Opened {
                      f.mainWindow().currentContent()->openRecipeSheet();
                      ExportRecipeSheet* s = f.mainWindow().currentContent()->recipeSheet();
                      if (!s) return {};
                      return {s, {s->exportButton(), s->closeButton(), s->proofButton()}};
                  }},
        SheetCase{"metadata",
                  [](SheetFitTest& f) -> Opened {
                      const auto folder = qftest::sharedFile("jpeg");
                      if (!folder) return {};
                      f.workspaces().openPhotos(qpath(*folder));
                      qf::LibraryModel& library = f.workspaces().current().library();
                      QTest::qWaitFor([&] { return !library.isLoading() && !library.items().empty(); }, kWait);
                      library.setShowGrid(true);
                      library.selectAll();
                      library.setShowMetaSheet(true);
                      GridView* grid = f.mainWindow().currentContent()->gridView();
                      QTest::qWaitFor([&] { return grid->metaSheet() && grid->metaSheet()->isVisible(); }, kWait);
                      auto* s = qobject_cast<MetaBatchSheet*>(grid->metaSheet());
                      if (!s) return {};
                      return {s, {s->applyButton(), s->cancelButton()}};
                  }},
        SheetCase{"labels",
                  [](SheetFitTest& f) -> Opened {
                      const auto folder = qftest::sharedFile("jpeg");
                      if (!folder) return {};
                      f.workspaces().openPhotos(qpath(*folder));
                      QTest::qWaitFor(
                          [&] {
                              return !f.workspaces().current().library().isLoading() &&
                                     f.mainWindow().currentContent()->gridView()->isVisible();
                          },
                          kWait);
                      f.workspaces().current().library().setShowLabelNames(true);
                      auto* s = shown<LabelNamesSheet>(&f.mainWindow());
                      if (!s) return {};
                      return {s, {s->saveButton(), s->cancelButton()}};
                  }}),
                       ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<SheetOnScreen>& info) {
        return std::string(std::get<0>(info.param).name) + "_on_screen" + std::to_string(std::get<1>(info.param));
    });

// The measure of a sheet's room: the screen holding most of it, whichever
// screen its corner is on, less its frame, where a side the window
// system reports negative (X11, before the window manager frames the window)
// gives no room the screen does not have.
TEST(SheetRoom, TheScreenHoldingMostLessAFrameThatNeverAdds) {
    const QList<ScreenArea> screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 360, 900}, {1920, 0, 360, 870}}};
    const QRect wide = screens[0].available, narrow = screens[1].available;
    const struct {
        const char* name;
        QRect at;
        QRect expected;
    } holders[] = {
        {"wholly on the wide screen", {100, 100, 600, 400}, wide},
        {"wholly on the narrow screen", {1930, 10, 300, 400}, narrow},
        {"its corner on the wide screen, most on the narrow one", {1820, 100, 400, 400}, narrow},
        {"across both, more of it on the wide screen", {1500, 100, 600, 400}, wide},
        {"its top on both, most of it below the narrow screen's foot", {1700, 800, 400, 280}, wide},
        {"on no screen", {4000, 4000, 200, 200}, QRect()},
    };
    for (const auto& c : holders) EXPECT_EQ(availableHoldingMost(c.at, screens), c.expected) << c.name;

    const struct {
        const char* name;
        QMargins frame;
        QSize expected;
    } frames[] = {
        {"no frame", {}, {1920, 1040}},
        {"a title bar and borders", {2, 30, 2, 2}, {1916, 1008}},
        {"every side reported negative", {-4, -37, -4, -4}, {1920, 1040}},
        {"the top negative, the rest real", {3, -37, 3, 3}, {1914, 1037}},
    };
    for (const auto& c : frames) EXPECT_EQ(roomInside(wide, c.frame), c.expected) << c.name;
}

// A sheet's body that grows after the sheet was laid out and shown (a line
// of keywords wrapping onto more lines, fields added to a list) takes the
// sheet with it while the screen has room: the scroll area stays as tall as
// the body, which is never cut, the buttons stay below it, and the sheet
// that grew past the screen's foot moves up to stay on it.
TEST(SheetBody, AListThatGrowsAfterTheSheetIsShownKeepsItWhole) {
    QWidget window;
    window.resize(600, 500);
    window.show();
    QDialog sheet(&window);
    auto* layout = new QVBoxLayout(&sheet);
    auto* keywords = new QLabel(QStringLiteral("cưới"));
    keywords->setWordWrap(true);
    layout->addWidget(keywords);
    auto* fields = new QVBoxLayout;
    layout->addLayout(fields);
    auto* foot = new QHBoxLayout;
    auto* done = new QPushButton(QStringLiteral("Xong"));
    foot->addWidget(done);
    layout->addLayout(foot);
    sheet.setFixedWidth(320);
    fitSheetToScreen(&sheet, foot);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    settleLayouts();
    const auto* scroll = sheet.findChild<QAbstractScrollArea*>(QStringLiteral("qf_sheet_body"));
    ASSERT_NE(scroll, nullptr);
    const struct {
        const char* name;
        std::function<void()> grow;
    } cases[] = {
        {"keywords wrapping onto more lines",
         [&] { keywords->setText(QStringLiteral("cưới, nhà thờ, gia đình, ").repeated(8)); }},
        {"fields added", [&] {
             for (int i = 0; i < 6; ++i) fields->addWidget(new QLineEdit(QStringLiteral("trường %1").arg(i)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = scroll->height();
        c.grow();
        settleLayouts();
        QApplication::processEvents();
        settleLayouts();
        EXPECT_GT(scroll->height(), before);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the body scrolls in a sheet with room to grow";
        for (QWidget* w : scroll->findChildren<QWidget*>())
            if (w->isVisible() && (w == keywords || qobject_cast<QLineEdit*>(w)))
                EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << "cut by the scroll area";
        EXPECT_GE(done->mapTo(&sheet, QPoint(0, 0)).y(), scroll->geometry().bottom()) << "the buttons below the body";
        EXPECT_TRUE(availableAround(&sheet).contains(sheet.frameGeometry()))
            << sheet.frameGeometry().width() << "×" << sheet.frameGeometry().height() << " at " << sheet.x() << ","
            << sheet.y() << " on " << availableAround(&sheet).width() << "×" << availableAround(&sheet).height();
    }
    saveScreen(&sheet, QStringLiteral("sheet-body-grown"));
}

}  // namespace

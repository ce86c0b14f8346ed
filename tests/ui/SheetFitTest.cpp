// Sheets on a screen smaller than they would like (the offscreen screen, or
// a 1920 × 1080 one at scale factor 2: 960 × 540 points): each lies inside
// the screen's available area, scrolling inside where it must, with the
// buttons that end it in view and within reach.
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "UiTestSupport.h"
#include "ui/common/PopoverPlacement.h"
#include "ui/export/ExportRecipeSheet.h"
#include "ui/importer/ImportSheet.h"
#include "ui/library/GridView.h"
#include "ui/library/LabelNamesSheet.h"
#include "ui/window/Shortcuts.h"

using namespace uitest;
using namespace qf::ui;

namespace {

// Where the button lies, as a rectangle in global coordinates, when every
// widget between it and its window shows the whole of it; empty when one of
// them (a scroll area's view) cuts it.
QRect wholeOnScreen(QWidget* button) {
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    for (QWidget* w = button->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) return {};
    return global;
}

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
    // The sheet lies inside the available area of the screen it is on, its
    // buttons whole and in reach.
    void expectInReach(QDialog* sheet, const QList<QPushButton*>& buttons) {
        const char* name = sheetCase().name;
        const QRect available = availableAround(sheet);
        const QRect frame = sheet->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << name << ": the sheet at " << frame.x() << "," << frame.y() << " "
                                               << frame.width() << "×" << frame.height() << " on a screen of "
                                               << available.width() << "×" << available.height();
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
    window->setGeometry(wide->availableGeometry());
    QApplication::processEvents();
    const SheetCase& c = sheetCase();
    auto [sheet, buttons] = c.open(*this);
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

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetFitTest,
    ::testing::Combine(::testing::Values(
        SheetCase{"import",
                  [](SheetFitTest& f) -> Opened {
                      f.workspaces().setShowImport(true);
                      ImportSheet* s = f.mainWindow().importSheet();
                      if (!s) return {};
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

}  // namespace

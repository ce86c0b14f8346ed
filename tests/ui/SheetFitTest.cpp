// Sheets on a screen smaller than they would like (the offscreen screen, or
// a 1920 × 1080 one at scale factor 2: 960 × 540 points): each lies inside
// the screen's available area, scrolling inside where it must, with the
// buttons that end it in view and within reach.
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScreen>

#include "UiTestSupport.h"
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
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget())
        if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) return {};
    return global;
}

class SheetFitTest;
using Opened = std::pair<QDialog*, QList<QPushButton*>>;

struct SheetCase {
    const char* name;
    // Opens the sheet from the window; the sheet and the buttons that end it.
    std::function<Opened(SheetFitTest&)> open;
};

class SheetFitTest : public WindowFixture, public ::testing::WithParamInterface<SheetCase> {
public:
    qf::WorkspaceManager& workspaces() { return *manager; }
    MainWindow& mainWindow() { return *window; }

protected:
    // The window as large as the screen lets it be.
    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const QSize screen = window->screen()->availableSize();
        // The sheets laid out at a fixed width (the shortcuts, 760 points) scroll sideways below that.
        if (screen.width() < 800 || screen.height() < 480)
            GTEST_SKIP() << "a screen smaller than the least the program is laid out for";
        window->setGeometry(window->screen()->availableGeometry());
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
    const SheetCase& c = GetParam();
    auto [sheet, buttons] = c.open(*this);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settleLayouts();
    QApplication::processEvents();
    const QRect available = sheet->screen()->availableGeometry();
    const QRect frame = sheet->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << c.name << ": the sheet at " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "×" << frame.height() << " on a screen of "
                                           << available.width() << "×" << available.height();
    for (QPushButton* b : buttons) {
        ASSERT_TRUE(b->isVisible()) << c.name << ": " << b->text().toStdString();
        const QRect at = wholeOnScreen(b);
        EXPECT_FALSE(at.isEmpty()) << c.name << ": " << b->text().toStdString() << " is cut by a scroll view";
        EXPECT_TRUE(available.contains(at)) << c.name << ": " << b->text().toStdString() << " lies off the screen";
    }
    saveScreen(sheet, QStringLiteral("sheet-fit-%1").arg(QString::fromLatin1(c.name)));
    sheet->reject();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetFitTest,
    ::testing::Values(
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
                  }},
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
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

}  // namespace

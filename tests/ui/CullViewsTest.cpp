// The culling menu, the culling banner and cell pills, the person-search
// sheet and the person banner, on real photos (a real face search).
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <QScreen>

#include "UiTestSupport.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "ui/library/CullMenu.h"
#include "ui/library/GridView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/PersonBanner.h"
#include "ui/library/PersonPickSheet.h"
#include "ui/library/PhotoListView.h"

using namespace uitest;
using namespace qf::ui;

namespace {

// Drives the culling filters and the person search through their widgets and checks after each
// step that the menu, the grid's banner and the library agree. The verdicts are stored straight
// into the library, while the person search runs on a real photo. The state passes from the menu
// to the grid through `library()`, so the tests refresh the menu before reading entries that
// depend on it. Loading, face finding and the search job end in their own time, so each is waited
// for, up to kWait, before its result is read.
class CullViewsTest : public WindowFixture {};

TEST_F(CullViewsTest, MenuFiltersByVerdictsAndSelectsTheBest) {
    QF_SHARED_FILE_OR_SKIP(folder, "jpeg");
    manager->openPhotos(qpath(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().isLoading() && !library().items().isEmpty(); }, kWait));
    CullMenu* menu = content()->cullMenu();
    menu->refresh();
    // The folder may already have verdicts; the checks of the empty state only make sense when it
    // has none.
    if (library().cull().isEmpty()) {
        EXPECT_EQ(menu->text(), qfTr("Lọc ảnh"));
        EXPECT_FALSE(menu->filterActions().at(1)->isEnabled());
        EXPECT_FALSE(menu->selectBestAction()->isEnabled());
    }
    EXPECT_FALSE(menu->clearPersonAction()->isVisible());

    qf::CullInfo best;
    best.best = true;
    best.groupSize = 3;
    qf::CullInfo blurry;
    // Two flags on one photo still make one flagged photo: the banner and the list model below
    // both expect 1, not 2.
    blurry.flags = {qf::CullInfo::Flag::blurry, qf::CullInfo::Flag::tooDark};
    const QString a = qpath(folder / "DSCN0010.jpg"), b = qpath(folder / "GPS.jpg");
    // Storing the verdicts directly gives known results without an analysis. The single flagged
    // photo and the final selection of `a` both rest on these two entries.
    library().storeCull({{std::filesystem::path(a.toStdString()), best}, {std::filesystem::path(b.toStdString()), blurry}});
    menu->refresh();
    EXPECT_TRUE(menu->filterActions().at(2)->isEnabled());
    menu->filterActions().at(2)->trigger();  // "Ảnh có lỗi"
    EXPECT_EQ(menu->text(), qf::label(qf::CullFilter::flagged));
    GridView* grid = content()->gridView();
    EXPECT_TRUE(grid->cullBanner()->isVisible());
    EXPECT_EQ(grid->cullBannerText()->text(),
              qf::fill(qfTr("Đang hiện: %@ — %lld ảnh"), {qf::label(qf::CullFilter::flagged), "1"}));
    EXPECT_EQ(content()->listModel()->rowCount(), 1);
    // Entry 0 takes the filter off again, which must bring back the menu's plain text and hide the
    // banner.
    menu->filterActions().at(0)->trigger();
    EXPECT_EQ(menu->text(), qfTr("Lọc ảnh"));
    EXPECT_FALSE(grid->cullBanner()->isVisible());
    saveScreen(window.get(), QStringLiteral("library-cull-pills"));

    // The grid is switched off first, so that finding it on again proves that selecting the best
    // photos brings it back.
    library().setShowGrid(false);
    menu->selectBestAction()->trigger();
    EXPECT_TRUE(library().showGrid());
    // The verdict says a group of 3, but only the photo marked best is selected, not its group.
    EXPECT_EQ(library().selection(), QSet<QString>{a});
}

TEST_F(CullViewsTest, PersonSearchFromTheSheetToTheBanner) {
    QF_SHARED_FILE_OR_SKIP(face, "faces/astronaut.png");
    ASSERT_TRUE(openPhoto(face));
    CullMenu* menu = content()->cullMenu();
    menu->refresh();
    ASSERT_TRUE(menu->findPersonAction()->isEnabled());
    menu->findPersonAction()->trigger();
    ASSERT_TRUE(library().personPick().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->sheet() != nullptr; }, kWait));
    PersonPickSheet* sheet = menu->sheet();
    // 520 points wide, or as wide as a smaller screen lets it be.
    const int frame = sheet->frameGeometry().width() - sheet->width();
    // The window frame is taken off the available width so that the whole window fits. On a screen
    // 400 wide with a frame of 2 the sheet is min(520, 398) = 398; on one 1920 wide it is 520.
    EXPECT_EQ(sheet->width(), std::min(520, sheet->screen()->availableSize().width() - frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->facesFound(); }, kWait));
    // Has to hold before `tiles().first()` below, which needs a list that is not empty.
    ASSERT_EQ(sheet->tiles().size(), 1);
    saveScreen(sheet, QStringLiteral("person-pick-sheet"));
    QTest::mouseClick(sheet->tiles().first(), Qt::LeftButton);
    EXPECT_FALSE(library().personPick().has_value()) << "picking closes the sheet";
    // The job may not exist yet when the wait begins, hence the null check before `finished()`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().job() && library().job()->finished(); }, kWait));
    ASSERT_TRUE(library().personFilter().has_value());
    library().setJob(nullptr);
    library().setShowGrid(true);
    PersonBanner* banner = content()->gridView()->findChild<PersonBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // The number comes from the list model, so the check holds however many photos match the face.
    EXPECT_EQ(banner->countLabel()->text(),
              qf::fill(qfTr("Ảnh có người này: %lld ảnh (gần giống nhất trước)"),
                       {QString::number(content()->listModel()->rowCount())}));
    // Read before the click and compared with its opposite, so the check does not depend on which
    // setting the search starts with.
    const bool loose = library().personFilter()->loose;
    QTest::mouseClick(banner->looseBox(), Qt::LeftButton);
    EXPECT_EQ(library().personFilter()->loose, !loose);
    // Emptied first, so that a full selection afterwards can only come from the button.
    library().setSelection({});
    QTest::mouseClick(banner->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(int(library().selection().size()), content()->listModel()->rowCount());
    menu->refresh();
    EXPECT_TRUE(menu->clearPersonAction()->isVisible());
    QTest::mouseClick(banner->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(library().personFilter().has_value());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(CullViewsTest, ClosingTheSheetBeforeFacesAreFoundLeavesNothing) {
    QF_SHARED_FILE_OR_SKIP(face, "faces/astronaut.png");
    ASSERT_TRUE(openPhoto(face));
    // The pick is set on the library directly, without the menu's action. The sheet must be there
    // as soon as the call returns, because the Escape below has to arrive without any wait for the
    // faces.
    library().setPersonPick(qf::PersonPick{editor().photoPath()});
    CullMenu* menu = content()->cullMenu();
    ASSERT_NE(menu->sheet(), nullptr);
    QTest::keyClick(menu->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(library().personPick().has_value());
    EXPECT_FALSE(library().personFilter().has_value());
    EXPECT_EQ(library().job(), nullptr);
    // The sheet's face search goes on in the background after it closes; let
    // it end before the program does, or it runs into libraries already torn
    // down by the exit.
    qf::DispatchQueue::global().waitIdle();
}

}  // namespace

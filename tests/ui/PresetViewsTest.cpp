// The preset batch views in the window over copies of real photos: the
// automatic-fix menu's preset items open the match sheet, which measures,
// groups, applies and then reports; the group cards with their member lists,
// switches and save popover; the kind chips; the review banner in the grid
// and the report it reopens.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>

#include "PresetTestSupport.h"
#include "UiTestSupport.h"
#include "core/Localization.h"
#include "engine/presets/PresetStore.h"
#include "model/presets/PresetBatchRun.h"
#include "model/presets/PresetLibrary.h"
#include "ui/library/GridView.h"
#include "ui/library/LibraryBar.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/ReviewBanner.h"
#include "ui/presets/GroupCard.h"
#include "ui/presets/MemberList.h"
#include "ui/presets/PresetMatchSheet.h"

using namespace uitest;
using namespace qf::ui;
using qf::PresetBatchRun;
using qf::UserPreset;

namespace {

// Each test gets a folder of five files: four real photos and one unreadable one. The counts in
// the tests come from that: 5 for listed photos and run rows, 4 for photos a preset can be applied
// to, 1 for unreadable. Adding or removing a file here means changing those numbers too.
class PresetViewsTest : public WindowFixture {
protected:
    void SetUp() override {
        // The preset library is shared across the whole process, so deleting its file is not
        // enough: the reload makes it drop what an earlier test left in memory. Both come before
        // the base SetUp, so that the window starts from the emptied library.
        std::filesystem::remove_all(qf::PresetStore::file());
        qf::PresetLibrary::shared().reload();
        WindowFixture::SetUp();
        for (const char* name : {"DSCN0010.jpg", "Canon_40D.jpg", "IMG_5910.jpg", "iptc-agency-photographer-example.jpg"}) {
            const auto file = qftest::sharedFile(std::string("jpeg/") + name);
            // A skip returns from SetUp at once and the test body is not run, but TearDown still
            // is.
            if (!file) GTEST_SKIP() << "shared test data absent";
            ASSERT_TRUE(QFile::copy(qpath(*file), qpath(dir.path() / name)));
        }
        // The .jpg name gets it listed with the photos while its content fails to measure, which
        // gives the run exactly one unreadable row. The text reaches the disk when the QFile is
        // closed at the end of SetUp, before openFolder reads the folder.
        QFile broken(qpath(dir.path() / "z_broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a photo");
    }
    void TearDown() override {
        // The base fixture comes down first, then the preset file goes. Presets saved through the
        // popover would otherwise show up in the next test.
        WindowFixture::TearDown();
        std::filesystem::remove_all(qf::PresetStore::file());
        qf::PresetLibrary::shared().reload();
    }
    bool openFolder() {
        manager->openPhotos(qpath(dir.path()));
        // Waits for the listing to finish, not just to start: all five files, the broken one
        // included, and the grid on screen. False means kWait ran out, so callers assert on it.
        return QTest::qWaitFor(
            [&] { return !library().isLoading() && library().items().size() == 5 && grid()->isVisible(); }, kWait);
    }
    GridView* grid() { return content()->gridView(); }
    LibraryBar* bar() { return grid()->libraryBar(); }
    // Finds an item by its menu's translated title and its own text, which is the preset name plus
    // an ellipsis: "A" matches "A…". The menu need not be open, since callers trigger the action
    // directly. An unknown category or name gives nullptr.
    QAction* presetItem(const QString& category, const QString& name) {
        for (QMenu* menu : bar()->presetMenus())
            if (menu->title() == category)
                for (QAction* a : menu->actions())
                    if (a->text() == name + QStringLiteral("…")) return a;
        return nullptr;
    }
    // Waits twice because the run and the sheet change at different moments: first until the run
    // reports the phase, then until the widgets show it. Checking labels after the first wait
    // alone could read the previous phase's text.
    bool inPhase(PresetMatchSheet* sheet, PresetBatchRun::Phase phase) {
        return QTest::qWaitFor([&] { return sheet->run() && sheet->run()->phase() == phase; }, kWait) &&
               QTest::qWaitFor([&] { return settledSheet(sheet, phase); }, kWait);
    }
    // The sheet has drawn the run's latest state.
    static bool settledSheet(PresetMatchSheet* sheet, PresetBatchRun::Phase phase) {
        QCoreApplication::processEvents();
        // Each phase is recognised by a widget that belongs to it. Done shows its own button;
        // ready has either an enabled apply button or a reference card; the other phases have no
        // sign to wait for and count as settled.
        if (phase == PresetBatchRun::Phase::done) return sheet->doneButton()->isVisible();
        if (phase == PresetBatchRun::Phase::ready) return sheet->applyButton()->isEnabled() || sheet->referenceCard();
        return true;
    }
    QString path(const char* name) { return qpath(dir.path() / name); }

    // GoogleTest builds a new fixture object for each test, so each test copies its photos into
    // its own folder.
    qftest::TempDir dir;
};

}  // namespace

// One long walk through a single run, where each stage needs the state left by the one before:
// measure, filter, switch, apply, save, close, then review. The same run object is followed to the
// end.
TEST_F(PresetViewsTest, PresetItemMeasuresGroupsAppliesAndReports) {
    // One preset for each kind of submenu: A has no category, B has its own, C counts as imported.
    // The ids are random, so A is kept to compare its id later.
    const UserPreset a = preset("A"), b = preset("B", QString::fromUtf8("Cưới")), c = preset("C", std::nullopt, true);
    qf::PresetLibrary::shared().setPresets({a, b, c});
    ASSERT_TRUE(openFolder());

    // One submenu per category: the user's, then "Khác", then "Preset tự lưu".
    QStringList titles;
    for (QMenu* menu : bar()->presetMenus()) titles << menu->title();
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Cưới"), qfTr("Khác"), qfTr("Preset tự lưu")}));
    ASSERT_NE(presetItem(qfTr("Preset tự lưu"), "A"), nullptr);
    EXPECT_NE(presetItem(qfTr("Khác"), "C"), nullptr);

    // Selects all five photos, so the broken one enters the run as well.
    library().selectAll();
    presetItem(qfTr("Preset tự lưu"), "A")->trigger();
    PresetMatchSheet* sheet = bar()->matchSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(bar()->matching());
    EXPECT_EQ(bar()->matching()->id, a.id);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(sheet->run());
    EXPECT_EQ(sheet->run()->rows().size(), 5);
    EXPECT_EQ(sheet->titleLabel()->text(), qf::fill(qfTr("Áp “%@” cho %lld ảnh"), {"A", "5"}));
    EXPECT_TRUE(sheet->descriptionLabel()->isVisible());
    // Measuring can be over before this line is reached, so its look is checked only if it is
    // still going on.
    if (sheet->run()->phase() == PresetBatchRun::Phase::measuring) {
        EXPECT_TRUE(sheet->progressBar()->isVisible());
        EXPECT_EQ(sheet->progressBar()->maximum(), 5);
        EXPECT_FALSE(sheet->applyButton()->isEnabled());
        EXPECT_EQ(sheet->applyButton()->text(), qfTr("Áp dụng"));
        saveScreen(sheet, QStringLiteral("preset-sheet-measuring"));
    }

    // Measured and grouped.
    ASSERT_TRUE(inPhase(sheet, PresetBatchRun::Phase::ready));
    // Held beyond the life of the sheet, so that later checks can tell whether the library and the
    // reopened report use this same run.
    const auto run = sheet->run();
    EXPECT_TRUE(sheet->baseLabel()->isVisible());
    EXPECT_TRUE(sheet->baseLabel()->text().startsWith(qfTr("Ảnh chuẩn (nhóm đông nhất trong loạt): ")));
    const QStringList lines = sheet->summaryLines();
    // Asserted rather than expected, because first() and last() must not be called on an empty
    // list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), qf::fill(qfTr("%lld ảnh cùng thông số: dùng chung 1 preset"),
                                      {QString::number(run->same().size())}));
    EXPECT_EQ(lines.last(), qf::fill(qfTr("%lld ảnh không đọc được"), {"1"}));
    ASSERT_NE(sheet->unreadableLabel(), nullptr);
    EXPECT_EQ(sheet->unreadableLabel()->text(), qfTr("Không đọc được: ") + "z_broken.jpg");
    // Five rows less the unreadable one leaves four.
    EXPECT_EQ(sheet->applyButton()->text(), qf::fill(qfTr("Áp cho %lld ảnh"), {"4"}));
    EXPECT_TRUE(sheet->applyButton()->isEnabled());
    ASSERT_NE(sheet->referenceCard(), nullptr);
    EXPECT_EQ(sheet->referenceSelectButton(), nullptr) << "no selecting before the run is done";
    ASSERT_FALSE(run->groups().isEmpty()) << "four photos from different cameras differ from the base";
    ASSERT_EQ(sheet->groupCards().size(), run->groups().size());

    // The kind chips: "Tất cả" counts every row; a kind keeps only its groups.
    ASSERT_EQ(sheet->chips().size(), run->countByKind().size() + 1);
    EXPECT_EQ(sheet->chips().first()->text(), qf::fill(qfTr("%@ %lld"), {qfTr("Tất cả"), "5"}));
    const qf::ShotDifference kind = run->countByKind().first().first;
    QTest::mouseClick(sheet->chips()[1], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->kindFilter() == kind && !sheet->referenceCard(); }, kWait));
    // A group can differ in several ways at once; one difference of the chosen kind is enough to
    // keep it.
    for (GroupCard* card : sheet->groupCards())
        EXPECT_TRUE(std::any_of(card->group().differences.begin(), card->group().differences.end(),
                                [&](const auto& d) { return d.first == kind; }));
    EXPECT_NE(sheet->unreadableLabel(), nullptr) << "the unreadable photos stay named";
    QTest::mouseClick(sheet->chips()[1], Qt::LeftButton);  // the chosen chip again: no change
    // Lets queued events run, so that a filter switched off by the second click would show before
    // the check.
    QTest::qWait(0);
    EXPECT_EQ(sheet->kindFilter(), kind);
    QTest::mouseClick(sheet->chips()[0], Qt::LeftButton);
    // The full list has to be back before going on: the steps below take the first card of the
    // unfiltered groups.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->kindFilter() && sheet->referenceCard(); }, kWait));

    // A group card: every member refit, then a switch turned off.
    GroupCard* card = sheet->groupCards().first();
    // The id and the member are copied out because flipping a switch replaces the card they were
    // read from.
    const qint64 groupId = card->group().id;
    const QString member = card->group().members.first();
    ASSERT_NE(card->statusLabel(), nullptr);
    EXPECT_EQ(card->statusLabel()->text(), qfTr("Sẽ chỉnh lại preset một lần cho cả nhóm."));
    EXPECT_EQ(card->selectButton(), nullptr);
    MemberList* members = card->memberList();
    ASSERT_NE(members->toggleButton(), nullptr);
    EXPECT_FALSE(members->isOpen());
    QTest::mouseClick(members->toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(members->isOpen());
    // The sheet, not the list, remembers what is open, under "g" plus the group id, so group 3 is
    // "g3". That is how an open list can survive its card being rebuilt.
    EXPECT_TRUE(sheet->expanded().contains(QStringLiteral("g%1").arg(groupId)));
    EXPECT_FALSE(sheet->expanded().contains(QStringLiteral("ref")));
    ASSERT_NE(members->switchOf(member), nullptr);
    EXPECT_TRUE(members->switchOf(member)->isChecked());
    QCoreApplication::processEvents();
    saveScreen(sheet, QStringLiteral("preset-sheet-groups"));
    QTest::mouseClick(members->switchOf(member), Qt::LeftButton);
    // Reads the choice from the run itself, not from the switch. A url without a row also gives
    // false.
    const auto fits = [&](const QString& url) {
        for (const PresetBatchRun::Row& r : run->rows())
            if (r.url == url) return r.fit;
        return false;
    };
    // Checked without waiting: the click changes the run at once, while the card is rebuilt later.
    EXPECT_FALSE(fits(member));
    // The rebuilt card keeps its list open and tells the new plan.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A different pointer is the sign of a rebuilt card. The old one is only compared
            // here, not used.
            return !sheet->groupCards().isEmpty() && sheet->groupCards().first() != card &&
                   sheet->groupCards().first()->memberList()->isOpen();
        },
        kWait));
    card = sheet->groupCards().first();
    const qsizetype n = card->group().members.size();
    // With one member switched off, a group of one has nothing left to refit, while a group of
    // three reads as two refit and one applied as is.
    EXPECT_EQ(card->statusLabel()->text(),
              n == 1 ? qfTr("Sẽ áp preset y nguyên (đã bỏ chọn cân chỉnh).")
                     : qf::fill(qfTr("Sẽ chỉnh lại preset cho %lld ảnh; %lld ảnh áp y nguyên."),
                                {QString::number(n - 1), "1"}));
    // Switched back on so that the whole group is refit, which gives it the edit that is saved as
    // a preset further down.
    QTest::mouseClick(card->memberList()->switchOf(member), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sheet->groupCards().first()->statusLabel()->text() ==
                   qfTr("Sẽ chỉnh lại preset một lần cho cả nhóm.");
        },
        kWait));

    // Return applies; the sheet follows the run to its report.
    QTest::keyClick(sheet, Qt::Key_Return);
    // Leaving ready happens within the key press. Which later phase the run is in by now is left
    // open.
    EXPECT_NE(run->phase(), PresetBatchRun::Phase::ready);
    EXPECT_EQ(library().presetRun(), run);
    ASSERT_TRUE(inPhase(sheet, PresetBatchRun::Phase::done));
    EXPECT_EQ(sheet->titleLabel()->text(), qf::fill(qfTr("Báo cáo: “%@”"), {"A"}));
    EXPECT_FALSE(sheet->descriptionLabel()->isVisible());
    EXPECT_FALSE(sheet->cancelButton()->isVisible());
    EXPECT_TRUE(sheet->doneButton()->isDefault());
    EXPECT_FALSE(sheet->progressBar()->isVisible());
    saveScreen(sheet, QStringLiteral("preset-sheet-report"));

    // Selecting the differing photos keeps the sheet open.
    const QList<PresetBatchRun::Row> different = run->different();
    ASSERT_FALSE(different.isEmpty());
    ASSERT_TRUE(sheet->selectDifferentButton()->isVisible());
    EXPECT_EQ(sheet->selectDifferentButton()->text(),
              qf::fill(qfTr("Chọn %lld ảnh khác thông số"), {QString::number(different.size())}));
    // Replaces the selection of all five photos, so the comparison below would fail if the button
    // only added to it.
    QTest::mouseClick(sheet->selectDifferentButton(), Qt::LeftButton);
    QSet<QString> expected;
    for (const auto& r : different) expected.insert(r.url);
    EXPECT_EQ(library().selection(), expected);
    EXPECT_TRUE(sheet->isVisible());

    // The refit group's look saved as a preset under the proposed name's place.
    card = sheet->groupCards().first();
    // The button was null before applying and exists only on the report's cards, hence the card
    // fetched anew.
    ASSERT_NE(card->selectButton(), nullptr);
    QTest::mouseClick(card->selectButton(), Qt::LeftButton);
    EXPECT_EQ(library().selection(), QSet<QString>(card->group().members.begin(), card->group().members.end()));
    ASSERT_TRUE(card->group().edit);
    ASSERT_NE(card->saveButton(), nullptr);
    QTest::mouseClick(card->saveButton(), Qt::LeftButton);
    ASSERT_NE(card->nameField(), nullptr);
    EXPECT_TRUE(card->nameField()->text().startsWith(QStringLiteral("A – ")));
    EXPECT_EQ(card->nameField()->text(), card->proposedName());
    // An empty name must block saving. The name typed next has spaces around it, and the checks
    // after saving expect "Nhóm tối" without them.
    card->nameField()->clear();
    EXPECT_FALSE(card->confirmButton()->isEnabled());
    typeText(card->nameField(), QString::fromUtf8("  Nhóm tối  "));
    EXPECT_TRUE(card->confirmButton()->isEnabled());
    QTest::mouseClick(card->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(editor().message(), qf::fill(qfTr("Đã lưu preset “%@”."), {QString::fromUtf8("Nhóm tối")}));
    EXPECT_TRUE(std::any_of(editor().presets().begin(), editor().presets().end(),
                            [](const UserPreset& p) { return p.name == QString::fromUtf8("Nhóm tối"); }));

    // "Xong" closes and lets another preset be chosen.
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar()->matchSheet(); }, kWait));
    EXPECT_FALSE(bar()->matching());
    EXPECT_EQ(run->phase(), PresetBatchRun::Phase::done);

    // The review banner names the photos worth a look and reopens the report.
    ASSERT_TRUE(library().review());
    ReviewBanner* banner = grid()->reviewBanner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, kWait));
    // How many photos stand out depends on what was measured, so the number is taken from the
    // review and not fixed here.
    const qsizetype named = library().review()->reasons.size();
    EXPECT_EQ(banner->textLabel()->text(), qf::fill(qfTr("“%@”: %lld ảnh khác nhiều so với cả loạt, nên xem lại"),
                                                    {"A", QString::number(named)}));
    EXPECT_TRUE(banner->reportButton()->isVisible());
    saveScreen(grid(), QStringLiteral("preset-review-banner"));
    // Limits the grid to the named photos, so its row count must equal the number in the banner.
    QTest::mouseClick(banner->onlyTheseBox(), Qt::LeftButton);
    EXPECT_TRUE(library().review()->onlyThese);
    EXPECT_EQ(content()->listModel()->rowCount(), named);
    QTest::mouseClick(banner->reportButton(), Qt::LeftButton);
    EXPECT_TRUE(library().showPresetReport());
    ASSERT_NE(grid()->reportSheet(), nullptr);
    // This report sheet belongs to the grid and is separate from the bar's, which is already
    // closed. The cast is needed to reach the sheet's own accessors.
    auto* report = static_cast<PresetMatchSheet*>(grid()->reportSheet());
    EXPECT_EQ(report->run(), run);
    EXPECT_EQ(report->titleLabel()->text(), qf::fill(qfTr("Báo cáo: “%@”"), {"A"}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    QTest::mouseClick(report->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid()->reportSheet(); }, kWait));
    // Closing the sheet must also take back the request.
    EXPECT_FALSE(library().showPresetReport());
    QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(library().review());
    EXPECT_FALSE(banner->isVisible());
    // The filter was still on when the banner closed, so five rows show that it ended with the
    // review.
    EXPECT_EQ(content()->listModel()->rowCount(), 5);
    EXPECT_EQ(library().presetRun(), run) << "closing the review keeps the run";
}

// The edges of the flow: a run with no rows, cancelling it, then a review and a report request
// with no run behind them.
TEST_F(PresetViewsTest, NothingToMeasureCancelAndReportRequests) {
    qf::PresetLibrary::shared().setPresets({preset("A")});
    ASSERT_TRUE(openFolder());
    // Only a photo the filters hide is selected: the run has no rows.
    library().setSearchText(QStringLiteral("dscn"));
    // The search ignores case: "dscn" leaves only DSCN0010.jpg. The filter must be in force before
    // the item is triggered, or the selected photo would still be listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content()->listModel()->rowCount() == 1; }, kWait));
    library().setSelection({path("Canon_40D.jpg")});
    presetItem(qfTr("Preset tự lưu"), "A")->trigger();
    PresetMatchSheet* sheet = bar()->matchSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // Gives the run a chance to move on, since the point is that with no rows it stays in
    // measuring and shows 0/0.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->run()->rows().size(), 0);
    EXPECT_EQ(sheet->run()->phase(), PresetBatchRun::Phase::measuring);
    EXPECT_EQ(sheet->titleLabel()->text(), qf::fill(qfTr("Áp “%@” cho %lld ảnh"), {"A", "0"}));
    EXPECT_EQ(sheet->progressLabel()->text(), qf::fill(qfTr("Đang đo %lld/%lld ảnh"), {"0", "0"}));
    EXPECT_EQ(sheet->progressBar()->value(), 0);
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return);  // the default button is disabled: nothing happens
    EXPECT_EQ(bar()->matchSheet(), sheet);
    // Taken before cancelling, because the cancelled flag is read after the sheet has gone.
    const auto run = sheet->run();
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar()->matchSheet(); }, kWait));
    EXPECT_TRUE(run->flag()->isCancelled());
    EXPECT_FALSE(bar()->matching());

    // A review without a run: the banner offers no report; a report request
    // without a run lapses.
    library().setReview(qf::PresetReview{QStringLiteral("A"), {{path("DSCN0010.jpg"), QStringLiteral("tối hơn")}}, false});
    // The review was set by hand and nothing was applied in this test, so the banner appears
    // without a report button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->reviewBanner()->isVisible(); }, kWait));
    EXPECT_FALSE(grid()->reviewBanner()->reportButton()->isVisible());
    library().setShowPresetReport(true);
    // No wait here: the request must be dropped within the setter call itself.
    EXPECT_FALSE(library().showPresetReport());
    EXPECT_EQ(grid()->reportSheet(), nullptr);
}

// The inspector on real photos in the real window: its column, tabs and
// persisted settings, the slider sections writing the recipe through the
// editor, section dots and resets, the tab strip's markers, and a photo
// switch in the middle of a drag.
#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/CurveEditor.h"
#include "ui/controls/HistogramView.h"
#include "ui/controls/SliderTrack.h"
#include "ui/inspector/EditedTests.h"
#include "ui/inspector/InfoLine.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/inspector/SectionResets.h"
#include "ui/panels/CurvePanel.h"
#include "ui/panels/SliderColumn.h"

using namespace uitest;
using qf::Adjustments;
using qf::ui::InspectorTab;
using qf::ui::InspectorView;
namespace E = qf::ui::EditedTests;
namespace R = qf::ui::SectionResets;

namespace {


// Checks which sections and tabs count as edited, how the stored tab choice is read, and how the
// live inspector reacts to mouse input. The first two are tested through plain function calls, the
// last through a fixture that builds the real window. Window tests open a photo where they need
// one, leave the grid, act on a widget, then compare the editor's recipe with the section marks,
// tab marks and settings. The tab and fold settings sit in a shared store, so they are cleared
// before and after each window test. Tests that need sample photos skip when these are absent.
void resetInspectorSettings() {
    auto& s = qf::Settings::shared();
    // Removing the key, rather than writing a value, lets the reader's own default apply again,
    // which for the tab is basic.
    s.remove(QStringLiteral("inspector.tab"));
    for (const char* id : {"wb", "light", "presence", "curve", "mixer", "grading", "detail", "effects", "local",
                           "geometry", "history"})
        s.remove(QStringLiteral("panel.") + QLatin1String(id));
}

}  // namespace

// Each row makes one edit to a fresh recipe, expects its section test to be true and exactly the
// listed tabs to be marked, then resets that section and expects the test to turn false.
TEST(EditedTests, SectionTestsResetsAndTabsAsOneTable) {
    struct Case {
        const char* what;
        // These are plain function pointers, so the edit lambdas must capture nothing, and the
        // section functions are named directly in the table.
        void (*edit)(Adjustments&);
        bool (*test)(const Adjustments&);
        Adjustments (*reset)(Adjustments);
        std::set<InspectorTab> tabs;
    };
    // Several rows hold values that a plain check against zero, or against the curve's shape,
    // would misjudge. Blending 0 is an edit because its neutral value is 50, and a point at (0.5,
    // 0.5) counts although it lies on the straight line.
    const Case cases[] = {
        {"raw temperature alone", [](Adjustments& a) { a.rawTemperature = 5000; }, E::wb, R::wb, {InspectorTab::basic}},
        {"midpoint 49", [](Adjustments& a) { a.vignetteMidpoint = 49; }, E::effects, R::effects, {InspectorTab::basic}},
        {"blending 0", [](Adjustments& a) { a.gradeBlending = 0; }, E::grading, R::grading, {InspectorTab::basic}},
        {"point on the diagonal", [](Adjustments& a) { a.curves.master.insert(1, qf::CurvePoint{0.5, 0.5}); }, E::curve,
         R::curve, {InspectorTab::basic}},
        {"skin even", [](Adjustments& a) { a.skinEven = 10; }, E::skin, R::skin, {InspectorTab::portrait}},
        {"teeth", [](Adjustments& a) { a.retouch.teeth = 10; }, E::eyes, R::eyes, {InspectorTab::portrait}},
        {"shoulders -10", [](Adjustments& a) { a.portrait.shoulders = -10; }, E::shape, R::shape,
         {InspectorTab::portrait}},
        {"hair colour", [](Adjustments& a) { a.portrait.hairColor = {30, 40, 0}; }, E::hair, R::hair,
         {InspectorTab::portrait}},
        {"background exposure", [](Adjustments& a) { a.background.exposure = 0.35; }, E::local, R::local,
         {InspectorTab::ai}},
        {"crop", [](Adjustments& a) { a.crop = qf::CropRect{0.1, 0.1, 0.5, 0.5}; }, E::geometry, R::geometry,
         {InspectorTab::fix}},
    };
    EXPECT_TRUE(E::editedTabs(Adjustments::neutral(), false).empty());
    for (const Case& c : cases) {
        Adjustments a;
        c.edit(a);
        EXPECT_TRUE(c.test(a)) << c.what;
        // The whole set is compared, so an edit that also marked a second tab would fail here.
        EXPECT_EQ(E::editedTabs(a, false), c.tabs) << c.what;
        // The reset takes its recipe by value and returns the result, so the edited recipe is left
        // as it was.
        const Adjustments back = c.reset(a);
        EXPECT_FALSE(c.test(back)) << c.what;
    }
    // Resets touch only their own fields.
    Adjustments a;
    // Blemishes and eyes lie in the same retouch struct but belong to different sections.
    // Resetting the eyes must leave blemishes at 30, and with them the skin section's mark.
    a.retouch.blemishes = 30;
    a.retouch.eyes = 40;
    a.portrait.hairColor = {30, 40, 0};
    EXPECT_EQ(R::eyes(a).retouch.blemishes, 30);
    EXPECT_TRUE(E::skin(R::eyes(a)));
    // The hue survives a reset of the hair section, so a hue of 30 on its own does not count as a
    // hair edit.
    EXPECT_EQ(R::hair(a).portrait.hairColor.hue, 30);
    EXPECT_EQ(R::grading(a).gradeBlending, 50);
    // Never counted: crop ratio, belly below zero, a switched-off backdrop.
    Adjustments quiet;
    quiet.cropAspect = qf::CropAspect::square;
    // A belly of -10 leaves the shape section unmarked, yet the portrait tab is still expected
    // below, so the tab's mark cannot be derived from the shape test alone.
    quiet.portrait.belly = -10;
    EXPECT_FALSE(E::shape(quiet));
    EXPECT_FALSE(E::geometry(quiet));
    EXPECT_EQ(E::editedTabs(quiet, false), (std::set<InspectorTab>{InspectorTab::portrait}));
    // With the second argument true even a neutral recipe marks the info tab, and no other.
    EXPECT_EQ(E::editedTabs(Adjustments::neutral(), true), (std::set<InspectorTab>{InspectorTab::info}));
}

TEST(InspectorTab, RawValuesAndStoredChoice) {
    auto& s = qf::Settings::shared();
    struct Stored {
        const char* raw;
        InspectorTab tab;
    };
    // Matching is exact and case-sensitive: "fix" is found, while "Fix" and the unknown "settings"
    // both fall back to basic.
    for (const Stored& c : {Stored{"fix", InspectorTab::fix}, Stored{"Fix", InspectorTab::basic},
                            Stored{"settings", InspectorTab::basic}, Stored{"info", InspectorTab::info}}) {
        s.setString(QStringLiteral("inspector.tab"), QString::fromLatin1(c.raw));
        EXPECT_EQ(qf::ui::storedInspectorTab(), c.tab) << c.raw;
    }
    s.remove(QStringLiteral("inspector.tab"));
    EXPECT_EQ(qf::ui::storedInspectorTab(), InspectorTab::basic);
    EXPECT_EQ(qf::ui::PanelSection::headerTip(QStringLiteral("none")),
              QString::fromUtf8("Bấm tiêu đề để mở/thu gọn mục."));
    // The title lands in the middle of a sentence, so its capital C is expected as a small c.
    EXPECT_EQ(qf::ui::PanelSection::resetTip("Cân bằng trắng"),
              QString::fromUtf8("Bấm để đặt lại mục cân bằng trắng về mặc định"));
}

class InspectorTest : public WindowFixture {
protected:
    void SetUp() override {
        // Clearing comes before the base setup, so the window starts from the default tab with its
        // sections unfolded, whatever an earlier test stored.
        resetInspectorSettings();
        WindowFixture::SetUp();
    }
    void TearDown() override {
        // The base teardown runs first, so a setting written while it runs is cleared too.
        WindowFixture::TearDown();
        resetInspectorSettings();
    }
    InspectorView* inspector() { return content()->inspector(); }
    // Finds a slider by its row in a section of the tab now shown. The section must exist, since
    // its pointer is used unchecked; a section whose content is not a slider column gives null,
    // and so does a row out of range.
    qf::ui::AdjustSlider* slider(const QString& section, int row) {
        auto* column = qobject_cast<qf::ui::SliderColumn*>(inspector()->section(section)->content());
        return column ? column->sliders().value(row) : nullptr;
    }
    // Returns false alike for a missing sample, a photo that does not open and an inspector that
    // stays hidden past the wait.
    bool openAndShow(const char* relative) {
        auto photo = qftest::sharedFile(relative);
        if (!photo) return false;
        if (!openPhoto(*photo)) return false;
        // The inspector is waited for only after the grid has been switched off.
        library().setShowGrid(false);
        return QTest::qWaitFor([&] { return inspector()->isVisible(); }, kWait);
    }
};

TEST_F(InspectorTest, NoPhotoDimsEverything) {
    InspectorView* view = inspector();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), InspectorView::kWidth);
    EXPECT_FALSE(view->widget()->isEnabled());
    // The dimming is a graphics effect on the scroll area's inner widget. With a photo open the
    // effect is expected to be gone, not merely set to full opacity.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->widget()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->opacity(), 0.5);
    EXPECT_TRUE(view->infoLine()->items().isEmpty());
    EXPECT_FALSE(view->infoLine()->isVisible());
    EXPECT_TRUE(view->editedTabs().empty());
}

TEST_F(InspectorTest, TheInfoLineLeavesOutZeroExposureValues) {
    // The file's EXIF holds ISO 0, 0 mm and f/0: the camera knew none of them.
    if (!openAndShow("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    const QStringList items = inspector()->infoLine()->items();
    for (const QString& item : items) {
        EXPECT_NE(item, QStringLiteral("ISO 0"));
        EXPECT_NE(item, QStringLiteral("0mm"));
        EXPECT_NE(item, QStringLiteral("f/0.0"));
    }
    // Without this line an empty list would pass the loop above.
    EXPECT_TRUE(items.contains(QStringLiteral("RAW")));
}

// The steps build on one another: the drag marks the section, the reset clears that mark, and the
// later checks start from the recipe the reset left.
TEST_F(InspectorTest, SliderSectionsWriteTheRecipeAndMarkTheirSections) {
    if (!openAndShow("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    InspectorView* view = inspector();
    EXPECT_EQ(view->width(), 330);
    EXPECT_TRUE(view->widget()->isEnabled());
    EXPECT_EQ(view->widget()->graphicsEffect(), nullptr);
    EXPECT_EQ(view->tab(), InspectorTab::basic);
    ASSERT_NE(view->section(QStringLiteral("light")), nullptr);
    EXPECT_TRUE(view->section(QStringLiteral("light"))->expanded());

    // Drag the exposure track from its knob 30 points right.
    qf::ui::AdjustSlider* exposure = slider(QStringLiteral("light"), 0);
    ASSERT_NE(exposure, nullptr);
    qf::ui::SliderTrack* track = exposure->track();
    // The knob's position is read before the press, because the knob moves with the value during
    // the drag.
    const double knob = track->knobX();
    const double y = track->height() / 2.0;
    mouse(track, QEvent::MouseButtonPress, {knob, y});
    mouse(track, QEvent::MouseMove, {knob + 30, y});
    mouse(track, QEvent::MouseButtonRelease, {knob + 30, y});
    // The full track width stands for 10 units of exposure, and the value is rounded to two
    // decimals. On a track 210 points wide, 30 points give 300 / 210 = 1.4286, hence 1.43.
    const double expected = std::round(10.0 * 30 / track->width() * 100) / 100;
    EXPECT_DOUBLE_EQ(editor().adjustments().exposure, expected);
    EXPECT_TRUE(view->section(QStringLiteral("light"))->isEdited());
    EXPECT_TRUE(view->tabs()->marked(InspectorTab::basic));
    // Effects shares the basic tab with light, so this shows that marks are kept per section and
    // that an unedited section offers no reset.
    EXPECT_FALSE(view->section(QStringLiteral("effects"))->isEdited());
    EXPECT_FALSE(view->section(QStringLiteral("effects"))->resetButton()->isEnabled());
    // The histogram is computed after the edit, so it is read only once the editor has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    ASSERT_TRUE(view->histogram()->histogram().has_value());
    saveScreen(window.get(), QStringLiteral("inspector-basic-astronaut"));
    // A blank or single-coloured view would not reach this many colours, so the graph must really
    // have been painted.
    EXPECT_GT(distinctColours(view->histogram()), 8);

    // The section's reset: exposure back to 0, one more undo step.
    const int undoBefore = int(editor().undoStack().size());
    QTest::mouseClick(view->section(QStringLiteral("light"))->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().exposure, 0);
    EXPECT_FALSE(view->section(QStringLiteral("light"))->isEdited());
    EXPECT_FALSE(view->tabs()->marked(InspectorTab::basic));
    // Flushing puts a commit that is still pending on the undo stack before the steps are counted.
    editor().flushCommit();
    EXPECT_EQ(int(editor().undoStack().size()), undoBefore + 1);

    // Midpoint 49 typed into the effects section marks it; reset restores 50.
    qf::ui::AdjustSlider* midpoint = slider(QStringLiteral("effects"), 1);
    ASSERT_NE(midpoint, nullptr);
    EXPECT_TRUE(midpoint->labelDimmed());
    // The double click on the label must leave the midpoint at 50, its neutral value.
    QTest::mouseDClick(midpoint->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().vignetteMidpoint, 50);

    // A hand-edited recipe past the sliders' ends is shown, never written back.
    qf::Adjustments edited = editor().adjustments();
    edited.exposure = 7;
    edited.contrast = -300;
    editor().setAdjustments(edited);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    // The whole recipe is compared after settling, so a slider that clamped 7 or -300 to its own
    // range and wrote it back would show up here.
    EXPECT_EQ(editor().adjustments(), edited);
}

TEST_F(InspectorTest, TabsAndFoldedSectionsPersist) {
    if (!openAndShow("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    InspectorView* view = inspector();
    qf::ui::PanelSection* light = view->section(QStringLiteral("light"));
    QTest::mouseClick(light->header(), Qt::LeftButton, {}, QPoint(60, 16));
    EXPECT_FALSE(light->expanded());
    // The fallback passed is true, so a false result proves that the fold was really stored.
    EXPECT_FALSE(qf::Settings::shared().boolValue(QStringLiteral("panel.light"), true));

    QTest::mouseClick(view->tabs()->button(InspectorTab::info), Qt::LeftButton);
    EXPECT_EQ(view->tab(), InspectorTab::info);
    EXPECT_EQ(qf::Settings::shared().stringValue(QStringLiteral("inspector.tab")), QStringLiteral("info"));
    EXPECT_EQ(view->section(QStringLiteral("light")), nullptr);  // only the chosen tab's sections exist

    // The menu commands write the same setting.
    qf::Settings::shared().setString(QStringLiteral("inspector.tab"), QStringLiteral("basic"));
    // No wait comes in between: the view follows the setting as soon as it is written.
    EXPECT_EQ(view->tab(), InspectorTab::basic);
    // The section is looked up again, because the pointer taken before the tab change belongs to
    // the earlier set of sections.
    ASSERT_NE(view->section(QStringLiteral("light")), nullptr);
    EXPECT_FALSE(view->section(QStringLiteral("light"))->expanded());
    // Folds are stored per section, so folding light leaves presence open.
    EXPECT_TRUE(view->section(QStringLiteral("presence"))->expanded());
}

TEST_F(InspectorTest, APhotoOpenedDuringADragGetsNothing) {
    auto first = qftest::sharedFile("faces/astronaut.png");
    auto second = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!first || !second) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndShow("faces/astronaut.png"));
    // The same track gets events before and after the photo switch, so the test relies on the
    // slider column outliving that switch.
    qf::ui::SliderTrack* track = slider(QStringLiteral("light"), 1)->track();  // contrast
    const double knob = track->knobX(), y = track->height() / 2.0;
    mouse(track, QEvent::MouseButtonPress, {knob, y});
    mouse(track, QEvent::MouseMove, {knob + 20, y});
    // Shows that the drag really was writing, without which the zero expected at the end would
    // prove nothing.
    EXPECT_NE(editor().adjustments().contrast, 0);

    editor().open(qpath(*second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == qpath(*second) && settled(); }, kWait));
    // The pointer is now 60 points from the press, so a drag still alive would write a contrast
    // other than 0 into the second photo.
    mouse(track, QEvent::MouseMove, {knob + 60, y});
    mouse(track, QEvent::MouseButtonRelease, {knob + 60, y});
    EXPECT_EQ(editor().adjustments().contrast, 0);
}

// While the next photo opens, and until its own figures land, the histogram
// and the shooting figures under it show nothing rather than the previous
// photo's.
TEST_F(InspectorTest, TheHistogramNeverShowsThePreviousPhotosFigures) {
    auto second = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!second || !openAndShow("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::ui::HistogramView* shown = inspector()->histogram();
    qf::ui::InfoLine* figures = inspector()->infoLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->histogram().has_value(); }, kWait));
    // Both the histogram and the figures are copied, since the widgets drop theirs when the next
    // photo opens.
    const qf::Histogram previous = *shown->histogram();
    const QStringList previousFigures = figures->items();
    // An empty list here would equal the cleared row later on and be counted as stale, so the
    // first photo must have real figures.
    ASSERT_TRUE(previousFigures.contains(QStringLiteral("ISO 100"))) << previousFigures.join(' ').toStdString();
    auto* curve = qobject_cast<qf::ui::CurvePanel*>(inspector()->section(QStringLiteral("curve"))->content());
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->curveEditor()->hasHistogram());
    int stale = 0, staleFigures = 0;
    QObject watcher;  // made after what the check reads, so gone before it
    const auto look = [&] {
        // An empty optional never equals a histogram, so a cleared view is not counted as stale.
        if (shown->histogram() == previous) ++stale;
        if (figures->items() == previousFigures) ++staleFigures;
    };
    // Qt calls directly connected slots in the order they were connected, so the check sees the
    // widgets after slots connected earlier have run.
    for (auto signal : {&qf::EditorModel::isLoadingChanged, &qf::EditorModel::sourceChanged,
                        &qf::EditorModel::histogramChanged})
        QObject::connect(&editor(), signal, &watcher, look);

    // The load is still on its way until the event loop runs again.
    editor().open(qpath(*second));
    ASSERT_TRUE(editor().isLoading());
    // These checks run straight after open(), so the clearing has to happen inside that call and
    // not when the new photo arrives.
    EXPECT_FALSE(shown->histogram().has_value()) << "the previous photo's figures while the next one opens";
    EXPECT_FALSE(curve->curveEditor()->hasHistogram()) << "the previous photo's figures behind the curve";
    EXPECT_TRUE(figures->items().isEmpty()) << figures->items().join(' ').toStdString();
    EXPECT_TRUE(figures->isVisible()) << "the row keeps its place";
    saveScreen(inspector(), QStringLiteral("histogram-while-opening"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor().photoPath() == qpath(*second) && settled() && shown->histogram().has_value(); }, kWait));
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(staleFigures, 0);
    EXPECT_NE(*shown->histogram(), previous);
    // The exact list also fixes the order: ISO, focal length, aperture, shutter time.
    EXPECT_EQ(figures->items(), (QStringList{"ISO 64", "24mm", "f/5.9", "1/75s"}));
    saveScreen(inspector(), QStringLiteral("histogram-after-opening"));
}

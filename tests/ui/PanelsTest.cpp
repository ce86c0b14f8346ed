// The inspector's panels in the real window on real photos: white balance
// (RAW and relative), colour grading and curve drags, the mixer and local
// panels' persisted choices, the geometry panel, and snapshots.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include "UiTestSupport.h"
#include "ui/panels/BackdropPanel.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "ui/canvas/CanvasView.h"
#include "ui/ai/AIRegionRow.h"
#include "ui/ai/StyleGrid.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/ColorWheel.h"
#include "ui/controls/CurveEditor.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/ValueField.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/layers/LayerEditor.h"
#include "ui/panels/CurvePanel.h"
#include "ui/panels/GeometryPanel.h"
#include "ui/panels/GradingPanel.h"
#include "ui/panels/HistoryPanel.h"
#include "ui/panels/LocalPanel.h"
#include "ui/panels/MixerPanel.h"
#include "ui/panels/WhiteBalancePanel.h"
#include "ui/portrait/GarmentCard.h"

using namespace uitest;
using qf::Adjustments;
using qf::ui::InspectorTab;

namespace {


// Forgets the stored interface choices these tests read or change, so that each test starts from
// the defaults. Without it, "mixer.mode" left at "saturation" by one run would break the check
// that the mixer opens on hue. A test that stores a new key needs that key in this list.
void clearSettings() {
    auto& s = qf::Settings::shared();
    for (const char* key : {"inspector.tab", "mixer.mode", "local.target", "panel.wb", "panel.light", "panel.presence",
                            "panel.curve", "panel.mixer", "panel.grading", "panel.history", "panel.geometry"})
        s.remove(QString::fromLatin1(key));
}

// Compares the whole text exactly, accents and Unicode form included, and gives the first match.
// With no match it returns null, so a caller that triggers the result at once relies on the item
// being there.
QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Answers the next modal message box with the button of that text.
void answerNextBox(const QString& button) {
    // A message box blocks its caller in an event loop of its own, so the answer has to be queued
    // before the action that opens the box. The zero timer then fires inside that loop. The text
    // is captured by value because the lambda runs after this function has returned.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no message box is the active modal widget when the timer fires, nothing is clicked
        // and the answer is used up.
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) b->click();
    });
}

}  // namespace

// Presets are told apart by temperature and tint together: 5500 with tint 10 is daylight, while
// 5500 with tint 0 is flash.
TEST(WhiteBalancePanel, PresetNames) {
    Adjustments a;
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(true, a), QString::fromUtf8("Như lúc chụp"));
    a.rawTemperature = 5500;
    a.rawTint = 10;
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(true, a), QString::fromUtf8("Ánh nắng"));
    a.rawTint = 0;
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(true, a), QString::fromUtf8("Đèn flash"));
    // An absent tint is not the same as zero: 5500 with 0 was flash a moment ago, but 5500 with no
    // tint matches no preset and reads as custom.
    a.rawTint.reset();
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(true, a), QString::fromUtf8("Tùy chỉnh"));
    Adjustments b;
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(false, b), QString::fromUtf8("Như lúc chụp"));
    b.tint = 1;
    EXPECT_EQ(qf::ui::WhiteBalancePanel::presetName(false, b), QString::fromUtf8("Tùy chỉnh"));
}

// Runs each panel test in the real window with the stored choices cleared on both sides, so the
// tests can run in any order.
class PanelsTest : public PanelFixture {
protected:
    void SetUp() override {
        // Cleared before the base fixture sets up, so nothing built there can pick up a choice
        // left by an earlier run.
        clearSettings();
        PanelFixture::SetUp();
    }
    void TearDown() override {
        // The base is torn down first, so that a choice stored while it closes is cleared as well.
        PanelFixture::TearDown();
        clearSettings();
    }
};

TEST_F(PanelsTest, RawWhiteBalanceAsShotPresetsAndEyedropper) {
    if (!open("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    auto* wb = panel<qf::ui::WhiteBalancePanel>("wb");
    ASSERT_NE(wb, nullptr);
    const auto& source = editor().source();
    ASSERT_TRUE(source->isRAW());
    ASSERT_EQ(wb->sliders().size(), 2);
    // With no temperature in the recipe, the slider shows the file's own as-shot value rounded to
    // a whole number, not zero.
    EXPECT_EQ(wb->sliders()[0]->field()->shownText(), QString::number(std::lround(source->asShotTemperature())));
    EXPECT_EQ(wb->presetMenu()->text(), QString::fromUtf8("Như lúc chụp"));

    // A preset writes temperature and tint as one change: one undo step.
    const int renders = editor().previewRenders();
    // The signal is sent by hand in place of opening the menu, so that items filled in on opening
    // exist before the lookup, and no popup takes the mouse.
    wb->presetMenu()->menu()->aboutToShow();
    QAction* daylight = menuAction(wb->presetMenu()->menu(), QString::fromUtf8("Ánh nắng"));
    ASSERT_NE(daylight, nullptr);
    daylight->trigger();
    EXPECT_EQ(editor().adjustments().rawTemperature, 5500);
    EXPECT_EQ(editor().adjustments().rawTint, 10);
    // Compared without waiting: the preview count has to rise by exactly one within the trigger
    // itself.
    EXPECT_EQ(editor().previewRenders(), renders + 1);
    EXPECT_EQ(wb->presetMenu()->text(), QString::fromUtf8("Ánh nắng"));
    EXPECT_TRUE(inspector()->section(QStringLiteral("wb"))->isEdited());

    // The eyedropper: a click on the photo stores a multiple of 50.
    QTest::mouseClick(wb->eyedropper(), Qt::LeftButton);
    EXPECT_TRUE(editor().whitePickerActive());
    auto* photo = content()->canvas()->photo();
    const QPoint spot = photo->frame().center().toPoint();
    QTest::mouseClick(photo, Qt::LeftButton, {}, spot);
    // The pick finishes later, so the wait asks for three things: the picker has switched itself
    // off, the editor has settled, and the temperature has left the preset's 5500. A spot that
    // measured exactly 5500 would run into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().whitePickerActive() && settled() &&
                                             editor().adjustments().rawTemperature != 5500.0; },
                                kWait));
    const double kelvin = *editor().adjustments().rawTemperature;
    // The remainder shows the rounding: 5350 leaves 0, while 5375 would leave 25 and fail.
    EXPECT_EQ(std::fmod(kelvin, 50.0), 0) << kelvin;

    // The section's reset: back to as shot.
    QTest::mouseClick(inspector()->section(QStringLiteral("wb"))->resetButton(), Qt::LeftButton);
    // As shot is stored as no value at all, not as a number equal to the file's temperature.
    EXPECT_FALSE(editor().adjustments().rawTemperature.has_value());
    EXPECT_EQ(wb->presetMenu()->text(), QString::fromUtf8("Như lúc chụp"));
}

TEST_F(PanelsTest, RelativeWhiteBalanceOnAJpeg) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* wb = panel<qf::ui::WhiteBalancePanel>("wb");
    ASSERT_NE(wb, nullptr);
    qf::ui::AdjustSlider* temperature = wb->sliders()[0];
    EXPECT_EQ(temperature->field()->shownText(), QStringLiteral("0"));
    qf::ui::SliderTrack* track = temperature->track();
    // Three quarters along a track from -100 to 100 is -100 + 0.75 × 200 = 50, the value expected
    // below. Press and release at one spot are enough to set it, without a move between them.
    mouse(track, QEvent::MouseButtonPress, {track->width() * 0.75, 8});
    mouse(track, QEvent::MouseButtonRelease, {track->width() * 0.75, 8});
    EXPECT_EQ(editor().adjustments().temperature, 50);
    // A photo that is not RAW writes the relative temperature only; the kelvin field has to stay
    // empty.
    EXPECT_FALSE(editor().adjustments().rawTemperature.has_value());
    EXPECT_EQ(wb->presetMenu()->text(), QString::fromUtf8("Tùy chỉnh"));
    wb->presetMenu()->menu()->aboutToShow();
    EXPECT_EQ(wb->presetMenu()->menu()->actions().size(), 2);
    menuAction(wb->presetMenu()->menu(), QString::fromUtf8("Như lúc chụp"))->trigger();
    EXPECT_EQ(editor().adjustments().temperature, 0);
}

TEST_F(PanelsTest, GradingWheelAndCurveDragsWriteTheRecipe) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    // Fold the light and presence sections so grading and curve are in view.
    for (const char* id : {"wb", "light", "presence", "mixer"})
        inspector()->section(QString::fromLatin1(id))->toggle();
    auto* grading = panel<qf::ui::GradingPanel>("grading");
    auto* curve = panel<qf::ui::CurvePanel>("curve");
    ASSERT_TRUE(grading && curve);
    ASSERT_EQ(grading->wheels().size(), 4);
    EXPECT_EQ(grading->wheels()[0]->disc()->width(), 84);
    EXPECT_EQ(grading->wheels()[3]->disc()->width(), 100);

    QWidget* disc = grading->wheels()[0]->disc();
    // The disc is 84 wide, so its centre is at 42, 42 and the drag runs straight to the right
    // along the middle line.
    mouse(disc, QEvent::MouseButtonPress, {42 + 21, 42});
    mouse(disc, QEvent::MouseMove, {42 + 30, 42});
    mouse(disc, QEvent::MouseButtonRelease, {42 + 30, 42});
    // The last position counts: 30 of the 42 pixels of radius is 0.714, stored as 71. The press at
    // 21 pixels alone would have given 50. The direction straight to the right gives the first 0.
    EXPECT_EQ(editor().adjustments().gradeShadows, (qf::GradeWheel{0, 71, 0}));
    EXPECT_TRUE(inspector()->section(QStringLiteral("grading"))->isEdited());

    qf::ui::CurveEditor* editorWidget = curve->curveEditor();
    const double w = editorWidget->width(), h = editorWidget->height();
    // A press on the curve away from its two end points adds a third one, which the move then
    // drags along.
    mouse(editorWidget, QEvent::MouseButtonPress, {w / 2, h / 2});
    mouse(editorWidget, QEvent::MouseMove, {w / 2, h / 4});
    mouse(editorWidget, QEvent::MouseButtonRelease, {w / 2, h / 4});
    ASSERT_EQ(editor().adjustments().curves.master.size(), 3);
    // Widget heights grow downwards and curve values upwards, so a quarter of the way down is 1 -
    // 0.25 = 0.75. The new point lies between the two ends, hence index 1.
    EXPECT_EQ(editor().adjustments().curves.master[1].y, 0.75);
    EXPECT_TRUE(inspector()->section(QStringLiteral("curve"))->isEdited());
    // The histogram arrives after the edit, so the picture is taken only once it is there and the
    // render is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && editorWidget->hasHistogram(); }, kWait));
    inspector()->verticalScrollBar()->setValue(inspector()->section(QStringLiteral("curve"))->y());
    // Lets the scrolled view lay itself out and repaint before it is saved.
    QApplication::processEvents();
    saveScreen(window.get(), QStringLiteral("inspector-grading-curve"));

    // Switching the channel writes nothing; the red curve starts as identity.
    curve->picker()->segment(1)->click();
    EXPECT_EQ(curve->channel(), qf::CurveChannel::red);
    EXPECT_EQ(editor().adjustments().curves.red, qf::ToneCurves::identity());
    // The master curve keeps its dragged point while another channel is shown, as each channel has
    // its own list of points.
    EXPECT_EQ(editor().adjustments().curves.master.size(), 3);

    // Both resets, each one assignment.
    QTest::mouseClick(inspector()->section(QStringLiteral("grading"))->resetButton(), Qt::LeftButton);
    QTest::mouseClick(inspector()->section(QStringLiteral("curve"))->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().gradeShadows, qf::GradeWheel{});
    // The neutral blending is 50, so a reset that wrote zeros everywhere would fail here.
    EXPECT_EQ(editor().adjustments().gradeBlending, 50);
    EXPECT_EQ(editor().adjustments().curves, qf::ToneCurves{});
}

TEST_F(PanelsTest, MixerAndLocalChoicesPersistAndRebind) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    auto* mixer = panel<qf::ui::MixerPanel>("mixer");
    ASSERT_NE(mixer, nullptr);
    // Holds only because the stored mode was cleared before the window was made.
    EXPECT_EQ(mixer->mode(), qf::ui::MixerMode::hue);
    // Orange hue slider typed to 30.
    qf::ui::ValueField* orange = mixer->sliders()[1]->field();
    // A click turns the shown number into a text field, and Return writes what was typed to the
    // recipe.
    QTest::mouseClick(orange, Qt::LeftButton);
    orange->lineEdit()->setText(QStringLiteral("30"));
    QTest::keyClick(orange->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(editor().adjustments().mixHue[1], 30);
    mixer->picker()->segment(1)->click();
    EXPECT_EQ(qf::Settings::shared().stringValue(QStringLiteral("mixer.mode")), QStringLiteral("saturation"));
    // The sliders are fetched again after the switch instead of through the earlier pointer, since
    // the change of mode may replace them once the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mixer->sliders().size() == 8 && mixer->mode() == qf::ui::MixerMode::saturation; }, 1000));
    // Hue and saturation are separate values for the same colour, so orange shows 0 here although
    // its hue is 30.
    EXPECT_EQ(mixer->sliders()[1]->field()->shownText(), QStringLiteral("0"));
    // The section counts as edited because of the hue, even while the mode on show has nothing
    // changed.
    EXPECT_TRUE(inspector()->section(QStringLiteral("mixer"))->isEdited());

    // The AI tab's local panel: background chosen, exposure typed.
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::ai), Qt::LeftButton);
    auto* local = panel<qf::ui::LocalPanel>("local");
    ASSERT_NE(local, nullptr);
    local->picker()->segment(1)->click();
    // The fallback passed in is 0, so 1 can only come from a stored choice.
    EXPECT_EQ(qf::Settings::shared().intValue(QStringLiteral("local.target"), 0), 1);
    qf::ui::ValueField* exposure = local->sliders()[0]->field();
    QTest::mouseClick(exposure, Qt::LeftButton);
    // Typed with a decimal comma, which has to be read as 0.35 and not as 0 or 35.
    exposure->lineEdit()->setText(QStringLiteral("0,35"));
    QTest::keyClick(exposure->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(editor().adjustments().background.exposure, 0.35);
    // The two targets are kept apart: typing for the background must leave the people untouched.
    EXPECT_TRUE(editor().adjustments().people.isNeutral());
    EXPECT_TRUE(inspector()->tabs()->marked(InspectorTab::ai));
    QTest::mouseClick(local->maskToggle(), Qt::LeftButton);
    EXPECT_TRUE(editor().showPersonMask());
}

TEST_F(PanelsTest, GeometryPanelActions) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::fix), Qt::LeftButton);
    auto* geometry = panel<qf::ui::GeometryPanel>("geometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_FALSE(geometry->orientation()->isEnabled());  // original has no transposed ratio
    QMenu* ratios = geometry->ratioMenu()->menu();
    // An accented letter can be one code point or several. The lookup compares exactly, so the
    // text is brought to the composed form first.
    menuAction(ratios, QStringLiteral("4 : 5 (dọc)").normalized(QString::NormalizationForm_C))->trigger();
    EXPECT_EQ(editor().adjustments().cropAspect, qf::CropAspect::r4x5);
    // Choosing a ratio also opens crop mode, without a click on the crop button.
    EXPECT_TRUE(editor().cropMode());
    EXPECT_EQ(geometry->cropButton()->text(), QString::fromUtf8("Xong"));
    EXPECT_FALSE(inspector()->section(QStringLiteral("geometry"))->isEdited());  // a ratio alone
    QTest::mouseClick(geometry->orientation(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().cropAspect, qf::CropAspect::r5x4);
    QTest::mouseClick(geometry->turnButtons()[0], Qt::LeftButton);
    // Quarter turns are kept from 0 to 3, so one turn back from 0 wraps round to 3 instead of
    // becoming -1.
    EXPECT_EQ(editor().adjustments().quarterTurns, 3);
    EXPECT_TRUE(inspector()->section(QStringLiteral("geometry"))->isEdited());
    QTest::mouseClick(geometry->lineToggle(), Qt::LeftButton);
    EXPECT_TRUE(editor().straightenLineMode());
    QTest::mouseClick(inspector()->section(QStringLiteral("geometry"))->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().quarterTurns, 0);
    // The reset clears the ratio too, although a ratio alone did not mark the section as edited.
    EXPECT_EQ(editor().adjustments().cropAspect, qf::CropAspect::original);
}

TEST_F(PanelsTest, SnapshotsSaveLoadCompareDeleteAndApply) {
    auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!photo || !open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::info), Qt::LeftButton);
    auto* history = panel<qf::ui::HistoryPanel>("history");
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->emptySnapshots()->isVisibleTo(history));
    EXPECT_FALSE(inspector()->tabs()->marked(InspectorTab::info));

    // Save the neutral recipe unnamed, then edit and save a named one.
    QTest::mouseClick(history->saveButton(), Qt::LeftButton);
    Adjustments warm = editor().adjustments();
    warm.temperature = 40;
    editor().setAdjustments(warm);
    // Commits the edit at once instead of leaving it pending, so the warm recipe is settled before
    // it is saved under a name.
    editor().flushCommit();
    history->nameField()->setText(QStringLiteral("  Bản ấm  "));
    QTest::keyClick(history->nameField(), Qt::Key_Return);
    ASSERT_EQ(editor().snapshots().size(), 2);
    // A snapshot saved without a name is numbered, and a typed name loses the spaces around it.
    EXPECT_EQ(editor().snapshots()[0].name, QString::fromUtf8("Bản 1"));
    EXPECT_EQ(editor().snapshots()[1].name, QString::fromUtf8("Bản ấm"));
    EXPECT_TRUE(history->nameField()->text().isEmpty());
    EXPECT_TRUE(inspector()->tabs()->marked(InspectorTab::info));
    EXPECT_TRUE(inspector()->section(QStringLiteral("history"))->isEdited());
    // The model has both snapshots at once, but the rows are made a little later, so their count
    // is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->snapshotRows().size() == 2; }, 1000));

    // A click on the first row loads it.
    QWidget* first = history->snapshotRows()[0];
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    EXPECT_EQ(editor().adjustments().temperature, 0);
    // Rows are looked up anew on each try, because loading a snapshot can rebuild the list and
    // leave the earlier row pointer stale.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->snapshotRows().size() == 2 && history->snapshotRows()[0]->property("current").toBool(); }, 1000));

    // Compare the warm one, then stop through the banner's switch.
    auto* compare = history->snapshotRows()[1]->findChild<QToolButton*>(QStringLiteral("compare"));
    ASSERT_NE(compare, nullptr);
    QTest::mouseClick(compare, Qt::LeftButton);
    EXPECT_TRUE(editor().compareMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->compareBanner()->isVisibleTo(history); }, 1000));
    editor().compareWithSnapshot(std::nullopt);

    // Delete asks first: "Hủy" keeps it, "Xóa" removes it.
    const qf::EditSnapshot warmSnap = editor().snapshots()[1];
    QMenu* menu = history->snapshotMenu(warmSnap);
    // Queued before the trigger, which does not return until the box is answered.
    answerNextBox(QString::fromUtf8("Hủy"));
    menuAction(menu, QString::fromUtf8("Xóa bản này"))->trigger();
    EXPECT_EQ(editor().snapshots().size(), 2);
    answerNextBox(QString::fromUtf8("Xóa"));
    menuAction(menu, QString::fromUtf8("Xóa bản này"))->trigger();
    EXPECT_EQ(editor().snapshots().size(), 1);
    delete menu;

    // Apply reaches only the visible selected photos other than the open one.
    const QStringList visible = library().visiblePaths();
    // The case needs the open photo and two others.
    if (visible.size() < 3) GTEST_SKIP() << "folder too small for the apply case";
    const QString open = editor().photoPath();
    QStringList others;
    for (const QString& p : visible)
        if (p != open && others.size() < 2) others << p;
    // Four paths are selected but only two may be written: the open photo is left out, and so is
    // the one that is not in the visible list.
    library().setSelection({open, others[0], others[1], QStringLiteral("/hidden/not-visible.jpg")});
    editor().addSnapshot(QStringLiteral("Ấm"), warm);
    const qf::EditSnapshot toApply = editor().snapshots().last();
    menu = history->snapshotMenu(toApply);
    QAction* apply = nullptr;
    // The item is found by the count in its label, so finding it also proves that two photos were
    // counted and not three or four.
    for (QAction* a : menu->actions())
        if (a->text().contains(QStringLiteral("2"))) apply = a;
    ASSERT_NE(apply, nullptr);
    apply->trigger();
    delete menu;
    // A photo with no saved recipe reads as a neutral one here, so a missed write shows up as a
    // failed comparison with 40.
    for (const QString& p : others) EXPECT_EQ(editor().book().load(p).value_or(Adjustments{}).temperature, 40) << p.toStdString();
    EXPECT_FALSE(editor().book().load(QStringLiteral("/hidden/not-visible.jpg")).has_value());
    // The open photo still has the neutral recipe loaded from the first snapshot.
    EXPECT_EQ(editor().adjustments().temperature, 0);
    EXPECT_TRUE(editor().message().contains(QStringLiteral("2")));
    // Puts the two photos back to neutral, so the saved warmth does not reach a later test that
    // opens them.
    for (const QString& p : others) editor().book().save(Adjustments::neutral(), p);
}

TEST_F(PanelsTest, AnEditAndItsRenderDuringASnapshotRenameKeepTheTypingAndFocus) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::info), Qt::LeftButton);
    auto* history = panel<qf::ui::HistoryPanel>("history");
    ASSERT_NE(history, nullptr);
    editor().addSnapshot(QStringLiteral("Bản A"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->snapshotRows().size() == 1; }, 1000));
    history->startRename(editor().snapshots()[0]);
    // The guarded pointer turns null if the field is destroyed, so a row rebuilt under the typing
    // is noticed instead of leaving a dangling pointer.
    QPointer<QLineEdit> field = history->renameField();
    ASSERT_FALSE(field.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 1000));
    // With the old name selected, the typing replaces it instead of adding to it.
    field->selectAll();
    typeText(field, QString::fromUtf8("Tiệc cưới"));

    // The edit adds a history step and its render lands while the person types.
    QSignalSpy rendered(&editor(), &qf::EditorModel::histogramChanged);
    Adjustments a = editor().adjustments();
    a.exposure = 0.5;
    editor().setAdjustments(a);
    editor().flushCommit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered.count() > 0 && settled(); }, kWait));
    // Gives any rebuild of the list queued by the render time to run before the field is checked.
    QTest::qWait(20);
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(history->renameField(), field.data());
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QString::fromUtf8("Tiệc cưới"));
    // Typed without selecting again: the mark lands at the end only if the cursor and selection
    // were left alone too.
    typeText(field, QStringLiteral("!"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(editor().snapshots()[0].name, QString::fromUtf8("Tiệc cưới!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->renameField() == nullptr; }, 1000));
}

TEST_F(PanelsTest, HistoryListsTheNewestSixtyStepsAndJumps) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::info), Qt::LeftButton);
    auto* history = panel<qf::ui::HistoryPanel>("history");
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->stepRows().size() == 1; }, 1000));
    EXPECT_EQ(history->stepRows()[0]->objectName(), QStringLiteral("step:0"));
    // Each value differs and is committed by itself, giving 74 separate steps on top of the
    // starting one; step i has contrast i.
    for (int i = 1; i <= 74; ++i) {
        Adjustments a = editor().adjustments();
        a.contrast = i;
        editor().setAdjustments(a);
        editor().flushCommit();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->stepRows().size() == 60; }, 2000));
    EXPECT_EQ(history->stepRows().first()->objectName(), QStringLiteral("step:74"));
    // Of the 75 steps, 0 to 74, the list shows the newest 60, newest first: 74 down to 74 - 59 =
    // 15.
    EXPECT_EQ(history->stepRows().last()->objectName(), QStringLiteral("step:15"));
    // A click on a row three steps back returns there; the later steps stay for redo.
    QWidget* row = history->stepRows()[3];
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    // Row 0 is step 74, so row 3 is step 71, whose contrast is 71.
    EXPECT_EQ(editor().adjustments().contrast, 71);
    EXPECT_TRUE(editor().canRedo());
}

// In both languages every slider row and hue band keeps its label at the
// row's own size and whole: in each section of the inspector and in the rows
// a section adds as the photo asks (a layer of each kind, a garment, the
// style strength, the AI region brush), no label is set smaller to squeeze
// into its frame ("Phối cảnh ngang", "Dải màu"); the frame makes room. The
// cut-out's two start buttons stand side by side at one height and size.
TEST_F(PanelsTest, NoSliderLabelIsSetSmallerInEitherLanguage) {
    for (const bool inEnglish : {true, false}) {
        SCOPED_TRACE(inEnglish ? "en" : "vi");
        // English lasts as long as this object, one pass of the loop, so the second pass runs in
        // Vietnamese again.
        std::optional<InEnglish> english;
        if (inEnglish) {
            english.emplace();
            ASSERT_TRUE(english->loaded());
        }
        const qf::ui::PanelContext context{editor(), library()};
        using Kind = qf::MaskLayer::Kind;
        // Holds functions that make the widgets, not the widgets, so that each part is built,
        // checked and destroyed before the next one.
        std::vector<std::pair<QString, std::function<QWidget*()>>> parts;
        for (const qf::ui::InspectorSection& s : qf::ui::inspectorSections())
            parts.emplace_back(QString::fromLatin1(s.id), [&] { return s.content(context); });
        const std::pair<const char*, Kind> kinds[] = {
            {"linear", Kind::linear}, {"radial", Kind::radial}, {"brush", Kind::brush},
            {"bright", Kind::bright}, {"sky", Kind::sky}};
        for (const auto& [name, kind] : kinds)
            parts.emplace_back(QStringLiteral("layer-%1").arg(QLatin1String(name)), [&, kind = kind] {
                // The new id belongs to no layer in the recipe, which is enough here because only
                // the labels are measured. The kind is captured as a copy since this runs after
                // the loop has moved on.
                return new qf::ui::LayerEditor(editor(), QUuid::createUuid(), kind);
            });
        parts.emplace_back(QStringLiteral("garment"), [&] { return new qf::ui::GarmentCard(editor(), QUuid::createUuid()); });
        parts.emplace_back(QStringLiteral("style-grid"), [&] { return new qf::ui::StyleGrid(editor()); });
        parts.emplace_back(QStringLiteral("ai-region"), [&] { return new qf::ui::AIRegionRow(editor()); });
        qsizetype rows = 0;
        for (const auto& [name, make] : parts) {
            const std::unique_ptr<QWidget> part(make());
            // The real inspector width matters, as it decides how much room a label gets.
            part->resize(qf::ui::InspectorView::kWidth, part->sizeHint().height());
            part->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(part.get())) << name.toStdString();
            const qsizetype here = part->findChildren<qf::ui::AdjustSlider*>().size();
            // Parts without sliders, such as a plain list, are left out of the count, the label
            // check and the saved picture.
            if (here == 0) continue;
            rows += here;
            const QStringList shrunk = shrunkSliderLabels(part.get());
            EXPECT_TRUE(shrunk.isEmpty()) << name.toStdString() << ": " << shrunk.join(QStringLiteral(", ")).toStdString();
            saveScreen(part.get(), QStringLiteral("sliders-%1-%2").arg(name, inEnglish ? u"en" : u"vi"));
            if (auto* backdrop = qobject_cast<qf::ui::BackdropPanel*>(part.get())) {
                EXPECT_EQ(backdrop->objectsButton()->height(), backdrop->peopleButton()->height());
                EXPECT_EQ(backdrop->objectsButton()->font(), backdrop->peopleButton()->font());
            }
        }
        // Every kind of row was built: the adjustment, portrait, AI and fix panels and the added rows.
        EXPECT_GT(rows, 100);
    }
}

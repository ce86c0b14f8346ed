// The lens and restore sections in the real window on real photos: their
// sliders, checkbox, picker and hue band bars driven like a user would, the
// automatic estimates run on the background queue, and the recipe checked.
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QPushButton>
#include <QScrollBar>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <future>
#include <random>

#include <exiv2/exiv2.hpp>

#include "UiTestSupport.h"
#include "core/DispatchQueue.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/HueRangeBar.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/ValueField.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/inspector/SectionTable.h"
#include "ui/panels/AutoEstimateRow.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/panels/LensPanel.h"
#include "ui/panels/RestorePanel.h"

using namespace uitest;
using qf::Adjustments;
using qf::ui::InspectorTab;

namespace {


// A press at `from`, a move to `to` and the release there.
void drag(QWidget* w, double from, double to) {
    // The pointer stays at half the height, so a press at any x lands on the widget. With `from`
    // equal to `to` no move is sent, which makes a plain click; positions beyond the widget's
    // edges are allowed, and the band test uses them to check pinning.
    const double y = w->height() / 2.0;
    mouse(w, QEvent::MouseButtonPress, {from, y});
    if (to != from) mouse(w, QEvent::MouseMove, {to, y});
    mouse(w, QEvent::MouseButtonRelease, {to, y});
}

const char* const kSettings[] = {"inspector.tab", "panel.wb",     "panel.light",  "panel.presence", "panel.curve",
                                 "panel.mixer",   "panel.grading", "panel.detail", "panel.lens",     "panel.effects",
                                 "panel.geometry", "panel.restore"};

// Holds every worker of the shared background queue until released, so a
// job queued meanwhile waits for the test's next step.
class QueueHold {
public:
    // Queues as many blocking jobs as the queue can run at once, so a job queued after them finds
    // no free worker. The lambda copies the shared future, so a waiting job keeps its own handle
    // on the gate and never touches this object.
    QueueHold() {
        auto& queue = qf::DispatchQueue::global();
        for (int i = 0; i < queue.maxConcurrent(); ++i) {
            queue.async([gate = gate_] { gate.wait(); });
        }
    }
    // Leaving the scope opens the gate, also when a failed ASSERT returns early from the test, so
    // callers only need to choose where the block ends.
    ~QueueHold() { release(); }
    void release() {
        // A second set_value() on a promise throws std::future_error; the flag lets an explicit
        // release() be followed by the destructor's.
        if (!released_) promise_.set_value();
        released_ = true;
    }

private:
    std::promise<void> promise_;
    // Must stay declared after promise_: members are initialised in declaration order and this one
    // reads the promise. It is shared because the jobs need a copyable future.
    std::shared_future<void> gate_ = promise_.get_future().share();
    bool released_ = false;
};

// Encodes linear light in 0–1 as an 8-bit sRGB value: a straight line near black, a power curve
// above it. Values outside the range are clamped. For example 0.02 gives 39 and 0.5 gives 188, the
// two ends of the ramps drawn below.
int srgb(double linear) {
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A faded print: a left-to-right ramp of linear light from 0.02 to 0.5,
// blue scaled by `blue` (below 1: warm, sepia-like). With `border`, the left
// 30 % is a scanner bed of saturated colour stripes.
QString writePrint(const QString& dir, const char* name, double blue, bool border = false) {
    QImage image(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Dividing by width - 1 makes the last column reach 0.5 exactly: x = 0 gives 0.02, x =
            // 479 gives 0.02 + 0.48.
            const double v = 0.02 + 0.48 * x / (image.width() - 1);
            // Blue is scaled in linear light, before encoding. With `blue` at 0.5 the brightest
            // column becomes (188, 188, 137) rather than having its encoded blue value halved.
            QRgb px = qRgb(srgb(v), srgb(v), srgb(v * blue));
            // The bed covers columns 0 to 143 of 480, in stripes 20 rows high: rows 0–19 blue,
            // 20–39 red, and so on. A crop that starts right of column 143 sees nothing but the
            // grey ramp.
            if (border && x < image.width() * 3 / 10) px = (y / 20) % 2 ? qRgb(230, 40, 40) : qRgb(30, 60, 220);
            image.setPixel(x, y, px);
        }
    const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
    image.save(path);
    return path;
}

// A copy of a RAW file that says it was taken with a camera and lens the
// lens-profile database knows; empty when it cannot be written.
QString withKnownLens(const std::filesystem::path& raw, const QString& dir) {
    const QString copy = dir + QStringLiteral("/known-lens.dng");
    // The tags are changed in a copy, so the shared test file stays as it is. QFile::copy does not
    // overwrite, so `dir` must not already hold a known-lens.dng.
    if (!QFile::copy(qpath(raw), copy)) return {};
    try {
        auto image = Exiv2::ImageFactory::open(copy.toStdString());
        // Reading comes before the edits so that the write puts back the tags the file already had
        // together with the changed ones.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon EOS 5D Mark II";
        exif["Exif.Photo.LensModel"] = "Canon EF 50mm f/1.8 II";
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(50, 1);
        // Exif keeps these numbers as fractions: 28/10 is f/2.8, as 50/1 above is 50 mm.
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        image->writeMetadata();
    } catch (const Exiv2::AnyError&) {
        return {};
    }
    return copy;
}

}  // namespace

class LensRestorePanelsTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {std::begin(kSettings), std::end(kSettings)};
    }
};

// The steps build on one another: each drag of the band starts from the ends the previous one
// left, so moving or removing a step changes the expected values after it.
TEST_F(LensRestorePanelsTest, LensSlidersBandsAndResetOnAJpeg) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::basic, "lens");
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    // isVisibleTo() asks whether the box would show once the panel itself is shown, so the answer
    // depends on what the panel decided and not on the windows around it.
    EXPECT_FALSE(lens->profileBox()->isVisibleTo(lens));
    EXPECT_EQ(lens->profileSentence()->text(),
              QString::fromUtf8("Ảnh JPEG/TIFF không mang hồ sơ ống kính: sửa tay bên dưới."));
    EXPECT_TRUE(lens->autoRow()->button()->isEnabled());
    // Sliders are addressed by position in this and the later lens tests: 0 distortion, 1
    // vignetting, 2 its reach, 3 red/cyan, 5 the purple amount. The count is asserted before the
    // list is indexed.
    ASSERT_EQ(lens->sliders().size(), 7);
    qf::ui::AdjustSlider* vignette = lens->sliders()[1];
    qf::ui::AdjustSlider* reach = lens->sliders()[2];
    qf::ui::AdjustSlider* purple = lens->sliders()[5];

    // The row's help shows wherever the pointer rests on the row: over the
    // label, the track and the value field alike.
    qf::ui::AdjustSlider* distortion = lens->sliders()[0];
    for (QWidget* part : {static_cast<QWidget*>(distortion->labelWidget()), static_cast<QWidget*>(distortion->track()),
                          static_cast<QWidget*>(distortion->field())}) {
        QPoint at = part->rect().center();
        // A real hover reaches the innermost child under the pointer, so the event goes there,
        // with the position mapped into that child. Qt passes a tooltip event the child leaves
        // unhandled up to its parents, which is how a tip set on an outer widget still shows.
        QWidget* under = part->childAt(at) ? part->childAt(at) : part;
        at = under->mapFrom(part, at);
        QHelpEvent hover(QEvent::ToolTip, at, under->mapToGlobal(at));
        QApplication::sendEvent(under, &hover);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Nắn méo thùng (kéo phải) hoặc méo gối (kéo trái)."))
            << part->metaObject()->className();
        QToolTip::hideText();
    }

    // The reach follows the vignetting: disabled at 0, keeping its value.
    EXPECT_FALSE(reach->isEnabled());
    qf::ui::SliderTrack* track = vignette->track();
    // A press with no move is enough to set the value: three quarters along the track gives 50.
    mouse(track, QEvent::MouseButtonPress, {track->width() * 0.75, 8});
    mouse(track, QEvent::MouseButtonRelease, {track->width() * 0.75, 8});
    EXPECT_EQ(editor().adjustments().lens.vignette, 50);
    ASSERT_TRUE(reach->isEnabled());
    type(reach, QStringLiteral("70"));
    EXPECT_EQ(editor().adjustments().lens.vignetteMid, 70);
    // A double click on the label restores the default, which is 50 for the reach and 0 for the
    // vignetting.
    QTest::mouseDClick(reach->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().lens.vignetteMid, 50);
    // Moved off its default again, so that the check after the vignetting returns to 0 can tell a
    // kept value (70) from a reset one (50).
    type(reach, QStringLiteral("70"));
    QTest::mouseDClick(vignette->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().lens.vignette, 0);
    EXPECT_FALSE(reach->isEnabled());
    EXPECT_EQ(editor().adjustments().lens.vignetteMid, 70);

    // The purple band: disabled while the amount is 0, so a press changes nothing.
    qf::ui::HueRangeBar* band = lens->purpleBand();
    QWidget* bar = band->bar();
    const double w = bar->width();
    EXPECT_EQ(band->valueText(), QString::fromUtf8("250–330°"));
    EXPECT_FALSE(band->isEnabled());
    drag(bar, 0, 0);
    EXPECT_EQ(editor().adjustments().lens.purpleLo, 250);
    type(purple, QStringLiteral("40"));
    ASSERT_TRUE(band->isEnabled());
    // Each band depends on its own amount: the purple slider at 40 leaves the green band disabled.
    EXPECT_FALSE(lens->greenBand()->isEnabled());

    const auto ends = [&] { return std::pair(editor().adjustments().lens.purpleLo, editor().adjustments().lens.purpleHi); };
    // The bar spans hues 200 to 360, so 160 degrees share its width: 280 is at w / 2 and 290 at
    // 0.5625 w.
    const auto at = [&](double hue) { return (hue - 200) / 160 * w; };
    drag(bar, 0, 0);  // the far left: the low end to 200
    EXPECT_EQ(ends(), std::pair(200.0, 330.0));
    drag(bar, w, w);  // the far right: the high end to 360
    EXPECT_EQ(ends(), std::pair(200.0, 360.0));
    // 205 is nearest the low end, at 200, so the press picks that one. The drag then aims past 360
    // and is held at 360 - 10 = 350.
    drag(bar, at(205), w + 80);  // the low end dragged past the high one stops 10 below it
    EXPECT_EQ(ends(), std::pair(350.0, 360.0));
    drag(bar, -40, -40);  // beyond the left edge: pinned to 200
    EXPECT_EQ(ends(), std::pair(200.0, 360.0));
    // With the ends at 200 and 360 the middle is hue 280, 80 degrees from both; the tie goes to
    // the low end, which jumps there.
    drag(bar, w / 2, w / 2);  // exactly midway: the low end moves
    EXPECT_EQ(ends(), std::pair(280.0, 360.0));
    // The press at the right edge takes the high end from 360; the target 215.3 lies below the low
    // end, so it stops at 280 + 10 = 290.
    drag(bar, w, at(215.3));  // the high end dragged past the low one stops 10 above it
    EXPECT_EQ(ends(), std::pair(280.0, 290.0));
    drag(bar, at(290), at(301.7));  // the end chosen at the press is kept; whole degrees
    const auto [lo, hi] = ends();
    EXPECT_EQ(lo, 280);
    EXPECT_EQ(hi, std::round(hi));
    // With the value known to be whole, the tolerance admits 301, 302 or 303, which leaves room
    // for the rounding of pointer positions on the bar.
    EXPECT_NEAR(hi, 302, 1.5);
    screen("lens", QStringLiteral("inspector-lens"));
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(int(at(300)), bar->height() / 2));
    EXPECT_EQ(ends(), std::pair(250.0, 330.0));

    // A fraction set elsewhere shows without it.
    Adjustments a = editor().adjustments();
    // 252.9 tells cutting from rounding: the text must read 252, where rounding would give 253.
    a.lens.purpleLo = 252.9;
    editor().setAdjustments(a);
    EXPECT_EQ(band->valueText(), QString::fromUtf8("252–330°"));

    EXPECT_TRUE(section("lens")->isEdited());
    EXPECT_TRUE(inspector()->tabs()->marked(InspectorTab::basic));
    QTest::mouseClick(section("lens")->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().lens, qf::LensFix{});
    EXPECT_FALSE(section("lens")->isEdited());
    EXPECT_FALSE(band->isEnabled());
}

TEST_F(LensRestorePanelsTest, AutomaticLensCorrectionOnARawFile) {
    if (!open("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::basic, "lens");
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    ASSERT_TRUE(editor().source()->isRAW());
    // A precondition of this test: the file is RAW but has no usable lens profile, which selects a
    // different sentence from the JPEG's and keeps the checkbox hidden.
    ASSERT_FALSE(editor().source()->lensProfileSupported());
    EXPECT_FALSE(lens->profileBox()->isVisibleTo(lens));
    EXPECT_EQ(lens->profileSentence()->text(),
              QString::fromUtf8("File RAW này không có thông số ống kính: sửa tay bên dưới."));

    type(lens->sliders()[3], QStringLiteral("30"));  // a manual red/cyan correction
    // Commits the typed 30 now, so that it is already counted in undoSteps and cannot be mistaken
    // for the estimate's step.
    editor().flushCommit();
    const int undoSteps = editor().undoStack().size();
    qf::ui::AutoEstimateRow* row = lens->autoRow();
    QTest::mouseClick(row->button(), Qt::LeftButton);
    EXPECT_TRUE(row->working());
    EXPECT_FALSE(row->button()->isEnabled());
    EXPECT_TRUE(row->spinner()->isVisibleTo(lens));
    // Made while measuring: the distortion stays, the red/cyan amount is measured over.
    type(lens->sliders()[0], QStringLiteral("12"));
    type(lens->sliders()[3], QStringLiteral("77"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->working(); }, kWait));
    EXPECT_FALSE(row->spinner()->isVisibleTo(lens));
    EXPECT_TRUE(row->button()->isEnabled());

    const qf::LensFix& fix = editor().adjustments().lens;
    EXPECT_EQ(fix.distortion, 12);
    EXPECT_NE(fix.caRed, 77);
    // The estimate yields even amounts. That is why 77 was typed: an odd number cannot be a
    // measured result, so finding something else proves the value was replaced, whatever the photo
    // measures.
    EXPECT_EQ(std::fmod(fix.caRed, 2.0), 0);
    // Without a profile in the file the correction leaves this field unset; on a file that has one
    // it stores true, as the profile test below checks.
    EXPECT_FALSE(fix.profile.has_value());
    // The test does not fix what is found on this photo, only that the note agrees with it: the
    // "nothing found" text if all four amounts are 0, the other text if at least one is set.
    const bool none = fix.caRed == 0 && fix.caBlue == 0 && fix.purple == 0 && fix.green == 0;
    EXPECT_EQ(row->note(), none ? QString::fromUtf8("Không thấy quang sai màu hay viền màu rõ.")
                                : QString::fromUtf8("Đã đặt quang sai màu và khử viền theo ảnh."));
    EXPECT_TRUE(row->noteLabel()->isVisibleTo(lens));
    // Committed at once: an undo step of its own, in the book without waiting.
    EXPECT_FALSE(editor().commitPending());
    // At least one step more, not exactly one: the two values typed during the measurement are
    // edits too and may account for a step of their own.
    EXPECT_GE(editor().undoStack().size(), undoSteps + 1);
    EXPECT_EQ(editor().book().load(editor().photoPath())->lens, fix);
    screen("lens", QStringLiteral("inspector-lens-auto"));

    // A slider move keeps the note.
    type(lens->sliders()[1], QStringLiteral("10"));
    EXPECT_FALSE(row->note().isNull());
}

TEST_F(LensRestorePanelsTest, AnEstimateForAPhotoNoLongerOpenIsDropped) {
    auto other = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!other || !open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::basic, "lens");
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    qf::ui::AutoEstimateRow* row = lens->autoRow();
    {
        // The wait for the new photo must stay inside this block. Once the hold ends the
        // measurement can run, and it has to find the other photo open by then.
        QueueHold hold;  // the measurement waits until the other photo is open
        QTest::mouseClick(row->button(), Qt::LeftButton);
        ASSERT_TRUE(row->working());
        editor().open(qpath(*other));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == qpath(*other) && settled(); }, kWait));
    }
    // The row must leave its working state even though the result is thrown away; otherwise its
    // button would stay disabled for the new photo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->working(); }, kWait));
    EXPECT_FALSE(row->spinner()->isVisibleTo(lens));
    // A null QString means no note was set at all; an empty but assigned text would fail here.
    EXPECT_TRUE(row->note().isNull());
    EXPECT_FALSE(row->noteLabel()->isVisibleTo(lens));
    EXPECT_EQ(editor().adjustments().lens, qf::LensFix{});
}

TEST_F(LensRestorePanelsTest, AnEstimateLandsInTheRecipeAfterItsPanelWasDeleted) {
    if (!open("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::basic, "lens");
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    type(lens->sliders()[3], QStringLiteral("77"));  // measured over by the estimate
    editor().flushCommit();
    // Switching tabs deletes the panel and its row, after which `lens` dangles. The QPointer turns
    // null on deletion, so it is what the test can still ask.
    QPointer<qf::ui::AutoEstimateRow> row = lens->autoRow();
    {
        QueueHold hold;  // the measurement waits until the lens panel is gone
        QTest::mouseClick(row->button(), Qt::LeftButton);
        ASSERT_TRUE(row->working());
        QTest::mouseClick(inspector()->tabs()->button(InspectorTab::fix), Qt::LeftButton);
        // Waits for the deletion while the workers are still held, so the estimate is certain to
        // finish after its row has gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return row.isNull(); }, kWait));
    }
    // No row is left to report the end, so the recipe is polled. 77 is odd and the estimate gives
    // even amounts, so any result changes it; a lost result would run into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().adjustments().lens.caRed != 77; }, kWait));
    EXPECT_EQ(std::fmod(editor().adjustments().lens.caRed, 2.0), 0);
    EXPECT_FALSE(editor().commitPending());
    EXPECT_EQ(editor().book().load(editor().photoPath())->lens, editor().adjustments().lens);
}

TEST_F(LensRestorePanelsTest, RestoreControlsFollowTheRecipe) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    showOnly(InspectorTab::fix, "restore");
    auto* restore = panel<qf::ui::RestorePanel>("restore");
    ASSERT_NE(restore, nullptr);
    // Positions used below: 0 colour recovery, 1 yellow removal, 3 scratches, 4 mark size, and in
    // the next test 5 for grain.
    ASSERT_EQ(restore->sliders().size(), 8);
    qf::ui::AdjustSlider* colour = restore->sliders()[0];
    qf::ui::AdjustSlider* yellow = restore->sliders()[1];
    qf::ui::AdjustSlider* scratches = restore->sliders()[3];
    qf::ui::AdjustSlider* markSize = restore->sliders()[4];
    const auto restored = [&] { return editor().adjustments().restore; };

    // Mark size and detail protection alone do not mark the section, and stay
    // disabled with their values while scratches are 0.
    Adjustments a = editor().adjustments();
    // Written through the recipe because the controls for both fields are disabled while scratches
    // are 0 and could not be operated here.
    a.restore.markSize = 60;
    a.restore.protectDetail = false;
    editor().setAdjustments(a);
    EXPECT_FALSE(section("restore")->isEdited());
    EXPECT_FALSE(inspector()->tabs()->marked(InspectorTab::fix));
    EXPECT_FALSE(markSize->isEnabled());
    EXPECT_FALSE(restore->protectBox()->isEnabled());
    EXPECT_FALSE(restore->protectBox()->isChecked());
    type(scratches, QStringLiteral("40"));
    EXPECT_EQ(restored().scratches, 40);
    ASSERT_TRUE(markSize->isEnabled());
    ASSERT_TRUE(restore->protectBox()->isEnabled());
    // Enabling the slider must bring back the stored 60; the double click that follows then
    // restores the default of 30.
    EXPECT_EQ(restored().markSize, 60);
    QTest::mouseDClick(markSize->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(restored().markSize, 30);
    QTest::mouseClick(restore->protectBox(), Qt::LeftButton);
    EXPECT_TRUE(restored().protectDetail);
    EXPECT_TRUE(section("restore")->isEdited());
    EXPECT_TRUE(inspector()->tabs()->marked(InspectorTab::fix));

    // Yellow removal only for a colour print; its value stays meanwhile.
    type(yellow, QStringLiteral("25"));
    // Segments follow the order of Tone: 0 colour, 1 grey, 2 sepia.
    restore->tonePicker()->segment(1)->click();
    EXPECT_EQ(restored().tone, qf::RestoreOld::Tone::grey);
    EXPECT_FALSE(yellow->isEnabled());
    restore->tonePicker()->segment(2)->click();
    EXPECT_EQ(restored().tone, qf::RestoreOld::Tone::sepia);
    EXPECT_FALSE(yellow->isEnabled());
    EXPECT_EQ(restored().yellow, 25);
    restore->tonePicker()->segment(0)->click();
    EXPECT_TRUE(yellow->isEnabled());

    type(colour, QStringLiteral("55"));
    QTest::mouseDClick(colour->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(restored().amount, 0);
    screen("restore", QStringLiteral("inspector-restore"));

    QTest::mouseClick(section("restore")->resetButton(), Qt::LeftButton);
    // The reset covers the whole group, including mark size and detail protection, which on their
    // own do not mark the section as edited.
    EXPECT_EQ(restored(), qf::RestoreOld{});
    EXPECT_FALSE(section("restore")->isEdited());
    EXPECT_FALSE(markSize->isEnabled());
    EXPECT_EQ(restore->tonePicker()->current(), 0);
}

TEST_F(LensRestorePanelsTest, AutomaticRestorationRecognisesThePrintAndHonoursTheCrop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString grey = writePrint(dir.path(), "grey.png", 1);
    const QString sepia = writePrint(dir.path(), "sepia.png", 0.5);
    const QString scan = writePrint(dir.path(), "scan.png", 1, true);
    ASSERT_TRUE(openShown(grey.toStdString()));
    showOnly(InspectorTab::fix, "restore");
    auto* restore = panel<qf::ui::RestorePanel>("restore");
    ASSERT_NE(restore, nullptr);
    qf::ui::AutoEstimateRow* row = restore->autoRow();

    // Starts an estimate and returns whether it ended in time. The checks inside are EXPECTs
    // because gtest's ASSERT macros return without a value and so cannot be used in a lambda that
    // returns bool. The null note shows that a click clears the text left by the previous case.
    const auto run = [&] {
        QTest::mouseClick(row->button(), Qt::LeftButton);
        EXPECT_TRUE(row->working());
        EXPECT_TRUE(row->spinner()->isVisibleTo(restore));
        EXPECT_TRUE(row->note().isNull());
        return QTest::qWaitFor([&] { return !row->working(); }, kWait);
    };
    using Tone = qf::RestoreOld::Tone;
    struct Case {
        QString path;
        bool cropped;
        Tone tone;
        const char* note;
    };
    // The order matters: the cropped case comes straight after the uncropped one of the same file,
    // so it runs on the open photo, on top of the recipe the previous estimate left, and must
    // change its tone from colour to grey.
    const Case cases[] = {
        {grey, false, Tone::grey, "Nhận ra ảnh đen trắng: đưa về xám trung tính."},
        {sepia, false, Tone::sepia, "Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố."},
        {scan, false, Tone::colour, "Đã đặt theo độ phai, ám màu, hạt và bụi của ảnh."},
        // The same scan with its coloured bed cropped away is a grey print.
        {scan, true, Tone::grey, "Nhận ra ảnh đen trắng: đưa về xám trung tính."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.cropped ? " cropped" : ""));
        if (editor().photoPath() != c.path) {
            editor().open(c.path);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == c.path && settled(); }, kWait));
        }
        if (c.cropped) {
            Adjustments a = editor().adjustments();
            // The crop starts at 0.4 of the width, column 192 of 480, well right of the striped
            // bed that ends at column 143.
            a.crop = qf::CropRect{0.4, 0, 0.6, 1};
            editor().setAdjustments(a);
            // Gives the crop its own undo step before the steps are counted; left pending, it
            // would blur the exact count of one expected from the estimate.
            editor().flushCommit();
        }
        const int undoSteps = editor().undoStack().size();
        ASSERT_TRUE(run());
        EXPECT_EQ(editor().adjustments().restore.tone, c.tone);
        EXPECT_EQ(row->note(), QString::fromUtf8(c.note));
        EXPECT_TRUE(row->noteLabel()->isVisibleTo(restore));
        EXPECT_FALSE(editor().commitPending());
        EXPECT_EQ(editor().undoStack().size(), undoSteps + 1);
        EXPECT_EQ(editor().book().load(c.path)->restore, editor().adjustments().restore);
        // The picker's segment index equals the enum value, so the cast compares them directly.
        EXPECT_EQ(restore->tonePicker()->current(), int(c.tone));
    }
    screen("restore", QStringLiteral("inspector-restore-auto"));

    // Changes made while it measures: another field is kept, a restoration
    // field is replaced by the suggestion.
    QTest::mouseClick(row->button(), Qt::LeftButton);
    // Read after the click, so the exposure is changed in the recipe as it stands during the
    // measurement.
    Adjustments a = editor().adjustments();
    a.exposure = 0.5;
    editor().setAdjustments(a);
    type(restore->sliders()[5], QStringLiteral("99"));  // grain; a suggestion stays at or below 80
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->working(); }, kWait));
    EXPECT_EQ(editor().adjustments().exposure, 0.5);
    // 99 lies above the highest grain a suggestion gives, so a value of 80 or less can only come
    // from the estimate having replaced the typed one.
    EXPECT_LE(editor().adjustments().restore.grain, 80);
}

// A grey print as large as a 24-megapixel scan, with dust: the automatic
// restoration leaves the recipe saying what its note says (black and white,
// the picker on "Đen trắng", the colour recovered), whatever the render
// budget lets the scratch removal do; the note goes when a colour photo
// opens next.
TEST_F(LensRestorePanelsTest, TheAutomaticRestorationNoteAgreesWithTheRecipeAndGoesWithThePhoto) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 6000 × 4000 pixels makes 24 megapixels, about 96 MB in memory at four bytes a pixel.
    QImage scan(6000, 4000, QImage::Format_RGB32);
    // The seed is fixed, so the dust is the same on each run.
    std::mt19937 rng(85);
    std::uniform_int_distribution<int> speck(0, 199);
    for (int y = 0; y < scan.height(); ++y) {
        // Rows are written through scanLine() because setPixel() is slow over 24 million pixels.
        // RGB32 stores one QRgb per pixel, which makes the cast valid. The ramp runs from top to
        // bottom, so one value serves a whole row.
        auto* row = reinterpret_cast<QRgb*>(scan.scanLine(y));
        const int v = srgb(0.02 + 0.48 * y / (scan.height() - 1));
        for (int x = 0; x < scan.width(); ++x) row[x] = qRgb(v, v, v);
    }
    // Dust: small dark and bright specks all over.
    for (int i = 0; i < 6000; ++i) {
        // Centres run from 10 to 5989 across and 10 to 3989 down, so a speck of radius 3 never
        // leaves the picture. Only the parity of the drawn number counts: odd gives a bright
        // speck, even a dark one.
        const int cx = 10 + int(rng() % 5980), cy = 10 + int(rng() % 3980), c = speck(rng) % 2 ? 250 : 5;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (dx * dx + dy * dy <= 9) scan.setPixel(cx + dx, cy + dy, qRgb(c, c, c));
    }
    const QString grey = dir.path() + QStringLiteral("/grey-scan.png");
    // For PNG the quality sets the compression effort, not the fidelity: 100 writes a large file
    // quickly, with the pixels unchanged.
    ASSERT_TRUE(scan.save(grey, "PNG", 100));
    // The striped border is what makes this one count as a colour photo; the rest of it is a grey
    // ramp.
    const QString colour = writePrint(dir.path(), "colour.png", 1, true);
    ASSERT_TRUE(openShown(grey.toStdString()));
    showOnly(InspectorTab::fix, "restore");
    auto* restore = panel<qf::ui::RestorePanel>("restore");
    ASSERT_NE(restore, nullptr);
    qf::ui::AutoEstimateRow* row = restore->autoRow();

    QTest::mouseClick(row->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->working(); }, kWait));
    const qf::RestoreOld& r = editor().adjustments().restore;
    EXPECT_EQ(r.tone, qf::RestoreOld::Tone::grey);
    EXPECT_EQ(restore->tonePicker()->current(), 1);
    EXPECT_GT(r.amount, 0);
    // The stored recipe must already equal the one in memory, with no flush in between: the
    // estimate commits its own result.
    EXPECT_EQ(editor().book().load(grey)->restore, r);
    const QString note = QString::fromUtf8("Nhận ra ảnh đen trắng: đưa về xám trung tính.");
    EXPECT_GT(r.scratches, 0);
    EXPECT_EQ(row->note(), note);
    EXPECT_TRUE(row->noteLabel()->isVisibleTo(restore));
    screen("restore", QStringLiteral("inspector-restore-auto-large-scan"));

    editor().open(colour);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == colour && settled(); }, kWait));
    // The panel is looked up again after the photo changed instead of relying on the earlier
    // pointers.
    restore = panel<qf::ui::RestorePanel>("restore");
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->autoRow()->note().isNull());
    EXPECT_FALSE(restore->autoRow()->noteLabel()->isVisibleTo(restore));
    EXPECT_EQ(restore->tonePicker()->current(), 0);
}

TEST_F(LensRestorePanelsTest, LensProfileSwitchOnARawFileWithLensData) {
    auto raw = qftest::sharedFile("raw/colorchart.dng");
    if (!raw) GTEST_SKIP() << "shared test data absent";
    QTemporaryDir dir;
    const QString path = withKnownLens(*raw, dir.path());
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(openShown(path.toStdString()));
    // Checks that the tags written into the copy were enough for the lens to be recognised; the
    // rest of the test depends on it.
    ASSERT_TRUE(editor().source()->lensProfileSupported());
    showOnly(InspectorTab::basic, "lens");
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    EXPECT_FALSE(lens->profileSentence()->isVisibleTo(lens));
    ASSERT_TRUE(lens->profileBox()->isVisibleTo(lens));

    // Unset: the box shows the decoder's own default.
    const bool byDefault = editor().source()->lensProfileDefault();
    EXPECT_FALSE(editor().adjustments().lens.profile.has_value());
    EXPECT_EQ(lens->profileBox()->isChecked(), byDefault);
    // Brings the box to checked from either default. If it was on already, the recipe field stays
    // unset and the status must read the same.
    if (!byDefault) QTest::mouseClick(lens->profileBox(), Qt::LeftButton);
    EXPECT_EQ(lens->profileStatus()->text(), QString::fromUtf8("Đang dùng hồ sơ ống kính trong file RAW."));
    EXPECT_EQ(lens->profileStatusIcon()->objectName(), QStringLiteral("checkmark.circle.fill"));
    QTest::mouseClick(lens->profileBox(), Qt::LeftButton);
    // An explicit false, distinct from unset: unset follows the decoder's default, while a click
    // stores a choice.
    EXPECT_EQ(editor().adjustments().lens.profile, std::optional<bool>(false));
    EXPECT_FALSE(lens->profileBox()->isChecked());
    EXPECT_EQ(lens->profileStatus()->text(),
              QString::fromUtf8("Không dùng hồ sơ ống kính: chỉnh tay bên dưới nếu cần."));
    EXPECT_EQ(lens->profileStatusIcon()->objectName(), QStringLiteral("circle"));
    EXPECT_TRUE(section("lens")->isEdited());

    // The automatic correction switches the profile on, whatever it finds.
    qf::ui::AutoEstimateRow* row = lens->autoRow();
    QTest::mouseClick(row->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->working(); }, kWait));
    // The field was false just before, so true can only come from the automatic correction.
    EXPECT_EQ(editor().adjustments().lens.profile, std::optional<bool>(true));
    EXPECT_TRUE(lens->profileBox()->isChecked());
    EXPECT_FALSE(row->note().isNull());
    screen("lens", QStringLiteral("inspector-lens-profile"));
}

TEST_F(LensRestorePanelsTest, WithNoPhotoTheAutomaticButtonsAreOff) {
    ASSERT_FALSE(editor().source());
    inspector()->chooseTab(InspectorTab::basic);
    auto* lens = panel<qf::ui::LensPanel>("lens");
    ASSERT_NE(lens, nullptr);
    // isEnabledTo() ignores the state of the panel and of everything around it, so the button, or
    // something between it and the panel, must itself be disabled.
    EXPECT_FALSE(lens->autoRow()->button()->isEnabledTo(lens));
    EXPECT_FALSE(lens->profileBox()->isVisibleTo(lens));
    // With no photo open the panel falls back to the same sentence as for a JPEG.
    EXPECT_EQ(lens->profileSentence()->text(),
              QString::fromUtf8("Ảnh JPEG/TIFF không mang hồ sơ ống kính: sửa tay bên dưới."));
    inspector()->chooseTab(InspectorTab::fix);
    auto* restore = panel<qf::ui::RestorePanel>("restore");
    ASSERT_NE(restore, nullptr);
    EXPECT_FALSE(restore->autoRow()->button()->isEnabledTo(restore));
    EXPECT_FALSE(restore->autoRow()->working());
}

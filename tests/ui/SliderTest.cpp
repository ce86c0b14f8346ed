// The adjustment slider on its own: snapping, value text and typed input as
// tables, then the real track and value field driven by mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

#include "UiTestSupport.h"
#include "core/AppLanguage.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SliderMath.h"
#include "ui/controls/SliderTips.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/Tracks.h"
#include "ui/controls/ValueField.h"

using namespace qf::ui;

namespace {

// Stands in for the model behind a slider: the value, how often it was written, and which photo it
// belongs to. The binding's lambdas capture `this`, so a Held must outlive the widget bound to it
// and stay where it is; the tests declare it first, so it is destroyed last.
struct Held {
    double value = 0;
    int writes = 0;
    // A made-up address that serves as an identity and is not dereferenced here. Tests assign
    // another number to play a switch to another photo.
    const void* photo = reinterpret_cast<const void*>(1);
    Binding<double> binding() {
        return Binding<double>([this] { return value; },
                               [this](const double& v) {
                                   value = v;
                                   // Counts writes that store the same value too, so a test can
                                   // tell "nothing written" from "the same value written back".
                                   ++writes;
                               },
                               [this] { return photo; });
    }
};

// Delivers one mouse event straight to the widget at `x`, halfway down its height, so the track
// needs no shown window. Following Qt's convention, a move names no button but has the left one
// held, while a release names the left button and has none held.
void send(QWidget* w, QEvent::Type type, double x, Qt::KeyboardModifiers mods = {}) {
    const QPointF pos(x, w->height() / 2.0);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(SliderMath, SnapsFormatsAndReadsTypedText) {
    const SliderRange exposure{-5, 5, 0.01}, hundred{-100, 100, 1}, tenth{-10, 10, 0.1};
    EXPECT_EQ(SliderMath::snap(12.4, hundred), 12);
    // A tie rounds away from zero: −12.5 becomes −13, not −12.
    EXPECT_EQ(SliderMath::snap(-12.5, hundred), -13);
    EXPECT_EQ(SliderMath::snap(250, hundred), 100);
    // 0.337 is 33.7 steps of 0.01, which rounds to 34 steps. The comparison is exact, so a result
    // slightly off the double 0.34 would fail.
    EXPECT_EQ(SliderMath::snap(0.337, exposure), 0.34);
    // Infinities end at the bounds, which is why a typed "-inf" in the table below commits as
    // −100.
    EXPECT_EQ(SliderMath::snap(std::numeric_limits<double>::infinity(), hundred), 100);
    EXPECT_EQ(SliderMath::snap(-std::numeric_limits<double>::infinity(), hundred), -100);

    EXPECT_EQ(SliderMath::editText(25, 0), "25");

    struct Typed {
        QString text;
        SliderRange range;
        // Empty where the text is refused, so that nothing would be committed.
        std::optional<double> committed;
    };
    // The same "1,5" gives 1.5 with a step of 0.1 but 2 with a step of 1. Signs, either decimal
    // separator and hexadecimal are read; a leading space, empty text and either spelling of NaN
    // are refused.
    const Typed typed[] = {
        {"1,5", tenth, 1.5},  {"+20", hundred, 20}, {"1,5", hundred, 2},         {"250", hundred, 100},
        {"0.337", exposure, 0.34}, {"-inf", hundred, -100}, {"abc", hundred, {}}, {" 5", hundred, {}},
        {"", hundred, {}},    {"nan", hundred, {}}, {"NaN", hundred, {}},        {"0x10", hundred, 16},
    };
    for (const Typed& t : typed) {
        const auto parsed = SliderMath::parseTyped(t.text);
        // Snapping runs only on text that parsed, so NaN has to be stopped by the parser and does
        // not reach the rounding.
        const std::optional<double> result = parsed ? std::optional(SliderMath::snap(*parsed, t.range)) : std::nullopt;
        EXPECT_EQ(result, t.committed) << t.text.toStdString();
    }
}

// The value text takes the decimal separator of the interface language, as
// every other number on screen does ("1,1%", "5,6 MB" in Vietnamese); the
// entry opens in the same form and reads it back.
TEST(AdjustSlider, ValueTextsUseTheInterfaceLanguagesDecimalSeparator) {
    struct Case {
        qf::AppLanguage language;
        double value;
        const char* shown;
        const char* typing;  // what a click on the value opens with
    };
    // Values that round to zero differ between the two texts: −0.004 is shown as "0,00" without
    // its sign but opens for typing as "-0,00", while 0.004 is shown as "+0,00" and opens as
    // "0,00".
    const Case cases[] = {
        {qf::AppLanguage::vi, 0.25, "+0,25", "0,25"},  {qf::AppLanguage::vi, -1.2, "-1,20", "-1,20"},
        {qf::AppLanguage::vi, 0, "0,00", "0,00"},      {qf::AppLanguage::vi, -0.004, "0,00", "-0,00"},
        {qf::AppLanguage::vi, 0.004, "+0,00", "0,00"}, {qf::AppLanguage::en, 0.25, "+0.25", "0.25"},
        {qf::AppLanguage::en, -1.2, "-1.20", "-1.20"}, {qf::AppLanguage::en, 0, "0.00", "0.00"},
    };
    // The language outlives a single slider, so the guard puts Vietnamese back even when an ASSERT
    // leaves the test early.
    const auto restore = qScopeGuard([] { qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi); });
    for (const Case& c : cases) {
        qf::AppLanguage::setCurrentForTesting(c.language);
        const std::string what = std::string(c.language.rawValue()) + " " + std::to_string(c.value);
        Held held;
        held.value = c.value;
        AdjustSlider slider({"Phơi sáng", -5, 5, 0, 0.01, 2, true, {}}, held.binding());
        slider.resize(344, 20);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        EXPECT_EQ(slider.field()->shownText(), QString::fromUtf8(c.shown)) << what;
        QTest::mouseClick(slider.field(), Qt::LeftButton);
        EXPECT_EQ(slider.field()->lineEdit()->text(), QString::fromUtf8(c.typing)) << what;
        // Escape closes the entry before the slider goes out of scope, so the case ends without a
        // commit.
        QTest::keyClick(slider.field()->lineEdit(), Qt::Key_Escape);
        // `c` is a reference into the table, so comparing addresses picks out the first case for
        // the one picture.
        if (&c == &cases[0]) uitest::saveScreen(&slider, QStringLiteral("slider-value-vi"));
    }
    // The entry reads the form it opened with.
    qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    Held held;
    AdjustSlider slider({"Phơi sáng", -5, 5, 0, 0.01, 2, true, {}}, held.binding());
    slider.resize(344, 20);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    QTest::mouseClick(slider.field(), Qt::LeftButton);
    slider.field()->lineEdit()->setText(QStringLiteral("-0,35"));
    QTest::keyClick(slider.field()->lineEdit(), Qt::Key_Return);
    // Return sends the text through parsing and snapping to the binding, so the comma form must
    // come back as exactly −0.35.
    EXPECT_EQ(held.value, -0.35);
    EXPECT_EQ(slider.field()->shownText(), QStringLiteral("-0,35"));
}

TEST(SliderTrack, JumpsDragsFineAndSnapsAsOneTable) {
    struct Case {
        double start;
        double press;
        double moveTo;
        // Held during the move only; the press and the release are sent without modifiers.
        Qt::KeyboardModifiers mods;
        double expected;
    };
    // Range −100…100 on a 200-point track: the knob of 0 sits at x = 100.
    const Case cases[] = {
        {0, 150, 150, {}, 50},                     // far from the knob: jump
        {0, 105, 105, {}, 0},                      // on the knob: no jump
        {0, 105, 145, {}, 40},                     // then 40 points right
        {0, 105, 145, Qt::AltModifier, 8},         // fine with Alt
        {0, 105, 145, Qt::ShiftModifier, 8},       // Shift too
        {12.4, 112, 112, {}, 12},                  // a press on the knob still snaps
        {0, 100, 500, {}, 100},                    // clamped at the upper bound
    };
    // With 200 units over 200 points, one point of travel is one unit. From 0, a drag from 105 to
    // 145 adds 40, or 8 at the fine rate of one fifth. The drag from 100 to 500 would add 400 and
    // stops at 100.
    for (const Case& c : cases) {
        Held held;
        held.value = c.start;
        SliderTrack track(held.binding(), {-100, 100, 1}, 0, {});
        track.resize(200, 16);
        send(&track, QEvent::MouseButtonPress, c.press);
        send(&track, QEvent::MouseMove, c.moveTo, c.mods);
        send(&track, QEvent::MouseButtonRelease, c.moveTo);
        EXPECT_EQ(held.value, c.expected) << c.start << " " << c.press << "→" << c.moveTo;
    }

    // Alt pressed halfway rescales the whole distance so far.
    Held held;
    SliderTrack track(held.binding(), {-100, 100, 1}, 0, {});
    track.resize(200, 16);
    send(&track, QEvent::MouseButtonPress, 100);
    send(&track, QEvent::MouseMove, 140);
    EXPECT_EQ(held.value, 40);
    send(&track, QEvent::MouseMove, 140, Qt::AltModifier);
    // The 40 points are counted again from the press at the fine rate: 40 × 0.2 = 8. Scaling only
    // the movement made since Alt went down would leave 40, as the pointer has not moved.
    EXPECT_EQ(held.value, 8);
    send(&track, QEvent::MouseButtonRelease, 140);

    // A double click restores the default exactly, even off the step.
    Held off;
    off.value = 30;
    // A default of 50.5 lies between two steps of 1, so a restore that went through snapping would
    // not give 50.5.
    SliderTrack midpoint(off.binding(), {0, 100, 1}, 50.5, {});
    midpoint.resize(200, 16);
    // The double click includes ordinary presses at x = 20, far from the knob of 30 at x = 60, so
    // the restored default must win over any jump they cause.
    QTest::mouseDClick(&midpoint, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(off.value, 50.5);
}

TEST(SliderTrack, AnotherPhotoOpenedDuringTheDragGetsNothing) {
    Held held;
    SliderTrack track(held.binding(), {-100, 100, 1}, 0, {});
    track.resize(200, 16);
    send(&track, QEvent::MouseButtonPress, 100);
    send(&track, QEvent::MouseMove, 120);
    EXPECT_EQ(held.value, 20);
    // Taken before the switch, because comparing the value alone would miss a write that repeats
    // 20.
    const int writes = held.writes;
    held.photo = reinterpret_cast<const void*>(2);  // another photo opened mid-drag
    send(&track, QEvent::MouseMove, 160);
    send(&track, QEvent::MouseButtonRelease, 160);
    EXPECT_EQ(held.writes, writes);
    EXPECT_EQ(held.value, 20);
}

// A hand-edited recipe may hold a value past the slider's range: showing it
// (the knob at the end), refreshing, and opening and cancelling the field
// write nothing back.
TEST(AdjustSlider, AValueOutsideTheRangeIsShownNeverWritten) {
    // One value past each end of the range, so clamping on either side would show up as a write.
    for (double outside : {250.0, -1e9}) {
        Held held;
        held.value = outside;
        AdjustSlider slider({"Tương phản", -100, 100, 0, 1, 0, true, {}}, held.binding());
        slider.resize(344, 20);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        slider.refresh();
        QTest::mouseClick(slider.field(), Qt::LeftButton);
        QTest::keyClick(slider.field()->lineEdit(), Qt::Key_Escape);
        // Lets queued events run before counting, so that a delayed write is caught as well.
        QApplication::processEvents();
        EXPECT_EQ(held.writes, 0) << outside;
        EXPECT_EQ(held.value, outside);
    }
}

// One slider goes through all the steps in order, and each step starts from the value the one
// before it left.
TEST(ValueField, TypesCommitsCancelsAndKeepsItsTextAgainstEchoes) {
    Held held;
    held.value = 25;
    AdjustSlider slider({"Tương phản", -100, 100, 0, 1, 0, true, {}}, held.binding());
    slider.resize(344, 20);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    ValueField* field = slider.field();
    EXPECT_EQ(field->shownText(), "+25");
    EXPECT_FALSE(slider.labelDimmed());

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->editing());
    EXPECT_EQ(field->lineEdit()->text(), "25");  // no sign while typing
    field->lineEdit()->setText("1,5");
    held.value = 70;  // an echo from the model while typing
    slider.refresh();
    // The refresh carries 70, but the text being typed stays until the entry ends.
    EXPECT_EQ(field->lineEdit()->text(), "1,5");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(field->editing());
    // The typed 1.5 snaps to 2 and replaces the 70 that arrived meanwhile.
    EXPECT_EQ(held.value, 2);
    EXPECT_EQ(field->shownText(), "+2");

    QTest::mouseClick(field, Qt::LeftButton);
    field->lineEdit()->setText("99");
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(held.value, 2);

    for (const char* refused : {"abc", "nan"}) {
        QTest::mouseClick(field, Qt::LeftButton);
        field->lineEdit()->setText(QString::fromLatin1(refused));
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(held.value, 2) << refused;
    }

    // A photo switch while typing: the field closes without writing.
    QTest::mouseClick(field, Qt::LeftButton);
    field->lineEdit()->setText("40");
    // No refresh follows, so the field has to notice the switch by itself when Return tries to
    // commit.
    held.photo = reinterpret_cast<const void*>(3);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(held.value, 2);
    // ... and closes as soon as the model reports the switch.
    QTest::mouseClick(field, Qt::LeftButton);
    field->lineEdit()->setText("40");
    held.photo = reinterpret_cast<const void*>(4);
    // Here the refresh alone must close the entry, with no key pressed.
    slider.refresh();
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(held.value, 2);

    // Double-clicking the label restores the default; the label dims.
    QTest::mouseDClick(slider.labelWidget(), Qt::LeftButton);
    EXPECT_EQ(held.value, 0);
    EXPECT_TRUE(slider.labelDimmed());
    held.value = 0.001;
    // Dimming compares with the default exactly and reads the value through the binding: 0.001 is
    // not 0, though it would round to it at this slider's step, and no refresh was needed.
    EXPECT_FALSE(slider.labelDimmed());
}

TEST(SliderTips, ExactLookupByUntranslatedLabel) {
    const QString hint = QString::fromUtf8("Bấm đúp để đặt lại.");
    // Pins the size of the table, so adding or removing a tip means changing this number too.
    EXPECT_EQ(SliderTips::all().size(), 89);
    EXPECT_EQ(SliderTips::tip(QString::fromUtf8("Cỡ")),
              QString::fromUtf8("Phóng to hoặc thu nhỏ chủ thể trên nền mới (100 là cỡ gốc). ") + hint);
    // One label begins with the other, so a lookup by prefix would mix them up.
    EXPECT_NE(SliderTips::tip(QString::fromUtf8("Cỡ cọ")), SliderTips::tip(QString::fromUtf8("Cỡ")));
    // Lookup is exact in case and spaces; a label without a tip gets the reset hint alone.
    for (const char* missing : {"", "cỡ", "Cỡ ", "Không có"}) EXPECT_EQ(SliderTips::tip(QString::fromUtf8(missing)), hint);
    EXPECT_TRUE(SliderTips::trackTip(QString::fromUtf8("Cỡ")).endsWith(QStringLiteral("Alt") +
                                                                         QString::fromUtf8(" để chỉnh nhỏ; bấm đúp để đặt lại.")));
}

// The track runs from 30° below the band's centre hue to 30° above it. Red is centred on 0°, so
// its lower end wraps around to 330° instead of going negative. `hsvHueF` gives a fraction of the
// circle, hence the factor of 360.
TEST(Tracks, BandHuesAroundTheCentre) {
    const auto red = Tracks::band(qf::ColorBand::red, MixerMode::hue);
    ASSERT_EQ(red.size(), 3);
    EXPECT_NEAR(red[0].hsvHueF() * 360, 330, 0.5);
    EXPECT_NEAR(red[1].hsvHueF() * 360, 0, 0.5);
    EXPECT_NEAR(red[2].hsvHueF() * 360, 30, 0.5);
    EXPECT_EQ(mixerModeFromRaw(QStringLiteral("luminance")), MixerMode::luminance);
    // Raw names are matched with their case; an unknown one gives no mode instead of a default.
    EXPECT_EQ(mixerModeFromRaw(QStringLiteral("Hue")), std::nullopt);
}

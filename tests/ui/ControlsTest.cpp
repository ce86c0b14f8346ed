// The colour wheel and the curve editor on their own: real widgets driven by
// the mouse, values held in a plain binding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

#include "ui/controls/ColorWheel.h"
#include "ui/controls/CurveEditor.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/common/Theme.h"
#include "UiTestSupport.h"
#include <QAbstractButton>

using namespace qf::ui;
using qf::CurvePoint;
using qf::GradeWheel;

using uitest::mouse;

namespace {


template <typename T>
struct Held {
    T value{};
    int writes = 0;
    Binding<T> binding() {
        return Binding<T>([this] { return value; },
                          [this](const T& v) {
                              value = v;
                              ++writes;
                          });
    }
};

}  // namespace

TEST(ColorWheel, PuckJumpsGrabsClampsAndResets) {
    Held<GradeWheel> held;
    ColorWheel wheel(QStringLiteral("Vùng tối"), held.binding(), 84);
    QWidget* disc = wheel.disc();
    EXPECT_EQ(wheel.readout(), QStringLiteral("H 0°  S 0"));
    EXPECT_TRUE(wheel.titleDimmed());

    // A press straight below the centre, 21 points away: hue 90 (down), saturation 50; one write.
    mouse(disc, QEvent::MouseButtonPress, {42, 63});
    EXPECT_EQ(held.value.hue, 90);
    EXPECT_EQ(held.value.saturation, 50);
    EXPECT_EQ(held.writes, 1);
    // Beyond the rim: saturation stays 100 while the hue follows.
    mouse(disc, QEvent::MouseMove, {42 + 200, 63});
    EXPECT_EQ(held.value.saturation, 100);
    EXPECT_EQ(held.value.hue, 6);  // atan2(21, 200)
    mouse(disc, QEvent::MouseButtonRelease, {242, 63});

    // Grabbing the puck (within 9 points) re-derives whole numbers and does not jump.
    held.value = GradeWheel{45.4, 40.4, 12};
    const QPointF puck = QPointF(42, 42) + ColorWheel::puck(held.value, 84);
    mouse(disc, QEvent::MouseButtonPress, puck + QPointF(3, 0));
    EXPECT_EQ(held.value.hue, 45);
    EXPECT_EQ(held.value.saturation, 40);
    // Fine: Alt moves the puck a fifth of the way.
    mouse(disc, QEvent::MouseMove, puck + QPointF(3, 0) + QPointF(0, -50), Qt::AltModifier);
    const GradeWheel fine =
        ColorWheel::set(GradeWheel{45, 40, 12}, ColorWheel::puck(GradeWheel{45.4, 40.4, 12}, 84) + QPointF(0, -10), 84);
    EXPECT_EQ(held.value, fine);
    mouse(disc, QEvent::MouseButtonRelease, puck);

    // Within half a point of the centre the hue is kept.
    EXPECT_EQ(ColorWheel::set(GradeWheel{200, 50, 0}, {0.3, 0.2}, 84).hue, 200);
    EXPECT_EQ(ColorWheel::set(GradeWheel{200, 50, 0}, {0.3, 0.2}, 84).saturation, 1);

    // A double click centres the puck and keeps luminance.
    QTest::mouseDClick(disc, Qt::LeftButton, {}, QPoint(42, 42));
    EXPECT_EQ(held.value.hue, 0);
    EXPECT_EQ(held.value.saturation, 0);
    EXPECT_EQ(held.value.luminance, 12);

    // A corner of the square outside the disc does nothing.
    const int before = held.writes;
    mouse(disc, QEvent::MouseButtonPress, {1, 1});
    mouse(disc, QEvent::MouseButtonRelease, {1, 1});
    EXPECT_EQ(held.writes, before);
}

TEST(CurveEditor, InsertsMovesWithinLimitsAndRemoves) {
    using Points = CurveEditor::Points;
    const QSizeF size(200, 200);
    const Points identity{{0, 0}, {1, 1}};

    // Insertion refused at the ends, near another point's x, or at 16 points.
    struct Refused {
        const char* what;
        Points points;
        QPointF at;
    };
    Points sixteen;
    for (int i = 0; i < 16; ++i) sixteen << CurvePoint{i / 15.0, i / 15.0};
    for (const Refused& r : {Refused{"left end", identity, {1.5, 100}}, Refused{"right end", identity, {199, 100}},
                             Refused{"near a point", Points{{0, 0}, {0.5, 0.9}, {1, 1}}, {103, 100}},
                             Refused{"sixteen", sixteen, {107, 20}}}) {
        Points p = r.points;
        EXPECT_FALSE(CurveEditor::insert(p, r.at, size)) << r.what;
        EXPECT_EQ(p, r.points) << r.what;
    }

    Held<Points> held;
    held.value = identity;
    CurveEditor editor(held.binding(), qf::CurveChannel::master);
    editor.resize(200, 200);
    // Press on an empty spot: a new point follows the pointer.
    mouse(&editor, QEvent::MouseButtonPress, {100, 60});
    mouse(&editor, QEvent::MouseMove, {80, 40});
    ASSERT_EQ(held.value.size(), 3);
    EXPECT_EQ(held.value[1], (CurvePoint{0.4, 0.8}));
    // Dragged past its neighbour it stops 0.01 before it; above the top it stays at y = 1.
    mouse(&editor, QEvent::MouseMove, {250, -10});
    EXPECT_EQ(held.value[1], (CurvePoint{0.99, 1}));
    mouse(&editor, QEvent::MouseButtonRelease, {250, -10});
    EXPECT_EQ(held.value.size(), 3);

    // Dragging the first point right stops before the second.
    mouse(&editor, QEvent::MouseButtonPress, {0, 200});
    mouse(&editor, QEvent::MouseMove, {300, 200});
    EXPECT_EQ(held.value[0].x, 0.98);
    mouse(&editor, QEvent::MouseMove, {-50, 200});
    EXPECT_EQ(held.value[0].x, 0);
    mouse(&editor, QEvent::MouseButtonRelease, {-50, 200});

    // Released more than 24 points below the square: the middle point goes.
    mouse(&editor, QEvent::MouseButtonPress, {198, 0});
    mouse(&editor, QEvent::MouseMove, {150, 240});
    mouse(&editor, QEvent::MouseButtonRelease, {150, 240});
    EXPECT_EQ(held.value.size(), 2);

    // A double click on a middle point removes it; on an end point nothing.
    held.value = {{0, 0}, {0.5, 0.5}, {1, 1}};
    QTest::mouseDClick(&editor, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(held.value.size(), 2);
    QTest::mouseDClick(&editor, Qt::LeftButton, {}, QPoint(0, 200));
    EXPECT_EQ(held.value.size(), 2);

    // A list stored unsorted is sorted before it is hit-tested and moved.
    held.value = {{1, 1}, {0.5, 0.25}, {0, 0}};
    mouse(&editor, QEvent::MouseButtonPress, {100, 150});
    mouse(&editor, QEvent::MouseMove, {100, 100});
    mouse(&editor, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_EQ(held.value, (Points{{0, 0}, {0.5, 0.5}, {1, 1}}));
}

// On the dark theme the chosen segment must stand out: its plate is clearly
// lighter than the others' and its text brighter.
TEST(SegmentedPicker, TheChosenSegmentStandsOutOnTheDarkTheme) {
    qf::ui::theme::applyDarkAppearance(*qApp);
    int chosen = -1;
    SegmentedPicker picker({QStringLiteral("Mờ"), QStringLiteral("Màu"), QStringLiteral("Ảnh")},
                           [&](int i) { chosen = i; });
    picker.resize(240, 24);
    picker.setCurrent(1);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTest::mouseClick(picker.segment(2), Qt::LeftButton);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(picker.current(), 2);
    const QImage image = picker.grab().toImage();
    // The mean lightness of a segment's plate, sampled away from its text.
    auto plate = [&](int index) {
        const QRect r = picker.segment(index)->geometry();
        const qreal dpr = picker.devicePixelRatioF();
        double sum = 0;
        int n = 0;
        for (int x = r.left() + 2; x < r.left() + 6; ++x)
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y, ++n)
                sum += qGray(image.pixel(int(x * dpr), int(y * dpr)));
        return sum / std::max(n, 1);
    };
    EXPECT_GT(plate(2) - plate(0), 40) << plate(2) << " against " << plate(0);
    EXPECT_GT(plate(2) - plate(1), 40);
}

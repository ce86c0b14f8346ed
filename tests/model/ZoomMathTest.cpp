#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "model/editor/ZoomMath.h"

using namespace qf;

TEST(ZoomMathTest, FitLevelKeepsMarginsAndHalvesTheWidthForTwoPanes) {
    const QSizeF canvas(1600, 1000);
    EXPECT_DOUBLE_EQ(ZoomMath::fitLevel({6000, 4000}, canvas, false), (1000.0 - 56) / 4000);
    EXPECT_DOUBLE_EQ(ZoomMath::fitLevel({6000, 4000}, canvas, true), (800.0 - 32) / 6000);
    EXPECT_DOUBLE_EQ(ZoomMath::fitLevel({0, 4000}, canvas, false), 0.25);
}

TEST(ZoomMathTest, StepsMoveToTheNeighbouringStopAndOutToTheFittedView) {
    struct Case {
        double current;
        int direction;
        double fit;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {0.21, 1, 0.21, 0.25},          // first stop above the fit
        {0.25, 0, 0.21, std::nullopt},  // nothing below: fitted
        {1.0, -1, 0.5, 0.67},
        {0.67, 0, 0.5, std::nullopt},   // 0.5 is within the fit tolerance
        {8.0, 1, 0.2, 8.0},             // stays at the top
        {1.0, 1, 0.2, 1.5},             // a level on a stop moves past it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomMath::step(c.current, c.direction, c.fit), c.expected) << c.current << " dir " << c.direction;
}

TEST(ZoomMathTest, AnchoredZoomKeepsThePointAndPanningMovesByScreenPixels) {
    // Doubling the level around a point halves its distance to the centre.
    QPointF c = ZoomMath::anchoredCentre(1, {0.5, 0.5}, 2, {0.7, 0.1});
    EXPECT_DOUBLE_EQ(c.x(), 0.6);
    EXPECT_DOUBLE_EQ(c.y(), 0.3);

    QPointF p = ZoomMath::pannedCentre({0.5, 0.5}, {100, -50}, 2, {1000, 500});
    EXPECT_DOUBLE_EQ(p.x(), 0.45);
    EXPECT_DOUBLE_EQ(p.y(), 0.55);
    EXPECT_EQ(ZoomMath::pannedCentre({0.01, 0.99}, {1000, -1000}, 1, {1000, 500}), QPointF(0, 1));
}

TEST(ZoomMathTest, LabelsRoundHalfAwayFromZero) {
    EXPECT_EQ(ZoomMath::label(true, 0.67), QStringLiteral("67%"));
    EXPECT_EQ(ZoomMath::label(true, 0.33), QStringLiteral("33%"));
    EXPECT_EQ(ZoomMath::label(true, 1.5), QStringLiteral("150%"));
    EXPECT_EQ(ZoomMath::label(true, 0.125), QStringLiteral("13%"));
    EXPECT_EQ(ZoomMath::label(false, 2), QStringLiteral("Vừa khung"));
}

TEST(ZoomMathTest, WindowStaysInsideTheOutputAndReportsTheCentreItWasCutAround) {
    const imaging::Rect scaled{0, 0, 4000, 3000};
    // Centre pushed past the top-right corner: half a window inside it.
    ZoomMath::Window w = ZoomMath::window(scaled, {1, 0}, {1600, 1000});
    EXPECT_EQ(w.rect, (imaging::Rect{2400, 2000, 1600, 1000}));
    EXPECT_DOUBLE_EQ(w.centre.x(), 3200.0 / 4000);
    EXPECT_DOUBLE_EQ(w.centre.y(), 1 - 2500.0 / 3000);

    // A window wider than the image takes its whole width, centred.
    ZoomMath::Window wide = ZoomMath::window({10, 20, 800, 3000}, {0.1, 0.5}, {1600, 1000});
    EXPECT_EQ(wide.rect, (imaging::Rect{10, 1020, 800, 1000}));
    EXPECT_DOUBLE_EQ(wide.centre.x(), 0.5);

    // Fractional edges are rounded outward.
    ZoomMath::Window odd = ZoomMath::window(scaled, {0.5, 0.5}, {101, 101});
    EXPECT_EQ(odd.rect, (imaging::Rect{1949, 1449, 102, 102}));
}

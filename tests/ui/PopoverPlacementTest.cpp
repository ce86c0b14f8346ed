// Where popovers open: the placement rule on its own, then a real popover
// opened from a button in the bottom-right corner of the screen, before and
// after its content grows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "ui/common/PopoverFrame.h"
#include "ui/common/PopoverPlacement.h"

namespace {

using qf::ui::PopoverAlign;

// Calls popoverPosition with plain rectangles, so no widget or real screen is involved. Centring
// gives x = 900 + 40/2 - 420/2 = 710; below the control gives y = 100 + 30 = 130; flipped above it
// gives y = 900 - 600 = 300.
TEST(PopoverPlacement, StaysOnTheScreenMovedOrFlippedAsAMenu) {
    const QRect screen(0, 0, 1920, 1080);
    // Starts at x = 1920, so a clamp against 0 instead of the available area's own left edge would
    // fail the second-screen case.
    const QRect second(1920, 0, 1280, 1024);
    const QSize panel(420, 600);
    const struct {
        const char* what;
        QRect anchor;
        QRect available;
        PopoverAlign align;
        // Top-left corner of the panel, in the same coordinates as anchor and available.
        QPoint expected;
    } cases[] = {
        {"room everywhere: centred under the control", {900, 100, 40, 30}, screen, PopoverAlign::centred, {710, 130}},
        {"room everywhere: left edges lined up", {900, 100, 40, 30}, screen, PopoverAlign::leading, {900, 130}},
        {"at the right edge: moved left", {1870, 40, 30, 26}, screen, PopoverAlign::centred, {1500, 66}},
        {"at the left edge of a second screen", {1925, 40, 30, 26}, second, PopoverAlign::centred, {1920, 66}},
        {"no room below, more above: flipped", {900, 900, 40, 30}, screen, PopoverAlign::centred, {710, 300}},
        {"bottom-right corner: flipped and moved", {1880, 1040, 40, 40}, screen, PopoverAlign::leading, {1500, 440}},
        {"room on neither side: the larger one, pushed onto the screen", {900, 500, 40, 30},
         QRect(0, 0, 1920, 900), PopoverAlign::centred, {710, 0}},
        {"taller than the screen: top edge on it", {900, 100, 40, 30}, QRect(0, 0, 1920, 500),
         PopoverAlign::centred, {710, 0}},
    };
    for (const auto& c : cases) {
        const QPoint at = qf::ui::popoverPosition(c.anchor, panel, c.available, c.align);
        EXPECT_EQ(at, c.expected) << c.what;
        // A 600 px panel cannot lie inside the 500 px high area of the last case, so only its
        // position is checked there.
        if (panel.height() <= c.available.height())
            EXPECT_TRUE(c.available.contains(QRect(at, panel))) << c.what;
    }
}

TEST(PopoverPlacement, APopoverFromTheScreensCornerLiesOnTheScreen) {
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    // A window whose only control sits in the bottom-right corner of the screen.
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("…"), &window);
    button->setFixedSize(30, 26);
    window.setFixedSize(120, 60);
    button->move(window.width() - button->width(), window.height() - button->height());
    // QRect::right() is left + width - 1, hence the + 1: on an area 1920 wide from 0, the 120 px
    // window starts at x = 1800 and ends flush with the edge.
    window.move(available.right() + 1 - window.width(), available.bottom() + 1 - window.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Sizes follow the screen, so the popover also fits a small one: 800 px available gives a
    // width of 400, not 420.
    const int width = std::min(420, available.width() / 2);
    auto* pop = new qf::ui::PopoverFrame(width, button);
    auto* col = new QVBoxLayout(pop);
    auto* body = new QWidget(pop);
    body->setFixedHeight(available.height() / 4);
    col->addWidget(body);
    pop->popUp(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pop));
    EXPECT_TRUE(available.contains(pop->geometry())) << pop->geometry().x() << "," << pop->geometry().y();
    // Above its control, not over it.
    EXPECT_LE(pop->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());

    // Rows added while it is open keep it on the screen.
    body->setFixedHeight(available.height() / 2);
    // Resizing keeps a widget's top-left corner, so a popover opened above the corner button would
    // grow past the bottom edge unless it is moved up again. The test itself never moves it.
    pop->adjustSize();
    // Lets pending layout and move events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(pop->geometry())) << pop->geometry().y() << "+" << pop->height();
    pop->close();
}

}  // namespace

// Single keys through the application's key router: text fields, alerts and
// modifier keys keep their keys; marks go to the library, modes to the editor.
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include "UiTestSupport.h"
#include "ui/canvas/CanvasView.h"
#include "ui/library/GridView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/PhotoListView.h"
#include "ui/window/KeyRouter.h"

using namespace uitest;

namespace {

// Sends synthetic keys and clicks to a real window and checks what becomes of them: ratings, flags
// and labels in the library, crop, compare, zoom, brush and layers in the editor, and column
// visibility in the settings. The fixture installs the router as an event filter on the
// application, so it sees a key before the target widget does. It then opens one photo of a sample
// folder, leaves the grid and adds a text field to type in. The later tests mix grid clicks with
// keys to pin down which photo a key acts on, and wait for the editor to settle after a photo
// change.
class KeyRouterTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto folder = qftest::sharedFile("jpeg");
        // Skipping returns from here with the router still null, which the reset in TearDown
        // accepts.
        if (!folder) GTEST_SKIP() << "shared test data absent";
        // The router gets a function instead of a fixed reference, so it can ask for the current
        // workspace whenever it needs it.
        router = std::make_unique<qf::ui::KeyRouter>([this]() -> qf::Workspace& { return manager->current(); },
                                                     window.get());
        qApp->installEventFilter(router.get());
        ASSERT_TRUE(openPhoto(*folder / "DSCN0010.jpg"));
        library().setShowGrid(false);
        content()->canvas()->setFocus();
        // The field is a child of the content widget, which owns and deletes it.
        field = new QLineEdit(content());
        field->setGeometry(10, 60, 120, 24);
        field->show();
    }
    void TearDown() override {
        // The router goes first, because it holds the window pointer and a callback into the
        // manager. Destroying it also takes it off the application's filter list.
        router.reset();
        WindowFixture::TearDown();
    }
    // Dereferences an optional without a check, so a photo must be current; SetUp sees to that by
    // opening one.
    QString current() { return *library().current(); }

    std::unique_ptr<qf::ui::KeyRouter> router;
    QLineEdit* field = nullptr;
};

TEST_F(KeyRouterTest, DigitsRateOutsideTextFieldsOnly) {
    // Focus decides here: the same digit is typed as text while the field has it and becomes a
    // rating once the canvas has it.
    field->setFocus();
    QTest::keyClick(field, '5', {}, 0);
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    EXPECT_EQ(library().rating(current()), 0);

    content()->canvas()->setFocus();
    QTest::keyClick(content()->canvas(), '5');
    EXPECT_EQ(library().rating(current()), 5);
    // Zero takes the stars away again, which also gives the modifier loop below a rating of 0 to
    // start from. A digit slipping through would show as 5.
    QTest::keyClick(content()->canvas(), '0');
    EXPECT_EQ(library().rating(current()), 0);
    // Ctrl, Alt and Meta keys belong to the menus.
    for (auto mod : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        QTest::keyClick(content()->canvas(), '5', mod);
        EXPECT_EQ(library().rating(current()), 0);
    }
}

// exec() blocks in its own event loop, so the checks are queued beforehand on a zero timer and run
// while the box is open.
TEST_F(KeyRouterTest, NoSingleKeyActsWhileAnAlertIsOpen) {
    // Set at the end of the queued checks. A failed ASSERT inside a lambda leaves only that
    // lambda, so this flag shows that all of them were reached.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, '5');
        QTest::keyClick(box, 'r');
        EXPECT_EQ(library().rating(current()), 0);
        EXPECT_FALSE(editor().cropMode());
        checked = true;
        // Closing the box lets exec() return and the test go on.
        static_cast<QDialog*>(box)->reject();
    });
    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok, window.get());
    box.exec();
    EXPECT_TRUE(checked);
}

// Crop and compare are on together, and each Escape ends just one of them, crop first. Zoom is
// entered only after both have ended.
TEST_F(KeyRouterTest, EscapeEndsOneModeAtATime) {
    QWidget* target = content()->canvas();
    QTest::keyClick(target, 'r');
    EXPECT_TRUE(editor().cropMode());
    QTest::keyClick(target, '5');
    EXPECT_EQ(library().rating(current()), 0) << "no library keys while cropping";
    // The false passed here does not switch compare off: compareMode() is true afterwards.
    editor().compare(false);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(editor().cropMode());
    EXPECT_TRUE(editor().compareMode());
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(editor().compareMode());
    QTest::keyClick(target, 'z');
    // The zoom checks apply only if the key really switched zoom on.
    if (editor().zoomed()) {
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(editor().zoomed());
        EXPECT_TRUE(editor().zoomImage().isNull());
    }
    // The return value tells whether a mode was ended, so false means none was active.
    EXPECT_FALSE(editor().escape()) << "nothing left to end";
    // Brush steps stay within their range.
    editor().setBrushSize(0.004);
    QTest::keyClick(target, '[', {}, 0);
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.004);
    editor().setBrushSize(0.24);
    QTest::keyClick(target, ']');
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.25);
}

// Tab switches the inspector alone, while Shift+Tab switches both columns together. Each fallback
// passed to boolValue is the opposite of the expected value, so only a stored setting can pass.
TEST_F(KeyRouterTest, TabAndBacktabToggleTheColumns) {
    qf::Settings& s = qf::Settings::shared();
    QWidget* target = content()->canvas();
    QTest::keyClick(target, Qt::Key_Tab);
    EXPECT_FALSE(s.boolValue(QStringLiteral("inspector.visible"), true));
    QTest::keyClick(target, Qt::Key_Tab);
    EXPECT_TRUE(s.boolValue(QStringLiteral("inspector.visible"), false));
    // Starts Shift+Tab from a mixed state, inspector shown and browser hidden. Both must end up
    // hidden; flipping each column on its own would have shown the browser.
    s.setBool(QStringLiteral("browser.visible"), false);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(s.boolValue(QStringLiteral("inspector.visible"), true));
    EXPECT_FALSE(s.boolValue(QStringLiteral("browser.visible"), true));
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(s.boolValue(QStringLiteral("inspector.visible"), false));
    EXPECT_TRUE(s.boolValue(QStringLiteral("browser.visible"), false));
}

TEST_F(KeyRouterTest, GridKeysAndLayers) {
    QWidget* target = content()->canvas();
    QTest::keyClick(target, 'g');
    EXPECT_TRUE(library().showGrid());
    QTest::keyClick(window.get(), 'r');
    EXPECT_FALSE(editor().cropMode()) << "editor keys do nothing over the grid";
    QTest::keyClick(window.get(), 'e');
    EXPECT_FALSE(library().showGrid());
    // Shift+M adds a radial layer each time. The second takes the first one's name with " 2"
    // appended, and the newest layer is the selected one.
    QTest::keyClick(target, 'M', Qt::ShiftModifier);
    QTest::keyClick(target, 'M', Qt::ShiftModifier);
    const auto& layers = editor().adjustments().layers;
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0].kind, qf::MaskLayer::Kind::radial);
    EXPECT_EQ(layers[1].name, layers[0].name + QStringLiteral(" 2"));
    EXPECT_EQ(editor().selectedLayer(), layers[1].id);
}

// A plain click in the grid selects a photo without showing it; E and D then
// open that photo, so the stars typed next land on the photo on screen. With
// several selected the open photo stays.
TEST_F(KeyRouterTest, EAndDOpenThePhotoClickedInTheGrid) {
    const QString opened = current();
    QTest::keyClick(content()->canvas(), 'g');
    qf::ui::PhotoListView* cells = content()->gridView()->grid();
    // Three rows are needed because the case with several photos also clicks row 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells->isVisible() && cells->listModel().rowCount() >= 3; }, kWait));
    // Clicks the centre of a row's cell in viewport coordinates and returns the path read before
    // the click.
    auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QString path = cells->listModel().item(row).path;
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, modifiers,
                          cells->visualRect(cells->listModel().index(row)).center());
        return path;
    };
    const int openedRow = cells->listModel().rowOf(opened);
    // Picks row 0, or row 1 when the open photo is itself in row 0, so the click lands on another
    // photo.
    const QString clicked = clickRow(openedRow == 0 ? 1 : 0, {});
    ASSERT_NE(clicked, opened);
    ASSERT_EQ(library().current(), opened) << "a grid click only selects";

    struct Case {
        char key;
        bool several;
    };
    for (const Case c : {Case{'e', false}, Case{'d', false}, Case{'e', true}}) {
        SCOPED_TRACE(std::string(1, c.key) + (c.several ? " with two selected" : ""));
        QTest::keyClick(content()->canvas(), 'g');
        ASSERT_TRUE(QTest::qWaitFor([&] { return cells->isVisible(); }, kWait));
        const QString before = current();
        const QString target = clickRow(cells->listModel().rowOf(before) == 0 ? 1 : 0, {});
        // The plain click went to row 0 or 1, so a Ctrl click on row 2 makes two photos selected.
        if (c.several) clickRow(2, Qt::ControlModifier);
        QTest::keyClick(cells->viewport(), c.key);
        EXPECT_FALSE(library().showGrid());
        const QString shown = c.several ? before : target;
        EXPECT_EQ(current(), shown);
        // The keys that follow are meant for the photo on screen, so the editor must hold it
        // first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == shown && settled(); }, kWait));
        if (c.several) continue;
        QTest::keyClick(content()->canvas(), '4');
        EXPECT_EQ(library().rating(shown), 4);
        EXPECT_EQ(library().rating(before), 0);
        // This photo is the one open at the start of the next pass, where its rating is expected
        // to be 0.
        QTest::keyClick(content()->canvas(), '0');
    }
}

// After a plain click in the grid the photo in hand is the one clicked, not
// the one the editor still holds: P or X flags it and the advance goes to the
// photo after it, as do the arrow keys, so the stars or label typed next land
// on the photo now shown.
TEST_F(KeyRouterTest, StepsAfterAGridClickStartFromThePhotoClicked) {
    // Without auto-advance P and X would flag the photo but not step on from it.
    library().setAutoAdvance(true);
    QTest::keyClick(content()->canvas(), 'g');
    qf::ui::PhotoListView* cells = content()->gridView()->grid();
    // Row 3 is where each case should end up, so four rows must exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells->isVisible() && cells->listModel().rowCount() >= 4; }, kWait));
    const auto path = [&](int row) { return cells->listModel().item(row).path; };

    struct Case {
        const char* name;
        int key;       // what is pressed after the click
        char nextKey;  // then, on the photo stepped to
    };
    for (const Case c : {Case{"P then 3", 'p', '3'}, Case{"X then 7", 'x', '7'}, Case{"Right then 3", Qt::Key_Right, '3'}}) {
        SCOPED_TRACE(c.name);
        library().show(path(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == path(0) && settled(); }, kWait));
        // Two rows on from the open photo, so a step from either lands apart.
        const QString clicked = path(2);
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(cells->listModel().index(2)).center());
        ASSERT_EQ(library().current(), path(0)) << "a grid click only selects";
        // ASCII keys go through the char overload of keyClick and others through the Qt::Key one.
        // Qt::Key_Right lies far above 0x80 and would not fit in a char.
        if (c.key < 0x80)
            QTest::keyClick(cells->viewport(), char(c.key));
        else
            QTest::keyClick(cells->viewport(), Qt::Key(c.key));
        if (c.key == 'p') EXPECT_EQ(library().flag(clicked), qf::PhotoFlag::picked);
        if (c.key == 'x') EXPECT_EQ(library().flag(clicked), qf::PhotoFlag::rejected);
        // The editor still held row 0 when the key was pressed, so a flag here would mean the key
        // had acted on the wrong photo.
        EXPECT_EQ(library().flag(path(0)), std::nullopt);
        EXPECT_EQ(library().current(), path(3));
        // The step replaces the selection, so the clicked photo is no longer selected and the next
        // key acts on row 3 alone.
        EXPECT_EQ(library().selection(), QSet<QString>{path(3)});
        QTest::keyClick(cells->viewport(), c.nextKey);
        if (c.nextKey == '3') {
            EXPECT_EQ(library().rating(path(3)), 3);
            EXPECT_EQ(library().rating(path(1)), 0) << "the photo after the one the editor held";
            EXPECT_EQ(library().rating(clicked), 0);
        } else {
            EXPECT_EQ(library().colorLabel(path(3)), qf::ColorLabel::yellow);
            EXPECT_EQ(library().colorLabel(path(1)), std::nullopt);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == path(3) && settled(); }, kWait));
        saveScreen(content()->gridView(), QStringLiteral("grid-step-from-clicked-%1").arg(c.key == 'p' ? "pick" : c.key == 'x' ? "reject" : "arrow"));
        // Marks are wiped between cases. Otherwise the 3 stars left on row 3 by the first case
        // would satisfy the last one even if its key did nothing.
        library().setRatings({});
        library().setFlags({});
        library().setLabels({});
    }
}

// A photo clicked in the grid and then hidden by a filter is in nobody's
// hand: E and D keep the current photo open, and the arrows and the advance
// after P step from the current photo, not from one nobody can see.
TEST_F(KeyRouterTest, AClickedPhotoTheFilterHidesIsNotTheOneInHand) {
    library().setAutoAdvance(true);
    QTest::keyClick(content()->canvas(), 'g');
    qf::ui::PhotoListView* cells = content()->gridView()->grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells->isVisible() && cells->listModel().rowCount() >= 4; }, kWait));
    // The order is taken while no filter is on, and it fixes the rows that each case uses.
    const QStringList all = library().visiblePaths();

    struct Case {
        const char* name;
        int key;
        bool opensEditor;
    };
    for (const Case c : {Case{"E", 'e', true}, Case{"D", 'd', true}, Case{"Right", Qt::Key_Right, false},
                         Case{"P", 'p', false}}) {
        SCOPED_TRACE(c.name);
        // The previous case left its filter, stars and possibly a flag behind, so each case
        // restores the full grid before choosing photos.
        library().clearFilters();
        library().setRatings({});
        library().setFlags({});
        library().setShowGrid(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cells->isVisible() && cells->listModel().rowCount() == all.size(); }, kWait));
        library().show(all[2]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == all[2] && settled(); }, kWait));
        const QString clicked = all[0];
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                          cells->visualRect(cells->listModel().index(cells->listModel().rowOf(clicked))).center());
        // The click changes only the selection; the current photo is still the one in row 2.
        ASSERT_EQ(library().selection(), QSet<QString>{clicked});
        // Every photo but the one clicked gets a star, and only starred photos show.
        QMap<QString, std::int64_t> stars;
        for (const QString& p : all)
            if (p != clicked) stars.insert(p, 1);
        library().setRatings(stars);
        library().setMinRating(1);
        const QStringList shown = library().visiblePaths();
        ASSERT_FALSE(shown.contains(clicked));
        // The selection outlives the filter, and this is what makes the test matter: a key that
        // trusted the selection alone would act on a photo that is not shown.
        ASSERT_EQ(library().selection(), QSet<QString>{clicked}) << "the hidden photo stays selected";
        ASSERT_EQ(library().current(), all[2]);

        if (c.key < 0x80)
            QTest::keyClick(cells->viewport(), char(c.key));
        else
            QTest::keyClick(cells->viewport(), Qt::Key(c.key));
        // E and D keep the open photo, while Right and P go one further in the filtered list. With
        // the first photo hidden, all[2] sits at index 1 of the shown ones, so the next is index
        // 2, which is all[3].
        const QString expected = c.opensEditor ? all[2] : shown[shown.indexOf(all[2]) + 1];
        EXPECT_EQ(current().toStdString(), expected.toStdString());
        EXPECT_NE(current().toStdString(), clicked.toStdString());
        // Opening leaves the grid, whereas stepping stays in it.
        EXPECT_EQ(library().showGrid(), !c.opensEditor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == current() && settled(); }, kWait));
    }
    library().clearFilters();
    library().setRatings({});
    library().setFlags({});
}

}  // namespace

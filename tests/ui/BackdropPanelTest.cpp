// The cut-out section in the real window on a real photo: started from its
// buttons, every kind of background chosen, sliders typed and reset, the
// subject moved and put back, and the recipe checked after each step.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/controls/SegmentedPicker.h"
#include "engine/ondevice/Segmenter.h"
#include "ui/panels/BackdropPanel.h"
#include "ui/panels/ObjectChips.h"

using namespace uitest;
using qf::Backdrop;
using qf::ui::InspectorTab;

namespace {

// Drives the backdrop panel with simulated mouse clicks and typed values, then compares the
// editor's stored Backdrop, and what the panel displays, with what that input should produce. The
// window tests open a photo first and skip when the shared file is absent, then fetch the panel
// through shown() and read the recipe back through stored(). Steps inside a test build on each
// other: a value typed early is expected to survive later changes of kind, so their order matters.
// Object search finishes asynchronously, so that test waits on a signal, while the last test needs
// no window and checks the key text alone.
class BackdropPanelTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.preset", "panel.local", "panel.backdrop"};
    }
    // Brings up the AI tab's backdrop section before looking the panel up. The result is a pointer
    // that callers assert non-null before using it.
    qf::ui::BackdropPanel* shown() {
        showOnly(InspectorTab::ai, "backdrop");
        return panel<qf::ui::BackdropPanel>("backdrop");
    }
    // A missing recipe reads as a default Backdrop here, so this cannot tell "none" from
    // "defaults". Checks on presence go to the optional itself.
    Backdrop stored() { return editor().adjustments().backdrop.value_or(Backdrop()); }
};

TEST_F(BackdropPanelTest, StartKindsAndColoursWriteTheRecipe) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->startView()->isVisible());
    EXPECT_FALSE(p->editorView()->isVisible());
    ASSERT_TRUE(p->objectsButton()->isEnabled());

    QTest::mouseClick(p->objectsButton(), Qt::LeftButton);
    ASSERT_TRUE(editor().adjustments().backdrop.has_value());
    // Comparing the whole struct, not just the subject, shows that the start button wrote defaults
    // everywhere else.
    Backdrop fresh;
    fresh.subject = Backdrop::Subject::objects;
    EXPECT_EQ(*editor().adjustments().backdrop, fresh);
    ASSERT_TRUE(p->editorView()->isVisible());
    EXPECT_FALSE(p->startView()->isVisible());
    EXPECT_EQ(p->kindPicker()->current(), 0);
    EXPECT_TRUE(p->transparentNote()->isVisible());
    EXPECT_FALSE(p->sliders()[2]->isVisible());  // background brightness
    EXPECT_FALSE(p->sliders()[3]->isVisible());  // shadow
    EXPECT_EQ(p->subjectPicker()->currentText(), QString::fromUtf8("Mọi vật nổi bật"));

    // One colour: the swatches write their three components in one write.
    QTest::mouseClick(p->kindPicker()->segment(1), Qt::LeftButton);
    EXPECT_EQ(stored().kind, Backdrop::Kind::color);
    ASSERT_TRUE(p->colorWell()->isVisible());
    EXPECT_FALSE(p->transparentNote()->isVisible());
    EXPECT_TRUE(p->sliders()[2]->isVisible());
    ASSERT_EQ(p->swatches().size(), 5);
    // Created after the click on the kind, so the count covers the swatch alone. Three separate
    // writes for red, green and blue would give 3 here.
    QSignalSpy writes(&editor(), &qf::EditorModel::adjustmentsChanged);
    QTest::mouseClick(p->swatches()[3], Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_DOUBLE_EQ(stored().red, 0.16);
    EXPECT_DOUBLE_EQ(stored().green, 0.33);
    EXPECT_DOUBLE_EQ(stored().blue, 0.62);
    screen("backdrop", QStringLiteral("backdrop-colour"));

    // Brightness and shadow are typed in; the transparent kind hides them
    // but keeps their values.
    type(p->sliders()[2], QStringLiteral("-1.5"));
    type(p->sliders()[3], QStringLiteral("35"));
    EXPECT_DOUBLE_EQ(stored().backgroundExposure, -1.5);
    EXPECT_DOUBLE_EQ(stored().shadow, 35);

    // Blur and picture share one blur value; only the reset differs.
    QTest::mouseClick(p->kindPicker()->segment(2), Qt::LeftButton);
    // Rows 0 and 1 both edit `blur`: row 0 shows for the blur kind, row 1 for the picture kind.
    ASSERT_TRUE(p->sliders()[0]->isVisible());
    EXPECT_FALSE(p->sliders()[1]->isVisible());
    type(p->sliders()[0], QStringLiteral("70"));
    EXPECT_EQ(stored().blur, 70);
    QTest::mouseClick(p->kindPicker()->segment(3), Qt::LeftButton);
    ASSERT_TRUE(p->sliders()[1]->isVisible());
    // The 70 typed into row 0 must appear in row 1, which shows that the switch of kind neither
    // reset the value nor left this row stale.
    EXPECT_EQ(p->sliders()[1]->field()->shownText(), QStringLiteral("70"));
    EXPECT_EQ(p->pictureName()->text(), QString::fromUtf8("chưa chọn"));
    // A double click on a row's label resets it to that row's own default: 0 here for a picture,
    // 40 below for the blur kind.
    QTest::mouseDClick(p->sliders()[1]->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(stored().blur, 0);
    QTest::mouseClick(p->kindPicker()->segment(2), Qt::LeftButton);
    QTest::mouseDClick(p->sliders()[0]->labelWidget(), Qt::LeftButton);
    EXPECT_EQ(stored().blur, 40);

    // Going back to transparent changes the kind alone.
    QTest::mouseClick(p->kindPicker()->segment(0), Qt::LeftButton);
    // Taken after the switch to transparent, so it holds the colour, shadow 35 and blur 40 set
    // earlier. It is also the reference for the off-and-on check at the end.
    Backdrop expected = stored();
    EXPECT_EQ(expected.kind, Backdrop::Kind::transparent);
    EXPECT_DOUBLE_EQ(expected.red, 0.16);
    EXPECT_DOUBLE_EQ(expected.shadow, 35);
    EXPECT_FALSE(p->sliders()[3]->isVisible());

    // The switch changes only `on`.
    QTest::mouseClick(p->onSwitch(), Qt::LeftButton);
    EXPECT_FALSE(stored().on);
    QTest::mouseClick(p->onSwitch(), Qt::LeftButton);
    // Whole-struct equality after two clicks: switching off and on again must lose no setting.
    EXPECT_EQ(stored(), expected);
}

TEST_F(BackdropPanelTest, PicturePlacementAndRemoval) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(p->peopleButton(), Qt::LeftButton);
    ASSERT_EQ(stored().subject, Backdrop::Subject::people);
    EXPECT_EQ(p->subjectPicker()->currentText(), QString::fromUtf8("Chỉ người"));

    // A cancelled chooser changes nothing; a chosen picture is stored by its
    // absolute path and switches the kind.
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The name has a space and Vietnamese letters, so the path must come through storage and
    // display unchanged.
    const QString file = dir.filePath(QStringLiteral("bãi biển.png"));
    ASSERT_TRUE(picture.save(file));
    const Backdrop unchanged = stored();
    // The chooser is replaced by a function that returns a path, so the test needs no file dialog.
    // An empty string stands for cancelling.
    p->setPictureChooser([](QWidget*) { return QString(); });
    p->chooseBackground();
    EXPECT_EQ(stored(), unchanged);
    // The lambda holds `file` by reference, so the string must outlive every click that can call
    // the chooser.
    p->setPictureChooser([&](QWidget*) { return file; });
    QTest::mouseClick(p->kindPicker()->segment(3), Qt::LeftButton);
    QTest::mouseClick(p->pictureButton(), Qt::LeftButton);
    EXPECT_EQ(stored().imagePath.value_or(QString()), file);
    EXPECT_EQ(stored().kind, Backdrop::Kind::image);
    EXPECT_EQ(p->pictureName()->text(), QString::fromUtf8("bãi biển.png"));
    // A name longer than the row is shortened in the middle: both ends stay.
    const QString longName = dir.filePath(QString::fromUtf8("tiệc cưới ở bãi biển Nha Trang chiều thứ bảy, ảnh nền.png"));
    ASSERT_TRUE(picture.save(longName));
    p->setPictureChooser([&](QWidget*) { return longName; });
    QTest::mouseClick(p->pictureButton(), Qt::LeftButton);
    QApplication::processEvents();
    // From here to the end of the test this local hides the fixture's shown() method.
    const QString shown = p->pictureName()->shownText();
    // U+2026 is the single ellipsis character, so three typed dots would not pass.
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("tiệc")) && shown.endsWith(QStringLiteral(".png")) &&
                shown.contains(QChar(0x2026)))
        << shown.toStdString();
    // Measured in the label's own font, so the check holds whatever font or width the window has.
    EXPECT_LE(p->pictureName()->fontMetrics().horizontalAdvance(shown), p->pictureName()->contentsRect().width());
    p->setPictureChooser([&](QWidget*) { return file; });
    QTest::mouseClick(p->pictureButton(), Qt::LeftButton);

    // Placement: stored as fractions, reset in one write.
    EXPECT_FALSE(p->resetButton()->isEnabled());
    // Flipping alone counts as a placement change and is enough to enable the reset.
    QTest::mouseClick(p->flipBox(), Qt::LeftButton);
    EXPECT_TRUE(stored().flip);
    EXPECT_TRUE(p->resetButton()->isEnabled());
    // Rows 6, 7 and 8 are horizontal offset, vertical offset and scale. They are typed in percent
    // and stored divided by 100, so -60 becomes -0.6 and 30 becomes 0.3.
    type(p->sliders()[6], QStringLiteral("-60"));
    type(p->sliders()[8], QStringLiteral("30"));
    type(p->sliders()[7], QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(stored().offsetX, -0.6);
    EXPECT_DOUBLE_EQ(stored().offsetY, 0.12);
    EXPECT_DOUBLE_EQ(stored().scale, 0.3);
    // Edge and feather are stored as typed, without the division by 100 that placement uses.
    type(p->sliders()[4], QStringLiteral("-40"));
    type(p->sliders()[5], QStringLiteral("60"));
    EXPECT_EQ(stored().edge, -40);
    EXPECT_EQ(stored().feather, 60);
    screen("backdrop", QStringLiteral("backdrop-picture"));
    QSignalSpy writes(&editor(), &qf::EditorModel::adjustmentsChanged);
    QTest::mouseClick(p->resetButton(), Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(stored().offsetX, 0);
    EXPECT_EQ(stored().offsetY, 0);
    EXPECT_EQ(stored().scale, 1);
    EXPECT_FALSE(stored().flip);
    EXPECT_FALSE(p->resetButton()->isEnabled());
    // Edge is not part of placement, so the reset must leave the typed -40 alone.
    EXPECT_EQ(stored().edge, -40);

    // Removal forgets everything; a new start writes the defaults.
    QTest::mouseClick(p->removeButton(), Qt::LeftButton);
    // Asks the optional directly, because stored() would report defaults for a removed recipe as
    // well.
    EXPECT_FALSE(editor().adjustments().backdrop.has_value());
    ASSERT_TRUE(p->startView()->isVisible());
    QTest::mouseClick(p->objectsButton(), Qt::LeftButton);
    // Equality with a default Backdrop shows that the picture path, the edge and the people
    // subject from before the removal are all gone.
    EXPECT_EQ(*editor().adjustments().backdrop, Backdrop());
}

}  // namespace

TEST_F(BackdropPanelTest, ThingsFoundOnThePhotoAreKeptOrDroppedByClicks) {
    if (!open("faces/astronaut.png")) GTEST_SKIP() << "shared test data absent";
    auto* p = shown();
    ASSERT_NE(p, nullptr);
    // The spy has to exist before the click that starts the search, or an early result could be
    // missed.
    QSignalSpy found(p, &qf::ui::BackdropPanel::objectsFound);
    QTest::mouseClick(p->peopleButton(), Qt::LeftButton);
    // Waits for both the signal and the end of finding(), since the chips are read right after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.count() == 1 && !p->finding(); }, kWait));
    ASSERT_NE(p->chips(), nullptr) << "nothing found on the portrait";
    ASSERT_TRUE(p->chips()->isVisible());
    EXPECT_FALSE(p->nothingFound()->isVisible());
    EXPECT_FALSE(p->suggestionButton()->isVisible());
    ASSERT_GE(p->chips()->count(), 1);
    // The suggested state of the first thing is recorded, not assumed, so the test only requires
    // that a click reverses it.
    const bool kept = p->chips()->kept(0);

    // Keep/drop clicks change `toggled` alone and start no search.
    QTest::mouseClick(p->chips()->chip(0), Qt::LeftButton);
    // `toggled` lists the indexes that differ from the suggestion, not the things kept. One click
    // on chip 0 gives {0} whether it was kept or dropped before.
    EXPECT_EQ(stored().toggled, QList<std::int64_t>{0});
    EXPECT_NE(p->chips()->kept(0), kept);
    ASSERT_TRUE(p->suggestionButton()->isVisible());
    screen("backdrop", QStringLiteral("backdrop-objects"));
    QTest::mouseClick(p->suggestionButton(), Qt::LeftButton);
    EXPECT_TRUE(stored().toggled.isEmpty());
    EXPECT_FALSE(p->suggestionButton()->isVisible());
    // Lets queued events run first, so a search wrongly started by the clicks has a chance to show
    // up in the count.
    QApplication::processEvents();
    EXPECT_EQ(found.count(), 1);

    // Another subject is another search; the old chips stay meanwhile.
    p->subjectPicker()->setCurrentIndex(0);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand.
    emit p->subjectPicker()->activated(0);
    EXPECT_EQ(stored().subject, Backdrop::Subject::objects);
    EXPECT_FALSE(p->finding());
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.count() == 2; }, kWait));
    ASSERT_NE(p->chips(), nullptr);
    EXPECT_TRUE(p->chips()->kept(0));
}

TEST(BackdropPanelKey, SubjectSortedWholeListAndModel) {
    // Whether the model is installed depends on the machine, so the expected ending is worked out
    // at run time.
    const QString model = qf::Segmenter::isInstalled() ? QStringLiteral("true") : QStringLiteral("false");
    Backdrop b;
    EXPECT_EQ(qf::ui::BackdropPanel::key(b), QStringLiteral("objects|[]|") + model);
    b.subject = Backdrop::Subject::people;
    b.whole = {3, 1};
    // {3, 1} must come out as [1, 3], so the same selection made in another order gives the same
    // key.
    EXPECT_EQ(qf::ui::BackdropPanel::key(b), QStringLiteral("people|[1, 3]|") + model);
}

// The editor's portrait tools through the event loop: the one-click portrait
// on a face and on a photo without one, the garment picker and eyedropper,
// the region-fix brush, the people selection and face chips, the area
// overlay, and photo switches while a sample or an eye search runs.
#include "EditorTestSupport.h"

#include <cmath>

using namespace editortest;

namespace {

class EditorPortraitTest : public EditorFixture {
protected:
    // A second photo: the portrait on a wider grey canvas.
    QString otherPhoto(const std::filesystem::path& portrait) {
        const QImage face(qpath(portrait));
        QImage wide(face.width() * 2, face.height(), QImage::Format_RGB888);
        wide.fill(QColor(90, 90, 90));
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) wide.setPixelColor(x, y, face.pixelColor(x, y));
        const QString path = qpath(temp / "other.png");
        wide.save(path);
        return path;
    }
};

}  // namespace

TEST_F(EditorPortraitTest, OneClickPortraitWritesItsValuesOrSaysThereIsNoFace) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    Adjustments a;
    a.portrait.hairShine = 30;  // kept
    a.portrait.pores = 45;      // kept
    editor->setAdjustments(a);
    ASSERT_TRUE(settle());
    editor->autoPortrait();
    ASSERT_TRUE(settle());
    const Adjustments& r = editor->adjustments();
    EXPECT_GT(r.portrait.smooth, 0);
    const PortraitPreset expected = Portrait::automatic(0);  // the values only scale with the face
    EXPECT_GE(r.portrait.smooth, expected.portrait.smooth);
    EXPECT_EQ(r.portrait.hairShine, 30);
    EXPECT_EQ(r.portrait.pores, 45);
    EXPECT_EQ(r.retouch.blemishes, 50);
    EXPECT_EQ(r.retouch.underEyes, 40);
    EXPECT_EQ(r.retouch.teeth, 30);
    EXPECT_EQ(r.skinEven, 30);
    EXPECT_EQ(editor->undoStack().size(), 2);  // one step for the action

    QF_SHARED_FILE_OR_SKIP(street, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(street)));
    const Adjustments untouched = editor->adjustments();
    editor->autoPortrait();
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->message(), QString::fromUtf8("Không thấy khuôn mặt nào trong ảnh."));
    EXPECT_EQ(editor->adjustments(), untouched);
}

TEST_F(EditorPortraitTest, GarmentsAreAddedAndSampledByClicks) {
    ASSERT_TRUE(openAndShow(greyAndWarmPhoto()));
    // Without an armed tool the click goes nowhere.
    editor->canvasClick({0.75, 0.5});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->adjustments().portrait.clothes.isEmpty());

    editor->setPickingClothes(true);
    editor->canvasClick({0.75, 0.5});
    EXPECT_FALSE(editor->pickingClothes());
    ASSERT_EQ(editor->adjustments().portrait.clothes.size(), 1);
    ClothesRecolor g = editor->adjustments().portrait.clothes[0];
    EXPECT_EQ(g.point, (NPoint{0.75, 0.5}));
    EXPECT_EQ(g.color, (Recolor{210, 80, 0}));

    // The eyedropper samples the grey half once: hue 0, saturation −100.
    editor->setPickingClothesColor(g.id);
    EXPECT_TRUE(editor->portraitTap({0.25, 0.5}));
    EXPECT_TRUE(editor->pickingClothesColor().isNull());
    ASSERT_TRUE(settle());
    g = editor->adjustments().portrait.clothes[0];
    EXPECT_EQ(g.color.hue, 0);
    EXPECT_EQ(g.saturation, -100);
    ASSERT_TRUE(g.tone);
    EXPECT_NEAR(*g.tone, std::pow((128 / 255.0 + 0.055) / 1.055, 2.4), 0.01);
    EXPECT_EQ(g.color.amount, 80);
    EXPECT_FALSE(editor->portraitTap({0.25, 0.5}));  // disarmed
}

TEST_F(EditorPortraitTest, TakeTurnsASampleIntoGarmentSettings) {
    struct Row {
        std::array<float, 3> colour;
        double amount, hue, saturation, tone, amountAfter;
    };
    for (const Row& r : {Row{{0.5f, 0.5f, 0.5f}, 35, 0, -100, 0.5, 35}, Row{{1, 0, 0}, 0, 0, 25, 0.2126, 100},
                         Row{{0, 0, 0}, 0, 0, -100, 0, 100}, Row{{0.02f, 0.2f, 0.02f}, 10, 120, -40, 0.14874, 10}}) {
        ClothesRecolor g;
        g.color.amount = r.amount;
        g.color.lightness = 40;
        PortraitTools::take(r.colour, g);
        EXPECT_EQ(g.color.hue, r.hue);
        EXPECT_EQ(g.saturation, r.saturation);
        EXPECT_NEAR(g.tone.value_or(-1), r.tone, 1e-4);
        EXPECT_EQ(g.color.amount, r.amountAfter);
        EXPECT_EQ(g.color.lightness, 0);
    }
    // A sample that is not a number changes nothing (the recipe could not be written).
    ClothesRecolor g;
    const ClothesRecolor before = g;
    PortraitTools::take({NAN, 0.2f, 0.1f}, g);
    EXPECT_EQ(g, before);
}

TEST_F(EditorPortraitTest, BrushPeopleAndChips) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    editor->setHealMode(true);
    editor->setPickingClothes(true);
    editor->setPortraitBrush(PortraitBrushTarget::hair());
    EXPECT_FALSE(editor->healMode());
    EXPECT_FALSE(editor->pickingClothes());
    EXPECT_EQ(editor->portraitShow(), PortraitArea::hair);

    BrushStroke s;
    s.points = {{0.5, 0.1}, {0.55, 0.12}};
    s.radius = 0.03;
    editor->setBrushErase(true);
    editor->addPortraitStroke(s);
    ASSERT_EQ(editor->adjustments().portrait.hairBrush.size(), 1);
    EXPECT_TRUE(editor->adjustments().portrait.hairBrush[0].erase);
    EXPECT_FALSE(editor->commitPending());  // its own undo step at once
    editor->setPortraitBrush(std::nullopt);
    EXPECT_EQ(editor->portraitShow(), PortraitArea::hair);
    EXPECT_TRUE(editor->portraitStrokes(PortraitBrushTarget::clothes(QUuid::createUuid())).isEmpty());

    QList<FaceThumb> chips;
    double aspect = 0;
    bool loaded = false;
    editor->loadFaceThumbs([&](QList<FaceThumb> t, double a) { chips = t, aspect = a, loaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kWait));
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(aspect, 1.0);
    EXPECT_FALSE(chips[0].image.isNull());
    EXPECT_LE(std::max(chips[0].image.width(), chips[0].image.height()), 74);  // 72 and the whole pixels around

    editor->toggleFace(chips[0].face);
    ASSERT_EQ(editor->adjustments().portrait.only.size(), 1);
    editor->toggleFace(chips[0].face);
    EXPECT_TRUE(editor->adjustments().portrait.only.isEmpty());
    ASSERT_TRUE(settle());
}

TEST_F(EditorPortraitTest, HairOverlayShowsWithoutChangingTheRecipe) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    const Adjustments before = editor->adjustments();
    editor->setPortraitShow(PortraitArea::hair);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->portraitOverlay().isNull() && settled(); }, kWait));
    EXPECT_EQ(editor->adjustments(), before);
    const QImage overlay = editor->portraitOverlay().convertToFormat(QImage::Format_RGBA8888);
    int tinted = 0;
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) tinted += overlay.pixelColor(x, y).alpha() > 20;
    EXPECT_GT(tinted, 100);
    editor->setPortraitShow(std::nullopt);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->portraitOverlay().isNull());
}

TEST_F(EditorPortraitTest, APhotoSwitchDropsASampleAndAnEyeSearch) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    const QString other = otherPhoto(portrait);
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    editor->addClothes({0.5, 0.9});
    ASSERT_TRUE(settle());
    const QUuid id = editor->adjustments().portrait.clothes[0].id;
    const Adjustments first = editor->adjustments();

    // The eyedropper armed, the sample queued, then another photo opened
    // with the same garment pasted in.
    editor->setPickingClothesColor(id);
    editor->portraitTap({0.5, 0.5});
    editor->open(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->photoPath() == other && settled(); }, kWait));
    editor->setAdjustments(first);
    ASSERT_TRUE(settle());
    // The sample, whenever it arrives, belongs to the portrait only.
    EXPECT_EQ(editor->adjustments(), first);
    EXPECT_FALSE(editor->adjustments().portrait.clothes[0].tone);

    // An eye search started on the portrait (nobody is closed: a message, no search).
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    editor->findOpenEyes();
    editor->open(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->photoPath() == other && settled(); }, kWait));
    EXPECT_FALSE(editor->searchingEyes());
    EXPECT_FALSE(editor->adjustments().portrait.openEyesFrom);
}

// The same photo opened again while the eye search looks at it: the answer
// still belongs to it (nobody has closed eyes here, so it is the message).
TEST_F(EditorPortraitTest, AnEyeSearchLandsWhenTheSamePhotoWasOpenedAgain) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    const Adjustments before = editor->adjustments();
    editor->findOpenEyes();
    editor->open(qpath(portrait));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->message() == QString::fromUtf8("Không thấy ai nhắm mắt trong ảnh này."); }, kWait));
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->adjustments(), before);
}

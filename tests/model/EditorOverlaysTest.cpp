// What the preview render publishes besides the picture: overlays, the
// unedited view and the test hook run after opening.
#include <QFile>

#include "EditorTestSupport.h"

using namespace editortest;

using EditorOverlaysTest = EditorFixture;

TEST_F(EditorOverlaysTest, OverlaysFollowTheirSwitchesAndTheUneditedViewHasNone) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    ASSERT_TRUE(openAndShow(qpath(portrait)));
    Adjustments a;
    a.exposure = 3;  // clips the highlights
    a.layers = {MaskLayer::make(MaskLayer::Kind::radial)};
    editor->setAdjustments(a);
    editor->setSelectedLayer(a.layers[0].id);
    editor->setShowLayerMask(true);
    editor->setShowClipping(true);
    editor->setShowPersonMask(true);
    ASSERT_TRUE(settle());
    const QSize shown = editor->displayImage().size();
    EXPECT_EQ(editor->clipOverlay().size(), shown);
    EXPECT_EQ(editor->layerOverlay().size(), shown);
    EXPECT_EQ(editor->maskOverlay().size(), shown);
    ASSERT_TRUE(editor->histogram());
    EXPECT_TRUE(editor->histogram()->clippedHighlights);
    // The radial layer's area is tinted red in the middle, clear in a corner.
    const QColor middle = editor->layerOverlay().pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(middle.alpha(), 100);
    EXPECT_GT(middle.red(), 2 * middle.green());
    EXPECT_EQ(editor->layerOverlay().pixelColor(2, shown.height() - 3).alpha(), 0);

    // The unedited view: the neutral recipe, still with its clipping overlay.
    editor->setShowOriginal(true);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->layerOverlay().isNull());
    EXPECT_TRUE(editor->maskOverlay().isNull());
    EXPECT_FALSE(editor->clipOverlay().isNull());

    editor->setShowClipping(false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->clipOverlay().isNull());
}

TEST_F(EditorOverlaysTest, PicturesComeScaledForWhereTheCanvasDrawsThem) {
    const QString photo = greyAndWarmPhoto();
    ASSERT_TRUE(openAndShow(photo));
    EXPECT_TRUE(editor->prescaled(editor->displayImage()).isNull()) << "no fit told yet";

    const qf::DisplayFit fit{QSizeF(800, 600), 28, 2};
    editor->setDisplayFit(fit);
    editor->setShowClipping(true);
    Adjustments a;
    a.exposure = 3;  // clips the warm half
    editor->setAdjustments(a);
    ASSERT_TRUE(settle());
    const QImage shown = editor->displayImage();
    const QSize device = qf::fittedDevicePixels(fit, shown.size());
    const QImage picture = editor->prescaled(shown);
    ASSERT_EQ(picture.size(), device);
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    EXPECT_EQ(picture.format(), QImage::Format_RGB32) << "an opaque picture is painted as a plain copy";
    // The same pixels, only scaled: compare the middle of each half.
    for (double x : {0.25, 0.75}) {
        const QColor want = shown.pixelColor(int(x * shown.width()), shown.height() / 2);
        const QColor got = picture.pixelColor(int(x * device.width()), device.height() / 2);
        EXPECT_NEAR(got.red(), want.red(), 2);
        EXPECT_NEAR(got.green(), want.green(), 2);
        EXPECT_NEAR(got.blue(), want.blue(), 2);
    }
    // Overlays lie over the picture at its size and keep their translucency.
    const QImage clip = editor->prescaled(editor->clipOverlay());
    ASSERT_EQ(clip.size(), device);
    EXPECT_EQ(clip.format(), QImage::Format_ARGB32_Premultiplied);

    // The next photo's pictures replace the last one's copies.
    const QString next = qpath(temp / "next.png");
    ASSERT_TRUE(QFile::copy(photo, next));
    ASSERT_TRUE(openAndShow(next));
    EXPECT_TRUE(editor->prescaled(shown).isNull());
    EXPECT_EQ(editor->prescaled(editor->displayImage()).size(), device);
}

// A canvas that shows the picture at half the preview's size gets a picture
// rendered at that size (a drag renders a quarter of the pixels), framed by
// the crop, with the colours of the full-size render; a new fit alone
// renders it again.
TEST_F(EditorOverlaysTest, ASmallCanvasGetsAPictureRenderedAtItsOwnSize) {
    ASSERT_TRUE(openAndShow(greyAndWarmPhoto()));  // 400 × 300
    struct Case {
        std::optional<CropRect> crop;
        QSize device;
    };
    for (const Case& c : {Case{std::nullopt, {200, 150}}, Case{CropRect{0, 0, 0.5, 1}, {100, 150}}}) {
        Adjustments a;
        a.exposure = 0.5;
        a.crop = c.crop;
        editor->setDisplayFit({});
        editor->setAdjustments(a);
        ASSERT_TRUE(settle());
        const QImage full = editor->displayImage();

        editor->setDisplayFit({QSizeF(200 + 2 * 28, 150 + 2 * 28), 28, 1});  // renders again by itself
        ASSERT_TRUE(settle());
        const QImage shown = editor->displayImage();
        EXPECT_EQ(shown.size(), c.device);
        EXPECT_EQ(editor->prescaled(shown).size(), c.device);
        for (double x : {0.25, 0.75}) {
            const QColor want = full.pixelColor(int(x * full.width()), full.height() / 2);
            const QColor got = shown.pixelColor(int(x * shown.width()), shown.height() / 2);
            EXPECT_NEAR(got.red(), want.red(), 2) << x;
            EXPECT_NEAR(got.green(), want.green(), 2) << x;
            EXPECT_NEAR(got.blue(), want.blue(), 2) << x;
        }
    }
}

TEST_F(EditorOverlaysTest, HealStrokesTakeTheirSourceFromThePictureOnlyInTheFinalFraming) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    BrushStroke s;
    s.points = {{0.5, 0.5}, {0.52, 0.5}};
    s.radius = 0.02;
    s.source = NPoint{9, 9};  // nowhere on the photo

    editor->setCropMode(true);
    ASSERT_TRUE(settle());
    editor->addHeal(s);
    EXPECT_EQ(editor->adjustments().heals.last().source, s.source);

    editor->setCropMode(false);
    ASSERT_TRUE(settle());
    editor->addHeal(s);
    ASSERT_TRUE(settle());  // chosen on the render queue
    ASSERT_EQ(editor->adjustments().heals.size(), 2);
    EXPECT_NE(editor->adjustments().heals.last().source, s.source);

    // A photo opened before the source is chosen gets no stroke.
    QF_SHARED_FILE_OR_SKIP(other, "faces/astronaut.png");
    editor->addHeal(s);
    editor->open(qpath(other));
    ASSERT_TRUE(settle());
    ASSERT_EQ(editor->photoPath(), qpath(other));
    EXPECT_TRUE(editor->adjustments().heals.isEmpty());
}

TEST_F(EditorOverlaysTest, TheAutorunHookActsAfterEveryOpening) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    qputenv("QUILLFRAME_AUTORUN", "zoom:x,0.25,0.75");
    const bool opened = openAndShow(qpath(raw));
    qunsetenv("QUILLFRAME_AUTORUN");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(editor->zoomed());
    EXPECT_EQ(editor->zoomLevel(), 1.0);

    qputenv("QUILLFRAME_AUTORUN", "crop");
    editor->open(qpath(raw));
    const bool reopened = QTest::qWaitFor([&] { return editor->cropMode(); }, kWait);
    qunsetenv("QUILLFRAME_AUTORUN");
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(editor->zoomed());  // the new opening left the zoom view
    ASSERT_TRUE(settle());
    EXPECT_TRUE(editor->displayIsUncropped());
}

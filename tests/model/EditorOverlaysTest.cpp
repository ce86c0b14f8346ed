// What the preview render publishes besides the picture: overlays, the
// unedited view and the test hook run after opening.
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

// The full-resolution zoom view of the open photo.
#include "EditorTestSupport.h"

using namespace editortest;

using EditorZoomTest = EditorFixture;

TEST_F(EditorZoomTest, TheWindowIsCutFromTheFullSizeOutputAndFollowsEdits) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    ASSERT_TRUE(openAndShow(qpath(raw)));
    EXPECT_EQ(editor->zoomText(), QStringLiteral("Vừa khung"));
    editor->setZoomViewPixels({400, 300});

    editor->toggleZoom(QPointF(1.4, -0.2));  // clamped to the top-right corner
    EXPECT_TRUE(editor->zoomed());
    EXPECT_EQ(editor->zoomLevel(), 1.0);
    EXPECT_EQ(editor->zoomText(), QStringLiteral("100%"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(editor->fullOutputSize());
    const QSizeF full = *editor->fullOutputSize();
    EXPECT_GT(full.width(), 1500);
    ASSERT_FALSE(editor->zoomImage().isNull());
    EXPECT_EQ(editor->zoomImage().size(), QSize(400, 300));
    // Half a window inside the corner.
    EXPECT_NEAR(editor->zoomCenter().x(), 1 - 200 / full.width(), 1e-9);
    EXPECT_NEAR(editor->zoomCenter().y(), 150 / full.height(), 1e-9);

    // Panning moves by screen pixels; an edit renders the window again.
    const QImage window = editor->zoomImage();
    editor->panZoom({200, -100});
    EXPECT_NEAR(editor->zoomCenter().x(), 1 - 400 / full.width(), 1e-9);
    ASSERT_TRUE(settle());
    EXPECT_NE(editor->zoomImage().cacheKey(), window.cacheKey());
    const QImage panned = editor->zoomImage();
    editor->setAdjustments(withExposure(editor->adjustments(), 1));
    ASSERT_TRUE(settle());
    EXPECT_NE(editor->zoomImage().cacheKey(), panned.cacheKey());

    // Below 100 % the window shrinks with the photo; a step out past the
    // last stop above the fit level returns to the fitted view.
    editor->setZoom(0.5, QPointF(0.5, 0.5));
    EXPECT_FALSE(editor->zoomed());  // 0.5 is below this canvas's fit level
    editor->setCanvasPixels({400, 300});
    editor->setZoom(0.5, QPointF(0.5, 0.5));
    EXPECT_TRUE(editor->zoomed());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(editor->zoomImage().width(), 400, 1);  // a window on half pixels is rounded outward
    EXPECT_NEAR(editor->zoomImage().height(), 300, 1);
    editor->zoomStep(-1);
    EXPECT_DOUBLE_EQ(editor->zoomLevel(), 0.33);
    editor->zoomStep(-1);
    EXPECT_DOUBLE_EQ(editor->zoomLevel(), 0.25);
    editor->zoomStep(-1);  // no stop below 0.25
    EXPECT_FALSE(editor->zoomed());
    EXPECT_TRUE(editor->zoomImage().isNull());
    ASSERT_TRUE(settle());
}

TEST_F(EditorZoomTest, SideBySideCompareZoomsBothPanesAndSplitCompareDoesNotZoom) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    ASSERT_TRUE(openAndShow(qpath(raw)));
    editor->setZoomViewPixels({300, 200});
    editor->setAdjustments(withExposure(Adjustments(), 0.7));
    editor->compare(true);
    editor->setZoom(2.0, QPointF(0.3, 0.6));
    ASSERT_TRUE(editor->zoomed());
    ASSERT_TRUE(settle());
    ASSERT_FALSE(editor->zoomBeforeImage().isNull());
    EXPECT_EQ(editor->zoomBeforeImage().size(), editor->zoomImage().size());
    const auto edited = meanAround(editor->zoomImage(), {0.5, 0.5}, 20);
    const auto before = meanAround(editor->zoomBeforeImage(), {0.5, 0.5}, 20);
    EXPECT_GT(edited[1], before[1]);

    // Split compare leaves the zoom view and refuses to enter it.
    editor->compare(false);
    EXPECT_FALSE(editor->zoomed());
    EXPECT_TRUE(editor->zoomImage().isNull());
    editor->setZoom(3.0, std::nullopt);
    EXPECT_FALSE(editor->zoomed());

    // So does the crop tool; turning compare off drops the before window.
    editor->compare(false);
    editor->setCropMode(true);
    editor->setZoom(3.0, std::nullopt);
    EXPECT_FALSE(editor->zoomed());
    EXPECT_TRUE(editor->zoomBeforeImage().isNull());
    ASSERT_TRUE(settle());
}

TEST_F(EditorZoomTest, ASmallPhotoStaysFittedAndPanningBeforeARenderDoesNothing) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    editor->toggleZoom(std::nullopt);  // 640 × 480 fits at more than 100 %
    EXPECT_FALSE(editor->zoomed());
    const QPointF centre = editor->zoomCenter();
    editor->panZoom({50, 50});
    EXPECT_EQ(editor->zoomCenter(), centre);
    EXPECT_FALSE(editor->hasBackgroundWork());
}

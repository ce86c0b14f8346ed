// The editor's analysis on opening, the one-tap looks and their thumbnails.
#include <QSignalSpy>

#include "EditorTestSupport.h"
#include "model/agent/AgentAssistant.h"

using namespace editortest;

namespace {
using EditorAnalysisTest = EditorFixture;
}

TEST_F(EditorAnalysisTest, TheReportAndThumbnailsArriveForTheOpenPhoto) {
    const QString path = greyAndWarmPhoto();
    QSignalSpy analyzing(editor.get(), &EditorModel::isAnalyzingChanged);
    ASSERT_TRUE(openAndShow(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->reportAnalysis().has_value() && !editor->isAnalyzing(); }, kWait));
    EXPECT_GE(analyzing.count(), 2);
    ASSERT_TRUE(editor->report());
    EXPECT_EQ(editor->styleThumbs().size(), 9u);
    for (const auto& [style, bitmap] : editor->styleThumbs()) EXPECT_LE(std::max(bitmap.width, bitmap.height), 320);
}

TEST_F(EditorAnalysisTest, LooksKeepTheFramingAndClampTheStrength) {
    const QString path = greyAndWarmPhoto();
    editor->open(path);
    // Before the analysis a look changes nothing.
    editor->applyStyle(PhotoStyle::warm);
    EXPECT_EQ(editor->adjustments(), Adjustments::neutral());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->reportAnalysis().has_value(); }, kWait));

    Adjustments framed;
    framed.rotation = 5;
    framed.crop = CropRect{0.1, 0.1, 0.8, 0.8};
    framed.sharpening = 30;
    framed.layers = {MaskLayer::make(MaskLayer::Kind::radial)};
    framed.vignette = -20;
    editor->setAdjustments(framed);
    editor->applyStyle(PhotoStyle::film, 200);
    Adjustments r = editor->adjustments();
    EXPECT_EQ(r.style, PhotoStyle::film);
    EXPECT_DOUBLE_EQ(r.styleStrength, 150);
    EXPECT_DOUBLE_EQ(r.rotation, 5);
    EXPECT_TRUE(r.crop.has_value());
    EXPECT_DOUBLE_EQ(r.sharpening, 30);
    EXPECT_TRUE(sameList(r.layers, framed.layers));  // hand work, kept
    // No strength: the recipe's own, whichever look it has.
    editor->applyStyle(PhotoStyle::mono);
    EXPECT_DOUBLE_EQ(editor->adjustments().styleStrength, 150);
    editor->applyStyle(PhotoStyle::vivid, -10);
    EXPECT_DOUBLE_EQ(editor->adjustments().styleStrength, 0);
    EXPECT_EQ(editor->adjustments().style, PhotoStyle::vivid);
    ASSERT_TRUE(settle());
}

TEST_F(EditorAnalysisTest, TheHooksFollowAValidLookOnly) {
    qputenv("QUILLFRAME_STYLE", "pastel");
    qputenv("QUILLFRAME_CLIP", "");
    qputenv("QUILLFRAME_COMPARE", "");
    ASSERT_TRUE(openAndShow(greyAndWarmPhoto()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->adjustments().style == PhotoStyle::pastel; }, kWait));
    EXPECT_TRUE(editor->showClipping());
    EXPECT_TRUE(editor->compareMode());
    EXPECT_FALSE(editor->zoomed());
    ASSERT_TRUE(settle());
    editor.reset();
    editor = std::make_unique<EditorModel>(book);
    qputenv("QUILLFRAME_STYLE", "sepia");
    const QString other = qpath(temp / "other.png");
    QImage(80, 60, QImage::Format_RGB888).save(other);
    ASSERT_TRUE(openAndShow(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->reportAnalysis().has_value(); }, kWait));
    EXPECT_FALSE(editor->showClipping());
    EXPECT_FALSE(editor->compareMode());
    qunsetenv("QUILLFRAME_STYLE");
    qunsetenv("QUILLFRAME_CLIP");
    qunsetenv("QUILLFRAME_COMPARE");
    ASSERT_TRUE(settle());
}

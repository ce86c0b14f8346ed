// The editor session driven through the Qt event loop, on real photos.
#include <QFile>
#include <QSignalSpy>

#include <cmath>

#include "EditorTestSupport.h"
#include "recipe/RecipeLimits.h"

using namespace editortest;

using EditorModelTest = EditorFixture;

TEST_F(EditorModelTest, OpensWithTheStoredRecipeAndFreshHistory) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    const Adjustments stored = withExposure(Adjustments(), 0.5);
    book.save(stored, photo);

    QSignalSpy loading(editor.get(), &EditorModel::isLoadingChanged);
    ASSERT_TRUE(openAndShow(photo));
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(editor->isLoading());
    EXPECT_EQ(editor->adjustments(), stored);
    EXPECT_TRUE(editor->undoStack().isEmpty());
    EXPECT_FALSE(editor->canUndo());
    EXPECT_EQ(editor->displayImage().size(), QSize(640, 480));
    ASSERT_TRUE(editor->histogram());
    EXPECT_EQ(editor->histogram()->luma.size(), 256u);
    EXPECT_TRUE(saved.isEmpty());  // opening commits nothing
    EXPECT_EQ(editor->history().steps.size(), 1);
}

TEST_F(EditorModelTest, AFileThatCannotBeDecodedKeepsThePhotoOpenAndSaysSo) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    editor->setCropMode(true);
    const QString bogus = qpath(temp / "notes.jpg");
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    editor->open(bogus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isLoading(); }, kWait));
    EXPECT_EQ(editor->message(), QStringLiteral("Không mở được ảnh “notes.jpg”. Có thể định dạng này chưa được hỗ trợ."));
    EXPECT_EQ(editor->photoPath(), qpath(jpeg));
    EXPECT_TRUE(editor->cropMode());
}

TEST_F(EditorModelTest, QuickChangesCoalesceIntoTwoRendersAndOneCommitAfterThePause) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    const QString photo = qpath(raw);
    ASSERT_TRUE(openAndShow(photo));
    const int rendersBefore = editor->previewRenders();
    const QImage first = editor->displayImage();

    for (int i = 1; i <= 10; ++i) editor->setAdjustments(withExposure(editor->adjustments(), 0.1 * i));
    EXPECT_TRUE(editor->canUndo());   // a pending change can be undone
    EXPECT_TRUE(saved.isEmpty());     // not committed yet
    ASSERT_TRUE(settle());
    EXPECT_LE(editor->previewRenders() - rendersBefore, 2);
    EXPECT_FALSE(editor->displayImage().isNull());
    EXPECT_NE(editor->displayImage().cacheKey(), first.cacheKey());

    // One commit after the pause: one undo step, the book, the saved callback.
    EXPECT_EQ(editor->undoStack().size(), 1);
    ASSERT_TRUE(book.load(photo));
    EXPECT_DOUBLE_EQ(book.load(photo)->exposure, 1.0);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, photo);

    // Changing a value and back within the pause commits nothing.
    editor->setAdjustments(withExposure(editor->adjustments(), 2));
    editor->setAdjustments(withExposure(editor->adjustments(), 1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->undoStack().size(), 1);
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(EditorModelTest, UndoAndRedoAcrossCommitsWriteTheBook) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    ASSERT_TRUE(openAndShow(photo));

    editor->setAdjustments(withExposure(Adjustments(), 1));
    editor->flushCommit();
    editor->setAdjustments(withExposure(Adjustments(), 2));  // still pending: undo commits it first
    editor->undo();
    EXPECT_EQ(editor->adjustments(), withExposure(Adjustments(), 1));
    EXPECT_EQ(editor->redoStack(), QList<Adjustments>{withExposure(Adjustments(), 2)});
    EXPECT_EQ(book.load(photo), withExposure(Adjustments(), 1));

    editor->undo();
    EXPECT_EQ(editor->adjustments(), Adjustments());
    EXPECT_FALSE(book.load(photo));  // the neutral recipe removes the entry
    EXPECT_FALSE(editor->canUndo());
    EXPECT_EQ(saved.last().second, Adjustments());

    editor->redo();
    editor->redo();
    EXPECT_EQ(editor->adjustments(), withExposure(Adjustments(), 2));
    EXPECT_EQ(book.load(photo), withExposure(Adjustments(), 2));
    EXPECT_FALSE(editor->commitPending());  // restoring starts no commit

    // A new change makes redo impossible; reset is one undoable change.
    editor->undo();
    editor->resetAll();
    editor->flushCommit();
    EXPECT_TRUE(editor->redoStack().isEmpty());
    editor->undo();
    EXPECT_EQ(editor->adjustments(), withExposure(Adjustments(), 1));
    ASSERT_TRUE(settle());
}

TEST_F(EditorModelTest, AnEditMadeJustBeforeSwitchingPhotosStaysWithItsPhoto) {
    QF_SHARED_FILE_OR_SKIP(first, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(second, "jpeg/orientation/landscape_1.jpg");
    ASSERT_TRUE(openAndShow(qpath(first)));

    editor->setAdjustments(withExposure(Adjustments(), 0.7));
    editor->open(qpath(second));  // within the pause
    // The previous photo is still open while the next decodes, and may be edited.
    editor->setAdjustments(withExposure(editor->adjustments(), 0.9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->photoPath() == qpath(second); }, kWait));

    ASSERT_TRUE(book.load(qpath(first)));
    EXPECT_DOUBLE_EQ(book.load(qpath(first))->exposure, 0.9);
    EXPECT_FALSE(book.load(qpath(second)));
    EXPECT_EQ(editor->adjustments(), Adjustments());
    EXPECT_TRUE(editor->undoStack().isEmpty());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(book.load(qpath(second)));
}

TEST_F(EditorModelTest, ABatchResultInTheBookIsNotOverwrittenByAStaleRecipe) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    ASSERT_TRUE(openAndShow(photo));
    Adjustments batch;
    batch.style = PhotoStyle::vivid;
    batch.vibrance = 30;

    // A batch writes the open photo's entry; the library tells the editor.
    book.save(batch, photo);
    editor->reloadFromBook();
    EXPECT_EQ(editor->adjustments(), batch);
    EXPECT_TRUE(editor->canUndo());
    editor->undo();  // back to the recipe before the batch, as a step
    EXPECT_EQ(editor->adjustments(), Adjustments());
    editor->redo();

    // Without a word from the library: the next commit sees the book changed
    // and keeps the batch's recipe; the user's change stays one undo away.
    Adjustments later = batch;
    later.vibrance = 55;
    book.save(later, photo);
    editor->setAdjustments(withExposure(editor->adjustments(), 0.4));
    editor->flushCommit();
    EXPECT_EQ(book.load(photo), later);
    EXPECT_EQ(editor->adjustments(), later);
    editor->undo();
    EXPECT_EQ(editor->adjustments(), withExposure(batch, 0.4));
    ASSERT_TRUE(settle());
}

TEST_F(EditorModelTest, ResultsComputedForOnePhotoNeverLandOnAnother) {
    QF_SHARED_FILE_OR_SKIP(first, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(second, "jpeg/orientation/landscape_1.jpg");
    ASSERT_TRUE(openAndShow(qpath(first)));
    Adjustments firstRecipe;
    firstRecipe.temperature = 40;
    editor->setAdjustments(firstRecipe);
    editor->flushCommit();

    // The next photo's decode is queued before the measurements of this one,
    // so they come back after it is installed.
    editor->open(qpath(second));
    editor->pickWhite({0.5, 0.5});
    editor->autoWhiteBalance();
    editor->autoStraighten();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->photoPath() == qpath(second); }, kWait));
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->adjustments(), Adjustments());
    EXPECT_TRUE(editor->message().isEmpty());
    EXPECT_FALSE(book.load(qpath(second)));
    EXPECT_EQ(book.load(qpath(first)), firstRecipe);
}

TEST_F(EditorModelTest, WhitePickOnAGreyPatchOfAnRGBPhoto) {
    const QString photo = greyAndWarmPhoto();
    ASSERT_TRUE(openAndShow(photo));
    Adjustments tinted;
    tinted.temperature = 35;
    tinted.tint = -12;
    editor->setAdjustments(tinted);

    editor->setWhitePickerActive(true);
    editor->pickWhite({0.25, 0.5});
    EXPECT_FALSE(editor->whitePickerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->adjustments().temperature == 0; }, kWait));
    EXPECT_EQ(editor->adjustments().tint, 0);

    editor->pickWhite({0.75, 0.5});  // the warm patch: cooled, a whole number
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->adjustments().temperature != 0; }, kWait));
    EXPECT_LT(editor->adjustments().temperature, 0);
    EXPECT_EQ(editor->adjustments().temperature, std::round(editor->adjustments().temperature));
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->undoStack().size(), 1);  // both measurements and the slider move: one pause

    // Automatic white balance writes 80 % of the neutralising sliders.
    editor->autoWhiteBalance();
    ASSERT_TRUE(settle());
    EXPECT_LT(editor->adjustments().temperature, 0);
}

TEST_F(EditorModelTest, WhitePickOnAGreyPatchOfARawPhotoNeutralisesIt) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    ASSERT_TRUE(openAndShow(qpath(raw)));
    const QPointF patch(0.469, 0.80);  // a light grey patch of the chart's bottom row
    const auto before = meanAround(editor->displayImage(), patch, 6);
    ASSERT_GT(before[0] - before[2], 8);  // the chart is shot warm

    editor->pickWhite(patch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->adjustments().rawTemperature.has_value(); }, kWait));
    ASSERT_TRUE(settle());
    const double kelvin = *editor->adjustments().rawTemperature;
    EXPECT_EQ(std::fmod(kelvin, 50), 0);
    ASSERT_TRUE(editor->adjustments().rawTint.has_value());
    EXPECT_EQ(*editor->adjustments().rawTint, std::round(*editor->adjustments().rawTint));
    EXPECT_EQ(editor->adjustments().temperature, 0);  // sliders are for non-RAW photos

    const auto after = meanAround(editor->displayImage(), patch, 6);
    EXPECT_NEAR(after[0], after[1], 6);
    EXPECT_NEAR(after[2], after[1], 6);
    editor->undo();
    EXPECT_FALSE(editor->adjustments().rawTemperature);
    ASSERT_TRUE(settle());
}

// A recipe past the limits (here one heal spot a thousand photos wide, which
// would blur for ever) is shown as the photo itself with the reason, and kept
// as it is; once an edit brings it back within them, it renders again.
TEST_F(EditorModelTest, ARecipePastTheLimitsIsNotRenderedButKeptAndExplained) {
    const QString photo = greyAndWarmPhoto();
    Adjustments stored = withExposure(Adjustments(), 1);
    BrushStroke spot;
    spot.points = {NPoint{0.5, 0.5}};
    spot.radius = 1000;
    stored.heals = {spot};
    book.save(stored, photo);

    ASSERT_TRUE(openAndShow(photo));
    EXPECT_EQ(editor->adjustments(), stored);
    const std::optional<QString> why = RecipeLimits::excess(stored);
    ASSERT_TRUE(why);
    EXPECT_EQ(editor->message(), *why);
    const auto unedited = meanAround(editor->displayImage(), {0.25, 0.5}, 4);
    EXPECT_NEAR(unedited[0], 128, 3) << "the photo as it is";
    // The status line clears its text after a while or on a click: the
    // reason stays as long as the photo shows without its edits. A passing
    // message shows over it, and it comes back after.
    editor->setMessage(QString());
    EXPECT_EQ(editor->message(), *why);
    editor->setMessage(QStringLiteral("Đã lưu “x.jpg”."));
    editor->setMessage(QString());
    EXPECT_EQ(editor->message(), *why);

    editor->setAdjustments(withExposure(Adjustments(), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->message().isEmpty() && settled(); }, kWait));
    EXPECT_GT(meanAround(editor->displayImage(), {0.25, 0.5}, 4)[0], 150) << "the exposure shows";

    // Past the limits again (an undo takes the recipe as it was), then
    // another photo: the reason goes with its photo.
    ASSERT_TRUE(settle());
    editor->undo();
    EXPECT_EQ(editor->adjustments(), stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->message() == *why && settled(); }, kWait));
    QImage other(64, 48, QImage::Format_RGB888);
    other.fill(Qt::gray);
    ASSERT_TRUE(other.save(qpath(temp / "other.png")));
    ASSERT_TRUE(openAndShow(qpath(temp / "other.png")));
    EXPECT_TRUE(editor->message().isEmpty()) << editor->message().toStdString();
}

// An edit that would take a recipe within the limits past one is not made:
// the photo keeps every edit it has (a recipe past a limit would show as if
// unedited), and the status line says which limit.
TEST_F(EditorModelTest, AnEditPastALimitIsNotMadeAndSaysWhy) {
    ASSERT_TRUE(openAndShow(greyAndWarmPhoto()));
    const QString notMade = QString::fromUtf8("Thay đổi này không được thực hiện. ");
    const struct {
        const char* what;
        std::function<void(Adjustments&)> fill;  // up to the limit
        std::function<void(EditorModel&)> add;   // one more, as the editor adds it
        QString why;                             // the start of the sentence
    } cases[] = {
        {"layer",
         [](Adjustments& a) {
             for (qsizetype i = 0; i < RecipeLimits::maxLayers; ++i) a.layers.append(MaskLayer::make(MaskLayer::Kind::radial));
         },
         [](EditorModel& e) { e.addLayer(MaskLayer::Kind::bright); }, QString::fromUtf8("Bản chỉnh sửa có quá nhiều")},
        // Six garments are far within the budget on every photo:
        // they stop at their count line.
        {"garment",
         [](Adjustments& a) {
             for (qsizetype i = 0; i < RecipeLimits::maxGarments; ++i) a.portrait.clothes.push_back(ClothesRecolor());
         },
         [](EditorModel& e) { e.addClothes({0.5, 0.5}); }, QString::fromUtf8("Bản chỉnh sửa có quá nhiều")},
        {"AI region",
         [](Adjustments& a) {
             for (qsizetype i = 0; i < RecipeLimits::maxLayers; ++i) a.layers.append(MaskLayer::make(MaskLayer::Kind::linear));
         },
         [](EditorModel& e) { e.paintAIRegion(); }, QString::fromUtf8("Bản chỉnh sửa có quá nhiều")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Adjustments full = withExposure(Adjustments(), 1);
        c.fill(full);
        ASSERT_FALSE(RecipeLimits::excess(full));
        ASSERT_TRUE(editor->setAdjustments(full));
        ASSERT_TRUE(settle());
        editor->setMessage(QString());
        const auto shown = meanAround(editor->displayImage(), {0.25, 0.5}, 4);

        c.add(*editor);
        EXPECT_EQ(editor->adjustments(), full);
        EXPECT_TRUE(editor->selectedLayer().isNull());
        EXPECT_TRUE(editor->message().startsWith(notMade + c.why)) << editor->message().toStdString();
        ASSERT_TRUE(settle());
        EXPECT_EQ(meanAround(editor->displayImage(), {0.25, 0.5}, 4), shown) << "the photo as it was edited";
    }
}

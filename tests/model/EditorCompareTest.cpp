// Compare modes, snapshots and the history list of the open photo.
#include "EditorTestSupport.h"
#include "core/Settings.h"

using namespace editortest;

using EditorCompareTest = EditorFixture;

TEST_F(EditorCompareTest, CompareRendersTheBeforeSideOnlyWhenItsRecipeChanges) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    Adjustments edit = withExposure(Adjustments(), 1);
    edit.crop = CropRect{0, 0, 0.5, 0.5};
    edit.cropAspect = CropAspect::free;
    editor->setAdjustments(edit);

    editor->compare(false);  // split
    EXPECT_TRUE(editor->compareMode());
    EXPECT_FALSE(editor->compareSideBySide());
    EXPECT_EQ(editor->compareBeforeTitle(), QStringLiteral("TRƯỚC"));
    ASSERT_TRUE(settle());
    const QImage before = editor->originalImage();
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(before.size(), editor->displayImage().size());  // framed like the edit
    const auto edited = meanAround(editor->displayImage(), {0.5, 0.5}, 4);
    const auto untouched = meanAround(before, {0.5, 0.5}, 4);
    EXPECT_GT(edited[1], untouched[1] + 10);  // exposure only on the edited side

    // A tone change keeps the before side; a new framing renders it again.
    editor->setAdjustments(withExposure(edit, 0.5));
    ASSERT_TRUE(settle());
    EXPECT_EQ(editor->originalImage().cacheKey(), before.cacheKey());
    Adjustments turned = editor->adjustments();
    turned.quarterTurns = 1;
    editor->setAdjustments(turned);
    ASSERT_TRUE(settle());
    EXPECT_NE(editor->originalImage().cacheKey(), before.cacheKey());

    // Asking for the shown style turns compare off; the style is remembered.
    editor->compare(true);
    EXPECT_TRUE(editor->compareMode());
    EXPECT_TRUE(Settings::shared().boolValue(QStringLiteral("compare.sideBySide"), false));
    editor->compare(true);
    EXPECT_FALSE(editor->compareMode());
    EXPECT_TRUE(editor->compareSideBySide());
    ASSERT_TRUE(settle());
}

TEST_F(EditorCompareTest, SnapshotsLiveInTheBookAndCanBeComparedWith) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    ASSERT_TRUE(openAndShow(photo));

    editor->setAdjustments(withExposure(Adjustments(), 0.8));
    editor->addSnapshot(QString());  // commits the pending change first
    EXPECT_EQ(editor->undoStack().size(), 1);
    editor->addSnapshot(QStringLiteral("  Cưới "), Adjustments());
    ASSERT_EQ(book.snapshots(photo).size(), 2);
    EXPECT_EQ(book.snapshots(photo)[0].name, QStringLiteral("Bản 1"));
    EXPECT_EQ(book.snapshots(photo)[0].adjustments, withExposure(Adjustments(), 0.8));
    EXPECT_EQ(book.snapshots(photo)[1].name, QStringLiteral("Cưới"));
    EXPECT_EQ(editor->snapshotTick(), 2);

    const EditSnapshot wedding = book.snapshots(photo)[1];
    editor->compare(false);
    editor->compareWithSnapshot(wedding);
    EXPECT_TRUE(editor->compareMode());
    EXPECT_TRUE(editor->compareSideBySide());  // a snapshot is always side by side
    EXPECT_EQ(editor->beforeAdjustments(), Adjustments());
    EXPECT_EQ(editor->compareBeforeTitle(), QStringLiteral("BẢN: CƯỚI"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(editor->originalImage().isNull());

    editor->renameSnapshot(wedding, QStringLiteral("   "));  // blank: nothing
    EXPECT_EQ(editor->snapshotTick(), 2);
    editor->duplicateSnapshot(book.snapshots(photo)[0]);
    EXPECT_EQ(book.snapshots(photo)[1].name, QStringLiteral("Bản 1 (bản sao)"));
    editor->updateSnapshot(book.snapshots(photo)[0]);
    EXPECT_EQ(book.snapshots(photo)[0].adjustments, editor->adjustments());

    // Deleting the snapshot being compared ends the comparison.
    editor->deleteSnapshot(wedding);
    EXPECT_FALSE(editor->compareMode());
    EXPECT_FALSE(editor->compareSnapshot());
    EXPECT_EQ(book.snapshots(photo).size(), 2);
    editor->deleteSnapshot(book.snapshots(photo)[0]);
    editor->deleteSnapshot(book.snapshots(photo)[0]);
    EXPECT_TRUE(book.allSnapshots().isEmpty());  // the photo's entry is gone
    ASSERT_TRUE(settle());
}

TEST_F(EditorCompareTest, HistoryJumpsRestoreAnyStepAndKeepTheRestRedoable) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    ASSERT_TRUE(openAndShow(photo));
    for (int i = 1; i <= 3; ++i) {
        editor->setAdjustments(withExposure(Adjustments(), i));
        editor->flushCommit();
    }
    editor->undo();
    History h = editor->history();
    ASSERT_EQ(h.steps.size(), 4);
    EXPECT_EQ(h.current, 2);
    EXPECT_EQ(h.steps[0].label, QStringLiteral("Lúc mở ảnh"));

    editor->jumpHistory(0);
    EXPECT_EQ(editor->adjustments(), Adjustments());
    EXPECT_FALSE(book.load(photo));
    editor->redo();
    EXPECT_EQ(editor->adjustments(), withExposure(Adjustments(), 1));
    editor->jumpHistory(3);
    EXPECT_EQ(editor->adjustments(), withExposure(Adjustments(), 3));
    EXPECT_EQ(book.load(photo), withExposure(Adjustments(), 3));
    EXPECT_TRUE(editor->redoStack().isEmpty());
    ASSERT_TRUE(settle());
}

TEST_F(EditorCompareTest, OpeningAnotherPhotoTurnsTheToolsOff) {
    QF_SHARED_FILE_OR_SKIP(first, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(second, "jpeg/orientation/landscape_1.jpg");
    ASSERT_TRUE(openAndShow(qpath(first)));
    editor->compare(true);
    editor->setCropMode(true);
    editor->setWhitePickerActive(true);
    editor->setShowClipping(true);
    editor->setBrushSize(0.1);
    ASSERT_TRUE(settle());

    ASSERT_TRUE(openAndShow(qpath(second)));
    EXPECT_FALSE(editor->compareMode());
    EXPECT_FALSE(editor->cropMode());
    EXPECT_FALSE(editor->whitePickerActive());
    EXPECT_FALSE(editor->showClipping());
    EXPECT_TRUE(editor->originalImage().isNull());
    EXPECT_EQ(editor->brushSize(), 0.1);  // brush settings stay
    EXPECT_EQ(editor->displayImage().size(), QSize(600, 450));
}

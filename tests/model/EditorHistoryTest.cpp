#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "model/editor/EditorHistory.h"

using namespace qf;

namespace {

Adjustments exposure(double ev) {
    Adjustments a;
    a.exposure = ev;
    return a;
}

}  // namespace

TEST(EditorHistoryTest, CommitMakesTheRecipeBeforeItAnUndoStepAndEmptiesRedo) {
    EditorHistory h;
    h.reset(exposure(0));
    EXPECT_FALSE(h.commit(exposure(0)));  // nothing changed: no step
    EXPECT_TRUE(h.undoStack().isEmpty());

    EXPECT_TRUE(h.commit(exposure(1)));
    EXPECT_TRUE(h.commit(exposure(2)));
    EXPECT_EQ(h.undoStack(), (QList<Adjustments>{exposure(0), exposure(1)}));
    EXPECT_EQ(h.committed(), exposure(2));

    auto back = h.undo(exposure(2));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, exposure(1));
    EXPECT_EQ(h.redoStack(), QList<Adjustments>{exposure(2)});
    h.markCommitted(*back);

    EXPECT_TRUE(h.commit(exposure(5)));  // a new step ends redo
    EXPECT_TRUE(h.redoStack().isEmpty());
    EXPECT_FALSE(h.redo(exposure(5)));
}

TEST(EditorHistoryTest, UndoKeepsAtMost200StepsDroppingTheOldest) {
    EditorHistory h;
    h.reset(exposure(0));
    for (int i = 1; i <= 201; ++i) h.commit(exposure(i));
    ASSERT_EQ(h.undoStack().size(), 200);
    EXPECT_EQ(h.undoStack().first(), exposure(1));  // the opening recipe is gone
    EXPECT_EQ(h.undoStack().last(), exposure(200));

    // Moving between the stacks keeps their sum.
    Adjustments current = exposure(201);
    for (int i = 0; i < 3; ++i) current = *h.undo(current);
    for (int i = 0; i < 3; ++i) current = *h.redo(current);
    EXPECT_EQ(h.undoStack().size(), 200);
    EXPECT_EQ(current, exposure(201));
}

TEST(EditorHistoryTest, HistoryListsUndoCurrentAndRedoAndJumpsRebuildBothStacks) {
    EditorHistory h;
    h.reset(exposure(0));
    h.commit(exposure(1));
    h.commit(exposure(2));
    h.commit(exposure(3));
    Adjustments current = *h.undo(exposure(3));  // current is 2, redo holds 3

    History list = h.history(current);
    ASSERT_EQ(list.steps.size(), 4);
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(list.steps[0].label, QStringLiteral("Lúc mở ảnh"));
    EXPECT_EQ(list.steps[1].label, exposure(1).changes(exposure(0)));
    EXPECT_EQ(list.steps[3].adjustments, exposure(3));

    EXPECT_FALSE(h.jump(2, current));  // already current
    EXPECT_FALSE(h.jump(4, current));
    EXPECT_FALSE(h.jump(-1, current));

    auto first = h.jump(0, current);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, exposure(0));
    EXPECT_TRUE(h.undoStack().isEmpty());
    // Redo brings back step 1, then 2, then 3.
    EXPECT_EQ(h.redoStack(), (QList<Adjustments>{exposure(3), exposure(2), exposure(1)}));
}

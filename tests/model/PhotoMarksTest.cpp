/*
 * Checks the rules by which flags, colour labels and star ratings are given to photos, and which
 * photos a command reaches. The marks live in one value with a table per kind, keyed by path,
 * where a missing entry means unmarked. Target selection is tested apart from the marks, as free
 * functions that take the selection, the current photo and, for grid commands, the visible list.
 * Nothing here touches a disk or an event loop.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "model/library/PhotoMarks.h"

using namespace qf;

TEST(PhotoMarks, MarkTargetsAreTheSelectionElseTheCurrentPhoto) {
    const QSet<QString> three{"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"};
    // A selection wins outright: the current photo is not added to it.
    EXPECT_EQ(markTargets(three, QString("/f/z.jpg")), three);  // the current photo outside is not marked
    EXPECT_EQ(markTargets({}, QString("/f/z.jpg")), QSet<QString>{"/f/z.jpg"});
    EXPECT_TRUE(markTargets({}, std::nullopt).isEmpty());

    // Keys advance only for one marked photo, and only when the user wants it.
    EXPECT_TRUE(shouldAdvanceAfterMark(true, true, 1));
    EXPECT_FALSE(shouldAdvanceAfterMark(true, true, 3));
    EXPECT_FALSE(shouldAdvanceAfterMark(true, false, 1));
    EXPECT_FALSE(shouldAdvanceAfterMark(false, true, 1));  // the menu never advances
}

TEST(PhotoMarks, FlagsSetReplaceAndClear) {
    PhotoMarks marks;
    marks.setFlag({"/a", "/b"}, PhotoFlag::rejected);
    marks.setFlag({"/b"}, PhotoFlag::picked);
    EXPECT_EQ(marks.flag("/a"), PhotoFlag::rejected);
    EXPECT_EQ(marks.flag("/b"), PhotoFlag::picked);
    EXPECT_FALSE(marks.flag("/c"));
    const PhotoMarks before = marks;
    marks.setFlag({"/c"}, std::nullopt);  // U on an unflagged photo changes nothing
    // Comparing whole values shows that clearing /c left no empty entry behind.
    EXPECT_EQ(marks, before);
    marks.setFlag({"/a"}, std::nullopt);
    EXPECT_FALSE(marks.flags.contains("/a"));
}

TEST(PhotoMarks, ToggleLabelGivesAllThenTakesFromAll) {
    PhotoMarks marks;
    marks.labels = {{"/a", ColorLabel::red}, {"/b", ColorLabel::blue}};
    // Only /a is red, so the toggle gives red to both and overwrites the blue of /b. The next
    // toggle finds both red and removes the label from both.
    marks.toggleLabel({"/a", "/b"}, ColorLabel::red);
    EXPECT_EQ(marks.colorLabel("/a"), ColorLabel::red);
    EXPECT_EQ(marks.colorLabel("/b"), ColorLabel::red);
    marks.toggleLabel({"/a", "/b"}, ColorLabel::red);
    EXPECT_TRUE(marks.labels.isEmpty());
    marks.toggleLabel({}, ColorLabel::red);  // no targets: nothing to do
    EXPECT_TRUE(marks.labels.isEmpty());

    marks.labels = {{"/a", ColorLabel::green}, {"/b", ColorLabel::purple}};
    // Clearing ignores the colour, and /z, which has no label, is no error.
    marks.clearLabel({"/a", "/z"});
    EXPECT_EQ(marks.labels, (QHash<QString, ColorLabel>{{"/b", ColorLabel::purple}}));
}

TEST(PhotoMarks, RatingsAndForgetting) {
    PhotoMarks marks;
    marks.setRating({"/a", "/b"}, 3);
    EXPECT_EQ(marks.stars("/a"), 3);
    // Zero stars removes the entry instead of storing a 0, and stars() reads a missing entry as 0.
    marks.setRating({"/a"}, 0);
    EXPECT_FALSE(marks.ratings.contains("/a"));
    EXPECT_EQ(marks.stars("/a"), 0);
    marks.flags.insert("/b", PhotoFlag::rejected);
    marks.labels.insert("/b", ColorLabel::red);
    marks.labels.insert("/c", ColorLabel::red);
    marks.forget({"/b"});
    // /b is gone from all three tables while the label of /c stays.
    EXPECT_EQ(marks, (PhotoMarks{{}, {}, {{"/c", ColorLabel::red}}}));
}

TEST(PhotoMarks, CommandsFromTheGridActOnlyOnWhatTheUserSees) {
    const QList<LibraryItem> visible{{"/f/1.jpg"}, {"/f/2.jpg"}, {"/f/3.jpg"}};
    // Selected before a filter hid /f/9.jpg: it is left alone, and the count matches what is seen.
    EXPECT_EQ(visibleTargets({"/f/3.jpg", "/f/9.jpg", "/f/1.jpg"}, QString("/f/2.jpg"), visible),
              (QList<QString>{"/f/1.jpg", "/f/3.jpg"}));
    EXPECT_EQ(visibleTargets({}, QString("/f/2.jpg"), visible), QList<QString>{"/f/2.jpg"});
    // The selection holds only a hidden photo, so nothing of it remains and the current photo is
    // used, as with an empty selection.
    EXPECT_EQ(visibleTargets({"/f/9.jpg"}, QString("/f/2.jpg"), visible), QList<QString>{"/f/2.jpg"});
    EXPECT_TRUE(visibleTargets({"/f/9.jpg"}, std::nullopt, visible).isEmpty());
}

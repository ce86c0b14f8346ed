/*
 * Exercises the library's sort orders on short lists of file names. NameOrder sorts a list in
 * place and returns a rank per path; sortedItems then orders items by the chosen criterion and
 * uses those ranks to break ties. The fixture holds the marks, edited set, capture times and ranks
 * that are handed over as LibraryFacts, and a test fills them between calls. The list step has to
 * come before sorted, since it supplies both the items and their ranks.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "model/library/LibrarySorting.h"

using namespace qf;

namespace {

QStringList names(const QList<LibraryItem>& items) {
    QStringList out;
    for (const LibraryItem& item : items) out.append(item.fileName().toString());
    return out;
}

QList<LibraryItem> itemsNamed(const QStringList& names) {
    QList<LibraryItem> out;
    // Items live under /f/, so the marks, times and ranks in the tests must be keyed by that full
    // path. The RAW flag follows the upper-case .CR3 ending only.
    for (const QString& n : names) out.append({"/f/" + n, n.endsWith(".CR3")});
    return out;
}

struct SortFixture : ::testing::Test {
    PhotoMarks marks;
    QSet<QString> edited;
    CaptureTimes times;
    NameRanks ranks;
    QList<LibraryItem> folder;

    void list(const QStringList& files) {
        folder = itemsNamed(files);
        // sortAndRank reorders folder itself, so later sorts start from name order, not from the
        // order in which the files were given.
        ranks = NameOrder().sortAndRank(folder);
    }
    QStringList sorted(LibrarySort order, bool descending = false) {
        // The facts are gathered anew on each call, so a change to marks, edited or times shows in
        // the next sort without listing again.
        return names(sortedItems(folder, order, descending, LibraryFacts{marks, edited, times, ranks, {}}));
    }
};

}  // namespace

TEST(NameOrder, NaturalAndCaseInsensitive) {
    QList<LibraryItem> items = itemsNamed({"IMG_10.jpg", "img_2.JPG", "IMG_1.jpg", "b.jpg", "A.jpg", "IMG_1a.jpg"});
    const NameRanks ranks = NameOrder().sortAndRank(items);
    // Digit runs compare as numbers, which puts img_2 before IMG_10, and case is ignored, which
    // lets img_2 stand between two upper-case names.
    EXPECT_EQ(names(items), (QStringList{"A.jpg", "b.jpg", "IMG_1.jpg", "IMG_1a.jpg", "img_2.JPG", "IMG_10.jpg"}));
    EXPECT_EQ(ranks.value("/f/A.jpg"), 0);
    EXPECT_EQ(ranks.value("/f/IMG_10.jpg"), 5);

    // Names equal but for case share a place and keep their listing order.
    QList<LibraryItem> twins = itemsNamed({"x.jpg", "IMG_1.jpg", "img_1.jpg"});
    const NameRanks twinRanks = NameOrder().sortAndRank(twins);
    EXPECT_EQ(names(twins), (QStringList{"IMG_1.jpg", "img_1.jpg", "x.jpg"}));
    EXPECT_EQ(twinRanks.value("/f/IMG_1.jpg"), twinRanks.value("/f/img_1.jpg"));
    EXPECT_LT(twinRanks.value("/f/img_1.jpg"), twinRanks.value("/f/x.jpg"));
}

TEST_F(SortFixture, RatingMostStarsFirstWithNameTieBreakAndFullReverse) {
    list({"IMG_10.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_1.jpg"});
    marks.ratings = {{"/f/IMG_10.jpg", 2}, {"/f/IMG_2.jpg", 2}, {"/f/IMG_3.jpg", 5}};
    // IMG_3 leads with 5 stars, the two photos with 2 stars follow by name (2 before 10), and
    // IMG_1 without a rating counts as lowest.
    EXPECT_EQ(sorted(LibrarySort::rating), (QStringList{"IMG_3.jpg", "IMG_2.jpg", "IMG_10.jpg", "IMG_1.jpg"}));
    // Descending turns the whole result around, ties included, so IMG_10 now comes before IMG_2.
    EXPECT_EQ(sorted(LibrarySort::rating, true),
              (QStringList{"IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    EXPECT_EQ(sorted(LibrarySort::name), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_10.jpg"}));
    EXPECT_EQ(sorted(LibrarySort::name, true), (QStringList{"IMG_10.jpg", "IMG_3.jpg", "IMG_2.jpg", "IMG_1.jpg"}));
}

TEST_F(SortFixture, CaptureTimeWithoutADateLastAndFirstWhenDescending) {
    list({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    const QDateTime base = QDateTime::fromString("2024-06-01T10:00:00Z", Qt::ISODate);
    // b.jpg gets no time on purpose. c.jpg and d.jpg share one, so their names decide between
    // them.
    times = {{"/f/a.jpg", base.addSecs(30)}, {"/f/c.jpg", base}, {"/f/d.jpg", base}};
    EXPECT_EQ(sorted(LibrarySort::captureTime), (QStringList{"c.jpg", "d.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(sorted(LibrarySort::captureTime, true), (QStringList{"b.jpg", "a.jpg", "d.jpg", "c.jpg"}));
}

TEST_F(SortFixture, FlagLabelAndEditedOrders) {
    list({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"});
    marks.flags = {{"/f/1.jpg", PhotoFlag::rejected}, {"/f/3.jpg", PhotoFlag::picked},
                   {"/f/5.jpg", PhotoFlag::picked}};
    // Picked photos come first, those without a flag next and rejected ones last, with name order
    // inside each group.
    EXPECT_EQ(sorted(LibrarySort::flag),
              (QStringList{"3.jpg", "5.jpg", "2.jpg", "4.jpg", "6.jpg", "7.jpg", "1.jpg"}));

    marks.labels = {{"/f/1.jpg", ColorLabel::purple}, {"/f/2.jpg", ColorLabel::blue},
                    {"/f/3.jpg", ColorLabel::green},  {"/f/4.jpg", ColorLabel::yellow},
                    {"/f/5.jpg", ColorLabel::red},    {"/f/7.jpg", ColorLabel::red}};
    // Labels sort in the order red, yellow, green, blue, purple, and 6.jpg without a label goes to
    // the end.
    EXPECT_EQ(sorted(LibrarySort::label),
              (QStringList{"5.jpg", "7.jpg", "4.jpg", "3.jpg", "2.jpg", "1.jpg", "6.jpg"}));

    edited = {"/f/6.jpg", "/f/2.jpg"};
    // The flags and labels set above are still in place; they must not influence this order.
    EXPECT_EQ(sorted(LibrarySort::edited),
              (QStringList{"2.jpg", "6.jpg", "1.jpg", "3.jpg", "4.jpg", "5.jpg", "7.jpg"}));
}

TEST_F(SortFixture, StableForEqualNamesAndRanksPhotosTheListingDidNotSee) {
    list({"IMG_1.jpg", "img_1.jpg"});
    // Same name under the collation and same stars: the input order stays.
    QList<LibraryItem> reversed{folder[1], folder[0]};
    EXPECT_EQ(names(sortedItems(reversed, LibrarySort::rating, false, {marks, edited, times, ranks, {}})),
              (QStringList{"img_1.jpg", "IMG_1.jpg"}));

    const NameRanks none;
    const QList<LibraryItem> loose = itemsNamed({"IMG_10.jpg", "IMG_9.jpg"});
    // With no ranks to look up, the names themselves have to be compared. The input has 10 before
    // 9, so returning it unsorted would fail here.
    EXPECT_EQ(names(sortedItems(loose, LibrarySort::name, false, {marks, edited, times, none, {}})),
              (QStringList{"IMG_9.jpg", "IMG_10.jpg"}));
}

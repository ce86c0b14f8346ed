/*
 * Tests the two summaries shown for a group of photos: commonMeta merges their records and notes
 * which fields differ, and keywordCounts tallies keywords without regard to case. Both take either
 * a list of records or an EditBook. The last test goes through the book, where a photo without a
 * record counts as an empty one.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "model/EditBook.h"
#include "model/meta/MetaSummary.h"

using namespace qf;

TEST(MetaSummary, CommonMetaMarksFieldsThatDiffer) {
    EXPECT_EQ(commonMeta({}), CommonMeta{});

    PhotoMeta one;
    one.title = "Lễ cưới";
    one.keywords = {"cưới", "hoa"};
    const CommonMeta single = commonMeta({one});
    EXPECT_EQ(single.meta, one);
    EXPECT_TRUE(single.mixedTexts.empty());
    EXPECT_FALSE(single.keywordsMixed);

    PhotoMeta reordered = one;
    reordered.keywords = {"hoa", "cưới"};
    const CommonMeta order = commonMeta({one, reordered});
    EXPECT_TRUE(order.mixedTexts.empty());
    // Keyword lists compare in order, so the same two words swapped already count as mixed.
    EXPECT_TRUE(order.keywordsMixed);

    // A photo without a record and one with a title: only the title is mixed.
    PhotoMeta titled;
    titled.title = "Lễ cưới";
    const CommonMeta partial = commonMeta({PhotoMeta{}, titled});
    // meta carries the first photo's values even where a field is mixed, so it is empty here;
    // isMixed has to be asked before a value is taken as common.
    EXPECT_EQ(partial.meta, PhotoMeta{});
    EXPECT_EQ(partial.mixedTexts, std::vector<PhotoMeta::TextField>{&PhotoMeta::title});
    EXPECT_TRUE(partial.isMixed(&PhotoMeta::title));
    EXPECT_FALSE(partial.isMixed(&PhotoMeta::caption));
    EXPECT_FALSE(partial.keywordsMixed);

    // Canonically equal spellings are the same text.
    PhotoMeta composed, decomposed;
    composed.city = QStringLiteral("Đà Nẵng");
    decomposed.city = QStringLiteral("Đa\u0300 Na\u0306\u0303ng");
    EXPECT_TRUE(commonMeta({composed, decomposed}).mixedTexts.empty());
}

TEST(MetaSummary, KeywordCountsMostUsedFirstThenCollationOrder) {
    auto withKeywords = [](QStringList k) {
        PhotoMeta m;
        m.keywords = std::move(k);
        return m;
    };
    const QList<KeywordCount> counts =
        keywordCounts({withKeywords({"hoa", "Cưới"}), withKeywords({"cưới", "Bánh"}), withKeywords({"CƯỚI", "hoa"}),
                       withKeywords({"áo dài"}), PhotoMeta{}});
    // Three spellings of "cưới" add up to 3 under the first one met. "áo dài" and "Bánh" tie at 1,
    // and collation sorts á with a, ahead of B; comparing code points would put it last.
    EXPECT_EQ(counts, (QList<KeywordCount>{{"Cưới", 3}, {"hoa", 2}, {"áo dài", 1}, {"Bánh", 1}}));
}

TEST(MetaSummary, ReadsTheEditBook) {
    EditBook book;
    PhotoMeta titled;
    titled.title = "Lễ cưới";
    titled.keywords = {"hoa", "cưới"};
    book.setMeta(titled, "/f/a.jpg");
    PhotoMeta other = titled;
    other.keywords = {"Cưới"};
    book.setMeta(other, "/f/./b.jpg");  // the book keys by the standardized path
    const CommonMeta common = commonMeta(book, {"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"});
    // a.jpg comes first and its record is returned whole, although both its title and its keywords
    // are mixed.
    EXPECT_EQ(common.meta, titled);
    EXPECT_EQ(common.mixedTexts, std::vector<PhotoMeta::TextField>{&PhotoMeta::title});  // c.jpg has no record
    EXPECT_TRUE(common.keywordsMixed);
    // Counted over the book without a list of paths: "cưới" and "Cưới" make 2, shown in a.jpg's
    // spelling.
    EXPECT_EQ(keywordCounts(book), (QList<KeywordCount>{{"cưới", 2}, {"hoa", 1}}));
}

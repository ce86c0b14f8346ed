/*
 * Pins down the library's text search, which runs in three steps: fold reduces text to lower-case
 * letters without marks, tokens cuts folded text into search words, and matchesValues looks for
 * those words in a photo's values. The matching cases feed the result of tokens straight into
 * matchesValues, so they also cover the steps together.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "model/library/LibrarySearch.h"

using namespace qf;
namespace search = qf::LibrarySearch;

TEST(LibrarySearch, FoldsCaseMarksWidthAndDStroke) {
    EXPECT_EQ(search::fold(u"Đà Nẵng"), QStringLiteral("da nang"));
    // Đ has no canonical decomposition, so stripping combining marks alone would leave it as đ;
    // folding needs a rule of its own for it.
    EXPECT_EQ(search::fold(u"ĐỨC đức Dũng"), QStringLiteral("duc duc dung"));
    // A decomposed spelling folds like the composed one.
    EXPECT_EQ(search::fold(QStringLiteral("Đa\u0300 Na\u0306\u0303ng")), QStringLiteral("da nang"));
    EXPECT_EQ(search::fold(u"\uFF21\uFF22\uFF11"), QStringLiteral("ab1"));  // full-width letters and digits
    EXPECT_EQ(search::fold(u"DSC_0042.NEF"), QStringLiteral("dsc_0042.nef"));
    EXPECT_EQ(search::fold(u"Hoàng Thị Ngọc Ánh"), QStringLiteral("hoang thi ngoc anh"));
}

TEST(LibrarySearch, TokensSplitAtSpacesAndCommasOnly) {
    EXPECT_TRUE(search::tokens(u"").isEmpty());
    EXPECT_TRUE(search::tokens(u"  , ,,  ").isEmpty());
    EXPECT_EQ(search::tokens(u"a,b"), (QStringList{"a", "b"}));
    EXPECT_EQ(search::tokens(u"a, b"), (QStringList{"a", "b"}));
    EXPECT_EQ(search::tokens(u"  Đà   NẴNG,"), (QStringList{"da", "nang"}));
    EXPECT_EQ(search::tokens(u"a\tb\nc"), QStringList{"a\tb\nc"});  // tabs and line breaks stay inside
}

TEST(LibrarySearch, EveryTokenMustOccurWithinOneValue) {
    const QStringList values{"dsc_0042.nef", "Cô dâu", "", "Hoa cưới", "Đám cưới", "Nhà thờ Đức Bà"};
    struct Case {
        const char16_t* text;
        bool found;
    };
    // Empty text gives no tokens, so nothing is left to fail. "hoa,nef" passes with its tokens
    // found in different values, while "dam xoe" fails because only "dam" occurs.
    for (const Case& c : {Case{u"", true}, Case{u"DSC", true}, Case{u"hoa cuoi", true}, Case{u"duc", true},
                          Case{u"ĐỨC", true}, Case{u"co dau", true}, Case{u"hoa,nef", true},
                          Case{u"dam xoe", false}, Case{u"0042.nefcô", false}}) {
        EXPECT_EQ(search::matchesValues(values, search::tokens(c.text)), c.found)
            << QString::fromUtf16(c.text).toStdString();
    }
    // A token never matches across the boundary of two values.
    EXPECT_FALSE(search::matchesValues({"ab", "cd"}, {"bc"}));
    EXPECT_TRUE(search::matchesValues({"Hoàng"}, {"an"}));
}

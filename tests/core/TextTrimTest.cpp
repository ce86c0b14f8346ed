#include <gtest/gtest.h>

#include "core/TextTrim.h"

using qf::trimSpacesAndTabs;

TEST(TextTrim, SpacesTrimmedButLineBreaksKept) {
    EXPECT_EQ(trimSpacesAndTabs(QStringLiteral("\t a b \u00a0")), QStringLiteral("a b"));
    EXPECT_EQ(trimSpacesAndTabs(QStringLiteral("\na\n")), QStringLiteral("\na\n"));
}

// Text from outside is held to a number of characters, cut between two
// characters (never inside a Vietnamese letter's bytes or an emoji's pair)
// and ending in "…" when anything was cut; the bound counts the "…".
TEST(TextTrim, ShortenedTextsKeepWholeCharactersWithinTheBound) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7");  // one character, two UTF-16 units
    const struct {
        QString text;
        qsizetype max;
        QString shortened;
    } cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, QString::fromUtf8("ab…")},
        {QString::fromUtf8("Đà Nẵng"), 7, QString::fromUtf8("Đà Nẵng")},
        {QString::fromUtf8("Đà Nẵng"), 6, QString::fromUtf8("Đà Nẵ…")},
        {"a" + emoji + emoji, 3, "a" + emoji + emoji},
        {"a" + emoji + emoji + "b", 3, "a" + emoji + QString::fromUtf8("…")},
        {emoji + "bc", 2, emoji + QString::fromUtf8("…")},
        {"abc", 1, QString::fromUtf8("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.max));
        EXPECT_EQ(qf::shortenedText(c.text, c.max), c.shortened);
        EXPECT_EQ(qf::shortenedText(std::string_view(c.text.toStdString()), c.max), c.shortened);
    }
}

// A name a message quotes keeps both ends (its folder, its file) around "…"
// when it is longer than the bound, never half of a character; the bound
// counts the "…".
TEST(TextTrim, QuotedNamesKeepBothEndsWithinTheBound) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7");  // one character, two UTF-16 units
    const QString cut = QString::fromUtf8("…");
    const struct {
        QString name;
        qsizetype max;
        QString quoted;
    } cases[] = {
        {"", 5, ""},
        {"/a/b.jpg", 8, "/a/b.jpg"},
        {"/ab/c.jpg", 8, "/ab" + cut + ".jpg"},
        {emoji + emoji + emoji + emoji + emoji, 5, emoji + emoji + emoji + emoji + emoji},
        {emoji + emoji + "x" + emoji + emoji + emoji, 5, emoji + emoji + cut + emoji + emoji},
        {"/" + QString(1 << 20, u'ữ') + "/IMG_0001.jpg", 20, QString::fromUtf8("/ữữữữữữữữ…G_0001.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.left(40).toStdString() + " / " + std::to_string(c.max));
        EXPECT_EQ(qf::quotedName(c.name, c.max), c.quoted);
    }
}

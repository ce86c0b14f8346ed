#include <gtest/gtest.h>

#include "core/PrintableText.h"

using namespace qf;

// Controls and every bidirectional formatting character go; letters of
// right-to-left scripts, emoji and escaped file-name bytes stay.
TEST(PrintableText, ControlsAndBidiFormattingAreDropped) {
    const struct {
        QString in, oneLine, lines;
    } cases[] = {
        {u"a\rb\nc\u001bd\u0085e\u007f"_qs, u"abcde"_qs, u"ab\ncde"_qs},
        {u"IMG_\u202Egpj.exe"_qs, u"IMG_gpj.exe"_qs, u"IMG_gpj.exe"_qs},
        {u"\u061C1\u200E2\u200F3\u202A4\u202B5\u202C6\u202D7\u20668\u20679\u2068!\u2069"_qs, u"123456789!"_qs,
         u"123456789!"_qs},
        {u"a\0b"_qs, u"ab"_qs, u"ab"_qs},
        // The line and paragraph separators break lines as "\n" does.
        {u"a\u2028b\u2029c\nd"_qs, u"abcd"_qs, u"abc\nd"_qs},
        {u"\u2029IMG_1.jpg\u2028"_qs, u"IMG_1.jpg"_qs, u"IMG_1.jpg"_qs},
        {u"Tiệc \u05E9\u05DC\u05D5\u05DD \U0001F600"_qs, u"Tiệc \u05E9\u05DC\u05D5\u05DD \U0001F600"_qs,
         u"Tiệc \u05E9\u05DC\u05D5\u05DD \U0001F600"_qs},
        {u"x"_qs + QChar(char16_t(0xDCE9)), u"x"_qs + QChar(char16_t(0xDCE9)),
         u"x"_qs + QChar(char16_t(0xDCE9))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableText(c.in), c.oneLine) << c.in.toStdString();
        EXPECT_EQ(printableLines(c.in), c.lines) << c.in.toStdString();
    }
    // The limit counts characters, a pair of surrogates being one.
    EXPECT_EQ(printableText(u"\u202E\U0001F600\U0001F600b"_qs, 2), u"\U0001F600\U0001F600"_qs);
    for (char32_t c : {U'\u2028', U'\u200B', U'\u00AD', U'a', U'\u00A0'}) EXPECT_FALSE(isControlOrBidi(c)) << std::uint32_t(c);
}

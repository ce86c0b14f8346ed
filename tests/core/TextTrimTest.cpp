#include <gtest/gtest.h>

#include "core/TextTrim.h"

using qf::trimSpacesAndTabs;

TEST(TextTrim, SpacesTrimmedButLineBreaksKept) {
    EXPECT_EQ(trimSpacesAndTabs(QStringLiteral("\t a b \u00a0")), QStringLiteral("a b"));
    EXPECT_EQ(trimSpacesAndTabs(QStringLiteral("\na\n")), QStringLiteral("\na\n"));
}

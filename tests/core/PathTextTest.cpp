#include <gtest/gtest.h>

#include "core/PathText.h"

using namespace qf;

TEST(PathText, EveryByteSurvivesTheRoundTrip) {
    const std::string names[] = {
        "/card/DCIM/IMG_0001.JPG",
        "/card/Caf\xc3\xa9.jpg",           // UTF-8
        "/card/Caf\xe9.jpg",               // Latin-1, not UTF-8
        "/card/\xff\xfe\x80.jpg",          // bytes no encoding would give
        "/card/\xc0\xaf.jpg",              // an overlong "/" stays two bytes
        "/card/\xed\xa0\x80.jpg",          // an encoded surrogate is not UTF-8
        "/card/\xf0\x9f\x93\xb7 cam.jpg",  // outside the BMP
        "/card/cut\xe2\x82",               // a sequence cut short
    };
    for (const std::string& name : names) EXPECT_EQ(pathOf(pathText(name)).native(), name);
    EXPECT_EQ(pathText("/card/Caf\xc3\xa9.jpg"), QString::fromUtf8("/card/Café.jpg"));
    EXPECT_EQ(pathOf(QString::fromUtf8("/a/Café.jpg")).native(), "/a/Caf\xc3\xa9.jpg");
}

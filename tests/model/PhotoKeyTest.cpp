// A photo's key in the edit book: its standardized absolute path.
#include <gtest/gtest.h>

#include <QDir>

#include "model/PhotoKey.h"

TEST(PhotoKey, StandardPathsAreTheirOwnKeyAndOthersAreCleaned) {
    // Each pair is a path and its key. Dot segments, doubled slashes and a trailing slash go, but
    // the root keeps its slash and has no parent. Spaces and accents stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/photos/a.jpg", "/photos/a.jpg"},
        {"/photos//a.jpg", "/photos/a.jpg"},
        {"/photos/./a.jpg", "/photos/a.jpg"},
        {"/photos/x/../a.jpg", "/photos/a.jpg"},
        {"/photos/x/..", "/photos"},
        {"/photos/.", "/photos"},
        {"/photos/", "/photos"},
        {"/..", "/"},
        {"/", "/"},
        {"/ảnh/Đức .jpg", "/ảnh/Đức .jpg"},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(qf::photoKey(QString::fromUtf8(path)), QString::fromUtf8(key)) << path;
    // A relative path is resolved against the current working directory.
    EXPECT_EQ(qf::photoKey(QStringLiteral("a.jpg")), QDir::currentPath() + QStringLiteral("/a.jpg"));
}

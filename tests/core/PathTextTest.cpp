#include <gtest/gtest.h>

#include "core/PathText.h"
#include "support/TestData.h"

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

// A stored "bytes:" value decodes only when it is exactly the hex of a path:
// anything else would be taken as text, a path relative to wherever the
// program was started.
TEST(PathText, HexDecodesOnlyWhatIsExactlyAPath) {
    struct Case {
        const char* name;
        std::string hex;
        std::optional<std::string> path;
    } cases[] = {
        {"a path", "2f612f62e9", std::string("/a/b\xe9")},
        {"upper case", "2F61", std::string("/a")},
        {"empty", "", std::nullopt},
        {"odd length", "2f6", std::nullopt},
        {"spaces", "2f 61 ", std::nullopt},
        {"not hex", "zz", std::nullopt},
        {"a zero byte", "2f0061", std::nullopt},
        {"as long as any path", std::string(2 * 4096, 'a'), std::string(4096, '\xaa')},
        {"longer than any path", std::string(2 * 4096 + 2, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> path = pathFromHex(c.hex);
        ASSERT_EQ(path.has_value(), c.path.has_value()) << c.name;
        if (path) EXPECT_EQ(pathOf(*path).native(), *c.path) << c.name;
    }
}

TEST(PathText, AbsolutePathsAreMadeAgainstTheWorkingFolderOfTheMoment) {
    qftest::TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "w\xe9rk");
    std::filesystem::current_path(dir / "w\xe9rk");
    const QString here = pathText(dir / "w\xe9rk");
    const struct {
        QString given, absolute;
    } cases[] = {
        {"proj/wedding.qfproj", here + "/proj/wedding.qfproj"},
        {"./photos1/", here + "/photos1"},
        {"a/../b/./c", here + "/b/c"},
        {"..", pathText(dir.path())},
        {pathText("caf\xe9.jpg"), here + pathText("/caf\xe9.jpg")},
        {"/x//y/./z/..", "/x/y"},
        {"/already/standard.jpg", "/already/standard.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(absolutePathText(c.given), c.absolute) << c.given.toStdString();
    std::filesystem::current_path(before);
}

// A ".." after a link leads up from where the link leads, as the shell and
// the system take it, never back to the folder the link sits in.
TEST(PathText, DotDotAfterALinkGoesUpFromItsTarget) {
    namespace fs = std::filesystem;
    qftest::TempDir dir;
    const fs::path before = fs::current_path();
    for (const char* folder : {"real/sub/inner", "real/proj", "B/proj", "r\xe9" "al/sub"})
        fs::create_directories(dir / folder);
    fs::create_directory_symlink(dir / "real/sub", dir / "B/link");
    fs::create_directory_symlink("../r\xe9" "al/sub", dir / "B/latin");
    fs::create_symlink(dir / "real/proj", dir / "B/file");  // a link, but to a folder named like a file
    fs::current_path(dir / "B");
    const QString here = pathText(fs::current_path());
    const QString real = pathText(fs::canonical(dir / "real"));
    const struct {
        QString given, absolute;
    } cases[] = {
        {"link/../proj/x.qfproj", real + "/proj/x.qfproj"},
        {here + "/link/../proj/x.qfproj", real + "/proj/x.qfproj"},
        {"link/inner/../x.jpg", here + "/link/x.jpg"},  // no link crossed: kept as written
        {"link/../../B/proj", pathText(fs::canonical(dir / "B/proj"))},
        {"latin/..", pathText(fs::canonical(dir / "r\xe9" "al"))},
        {"file/../x", real + "/x"},
        {"missing/../proj", here + "/proj"},  // no such folder: taken as written
        {"proj/../proj", here + "/proj"},
    };
    for (const auto& c : cases) EXPECT_EQ(absolutePathText(c.given), c.absolute) << c.given.toStdString();
    fs::current_path(before);
}

// A name longer than the 255 bytes the system stores is cut between whole
// letters (a Vietnamese letter takes two or three bytes, a letter written
// with a combining mark keeps it), its extension kept; escaped bytes count
// one each. A name that fits stays as it is.
TEST(PathText, NamesAreFittedBetweenLettersWithTheirExtension) {
    const QString a247 = QString(247, u'a');
    const QString e = QString(QChar(0x1EC7));                            // "ệ": 3 bytes
    const QString eMarked = QStringLiteral("e") + QChar(0x0323) + QChar(0x0302);  // the same letter, 5 bytes
    const struct {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"fits", QStringLiteral("Cưới.qfproj"), QStringLiteral("Cưới.qfproj")},
        {"exactly the most", QString(248, u'a') + QStringLiteral(".qfproj"), QString(248, u'a') + QStringLiteral(".qfproj")},
        {"a letter over the limit", a247 + e + QStringLiteral(".qfproj"), a247 + QStringLiteral(".qfproj")},
        {"a letter with marks over it", a247 + eMarked + QStringLiteral(".jpg"), a247 + QStringLiteral(".jpg")},
        {"a letter up to it", a247 + e + e + QStringLiteral(".jpg"), a247 + e + QStringLiteral(".jpg")},
        {"no extension", QString(300, u'b'), QString(255, u'b')},
        {"a leading dot is no extension", QStringLiteral(".") + QString(300, u'b'), QStringLiteral(".") + QString(254, u'b')},
        {"escaped bytes", QString(260, QChar(0xDCE9)) + QStringLiteral(".txt"), QString(251, QChar(0xDCE9)) + QStringLiteral(".txt")},
    };
    for (const auto& c : cases) {
        const QString out = fittedName(c.in);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_TRUE(nameFits(out)) << c.name;
    }
    EXPECT_FALSE(nameFits(a247 + e + QStringLiteral(".qfproj")));
    EXPECT_TRUE(nameFits(QString(85, e[0])));
    EXPECT_FALSE(nameFits(QString(86, e[0])));
}

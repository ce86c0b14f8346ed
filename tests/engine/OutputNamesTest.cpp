// Output names of exports: the naming template, names cleaned of path
// characters, recipe subfolders that stay inside the export folder, and free
// names that never replace what is already there.
#include <gtest/gtest.h>


#include <cstring>
#include <fstream>

#include "core/AtomicFile.h"
#include "core/PathText.h"
#include "engine/export/OutputNames.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

struct NamingCase {
    const char* naming;
    const char* photo;
    long long number;
    bool withDate;
    const char* project;
    const char* expected;
};

}  // namespace

TEST(OutputNames, NamingTemplateExpandsCleansAndFallsBack) {
    const QDateTime date(QDate(2026, 3, 7), QTime(23, 30));  // local time
    const NamingCase cases[] = {
        {"{du-an}_{so}", "/a/IMG_0001.JPG", 7, false, "Cuoi2026", "Cuoi2026_007"},
        {"{ten}-{ngay}", "/a/IMG_0001.JPG", 1, false, "", "IMG_0001-"},
        {"{ten}-{ngay}", "/a/IMG_0001.JPG", 1, true, "", "IMG_0001-2026-03-07"},
        {"", "/a/1G3A9164.CR3", 1, false, "", "1G3A9164"},
        {"   ", "/a/1G3A9164.CR3", 1, false, "", "1G3A9164"},
        {"{ngay}", "/a/1G3A9164.CR3", 1, false, "", "1G3A9164"},
        {"a/b", "/a/x.jpg", 1, false, "", "a-b"},
        {"{du-an}", "/a/x.jpg", 1, false, "Tiệc: 5/3", "Tiệc- 5-3"},
        {"x\\?*\"<>|:y", "/a/x.jpg", 1, false, "", "x--------y"},
        // The photo's own "{so}" is expanded too: the name goes in first.
        {"{ten}", "/a/shot{so}.jpg", 42, false, "", "shot042"},
        {"{so}", "/a/x.jpg", 1000, false, "", "1000"},
        {"{so}", "/a/x.jpg", 1, false, "", "001"},
        {"  {ten} ", "/a/archive.tar.gz", 1, false, "", "archive.tar"},
        {"{other}_{ten}", "/a/x.jpg", 1, false, "", "{other}_x"},
        {"{ten}", "/a/Đám cưới.jpg", 1, false, "", "Đám cưới"},
        {"{du-an}_{ten}", "/a/IMG_\u202Egpj.exe.jpg", 1, false, "Tiệc\n\u2066", "Tiệc_IMG_gpj.exe"},
        {"\t{ten}\x7f", "/a/\u200fx.jpg", 1, false, "", "x"},
        {"{du-an} {ten}", "/a/IMG\u2028_1.jpg", 1, false, "Tiệc\u2029", "Tiệc IMG_1"},
    };
    for (const NamingCase& c : cases) {
        const auto when = c.withDate ? std::optional<QDateTime>(date) : std::nullopt;
        EXPECT_EQ(expandNaming(QString::fromUtf8(c.naming), fs::u8path(c.photo), c.number, when,
                               QString::fromUtf8(c.project)),
                  QString::fromUtf8(c.expected))
            << c.naming << " / " << c.photo;
    }
}

TEST(OutputNames, RecipeFolderStaysInsideTheDestination) {
    const fs::path dest = "/exports/job";
    const struct {
        const char* subfolder;
        fs::path expected;
    } cases[] = {
        {"", dest},
        {" \t ", dest},
        {"Luu tru", dest / "Luu tru"},
        {" web ", dest / " web "},  // spaces around a real name stay
        {"Facebook/2048", dest / "Facebook" / "2048"},
        {"../../etc", dest / "etc"},
        {"/etc/cron.d", dest / "etc" / "cron.d"},
        {"a/./b//c/..", dest / "a" / "b" / "c"},
        {"..", dest},
        {"Khách: A|B", dest / "Khách- A-B"},
        {"a\\..\\b", dest / "a-..-b"},
        // Control and bidirectional characters go before the names are checked.
        {"Web\n\u202E2048", dest / "Web2048"},
        {"\x1b[2J/x", dest / "[2J" / "x"},
        {".\r./.\u202E./\n/x", dest / "x"},
    };
    for (const auto& c : cases) {
        const fs::path folder = recipeFolder(dest, QString::fromUtf8(c.subfolder));
        EXPECT_EQ(folder, c.expected) << c.subfolder;
        // Whatever was typed, the folder is the destination or below it.
        const auto rel = folder.lexically_relative(dest);
        EXPECT_FALSE(rel.empty() || *rel.begin() == "..") << c.subfolder;
    }
}

TEST(OutputNames, ReservedNamesNeverReplaceWhatIsThere) {
    qftest::TempDir dir;
    std::ofstream(dir / "IMG_1.jpg") << "earlier";
    std::ofstream(dir / "IMG_1-2.jpg") << "earlier";
    auto first = reserveOutputFile(dir.path(), QStringLiteral("IMG_1"), QStringLiteral("jpg"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, dir / "IMG_1-3.jpg");
    // The reserved name is taken for the next export at once.
    EXPECT_EQ(reserveOutputFile(dir.path(), QStringLiteral("IMG_1"), QStringLiteral("jpg")), dir / "IMG_1-4.jpg");
    EXPECT_EQ(fs::file_size(dir / "IMG_1.jpg"), 7u);

    // A folder and a dangling link named like the candidate count as taken.
    fs::create_directory(dir / "A.png");
    fs::create_symlink(dir / "nowhere", dir / "A-2.png");
    EXPECT_EQ(reserveOutputFile(dir.path(), QStringLiteral("A"), QStringLiteral("png")), dir / "A-3.png");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    // A folder that cannot take files gives nothing.
    EXPECT_FALSE(reserveOutputFile(dir / "missing", QStringLiteral("A"), QStringLiteral("png")));

    // Releasing drops an empty placeholder, never a written output.
    releaseOutputFile(*first);
    EXPECT_FALSE(fs::exists(*first));
    std::ofstream(dir / "IMG_1-4.jpg") << "written";
    releaseOutputFile(dir / "IMG_1-4.jpg");
    EXPECT_TRUE(fs::exists(dir / "IMG_1-4.jpg"));
}

// A folder pinned when a batch begins takes new names only where it stands:
// replaced by a link to another folder, it gives no name and nothing is made
// in the other one; made anew at its path, it takes names again. A name that
// received nothing goes from the folder it was made in, even when that
// folder was moved away meanwhile.
// Names near the longest a name can be, from a long photo name run through
// a naming template: the names an export takes shorten the photo's part,
// never the number or the extension the program adds (Latin and Vietnamese
// letters, whole letters only).
TEST(OutputNames, ReservedLongNamesKeepTheirEndingWhole) {
    const QString e = QString(QChar(0x1EC7));  // "ệ": 3 bytes
    const struct {
        const char* name;
        QString base;
    } cases[] = {{"latin", QString(255, u'a')}, {"vietnamese", QString(85, e[0])}, {"mixed", QString(246, u'a') + e + e}};
    qftest::TempDir dir;
    for (const auto& c : cases) {
        // Reserved twice: the second keeps its number whole.
        const auto first = reserveOutputFile(dir.path(), c.base, QStringLiteral("tif"));
        const auto second = reserveOutputFile(dir.path(), c.base, QStringLiteral("tif"));
        ASSERT_TRUE(first && second) << c.name << ": " << std::strerror(errno);
        for (const auto& [made, ending] : {std::pair(*first, QStringLiteral(".tif")), std::pair(*second, QStringLiteral("-2.tif"))}) {
            const QString name = pathText(made.filename());
            EXPECT_TRUE(name.endsWith(ending)) << c.name << ": " << name.toStdString();
            EXPECT_TRUE(c.base.startsWith(name.chopped(ending.size()))) << c.name << ": " << name.toStdString();
            EXPECT_GT(pathOf(name).native().size(), 252u) << c.name << ": shortened no more than it must";
        }
        keepOutputFile(*first);
        keepOutputFile(*second);
    }
}

TEST(OutputNames, APinnedFolderTakesNamesOnlyWhereItStandsAndAnUnusedNameGoesWhereverItWent) {
    qftest::TempDir dir;
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "photos");
    std::ofstream(dir / "photos" / "IMG_1.jpg") << "original";
    const WriteFolderPin pin(dir / "out");
    const auto waiting = reserveOutputFile(dir / "out", QStringLiteral("IMG_1"), QStringLiteral("jpg"));
    ASSERT_TRUE(waiting);

    fs::rename(dir / "out", dir / "out-moved");
    fs::create_symlink("photos", dir / "out");
    try {
        reserveOutputFile(dir / "out", QStringLiteral("IMG_1"), QStringLiteral("jpg"));
        ADD_FAILURE() << "a name taken through the link";
    } catch (const WriteTargetError& e) {
        EXPECT_EQ(e.problem.kind, WriteTargetProblem::Kind::changedMeanwhile);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "photos"), fs::directory_iterator()), 1);

    releaseOutputFile(*waiting);
    EXPECT_FALSE(fs::exists(dir / "out-moved" / "IMG_1.jpg")) << "the empty file stays in the folder moved away";
    EXPECT_EQ(fs::file_size(dir / "photos" / "IMG_1.jpg"), 8u);

    fs::remove(dir / "out");
    fs::create_directory(dir / "out");
    EXPECT_EQ(reserveOutputFile(dir / "out", QStringLiteral("IMG_1"), QStringLiteral("jpg")), dir / "out" / "IMG_1.jpg");
    releaseOutputFile(dir / "out" / "IMG_1.jpg");
}

// The steps --expert takes for each photo: a name reserved in the pinned
// folder, the folder moved away and another made at its path while the
// photo renders, the output written and kept. It lands in the folder now at
// the path; the empty file that held its name goes from the one moved away.
TEST(OutputNames, AKeptOutputLeavesNoEmptyFileInAFolderMovedAway) {
    qftest::TempDir dir;
    fs::create_directory(dir / "out");
    const WriteFolderPin pin(dir / "out");
    const auto reserved = reserveOutputFile(dir / "out", QStringLiteral("IMG_1"), QStringLiteral("jpg"));
    ASSERT_TRUE(reserved);
    fs::rename(dir / "out", dir / "out-moved");
    fs::create_directory(dir / "out");
    writeFileAtomically(*reserved, "output");
    keepOutputFile(*reserved);
    EXPECT_TRUE(fs::is_empty(dir / "out-moved")) << "an empty file was left";
    EXPECT_EQ(readFile(dir / "out" / "IMG_1.jpg"), "output");
}

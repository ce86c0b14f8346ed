// The shared recently-used list: added, replaced, others' entries kept, and a
// list that does not parse, is nested past reason or cannot be read left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QXmlStreamReader>

#include <functional>

#include "core/AtomicFile.h"
#include "platform/RecentDocuments.h"
#include "support/TestData.h"

namespace {

// Runs qf::recent::add on lists in temporary folders and checks what is on disk afterwards. A
// successful add is judged by the bookmark addresses, which this helper collects in document
// order, failing the test if the file cannot be opened or is not well-formed XML. A refused add
// must return false and leave the file as it was, so those tests compare raw content or file type
// instead. The unreadable list needs a helper that may fork, because root ignores file
// permissions.
QStringList hrefs(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    QStringList out;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("bookmark"))
            out << r.attributes().value(QLatin1String("href")).toString();
    EXPECT_FALSE(r.hasError());
    return out;
}

TEST(RecentDocuments, AddsReplacesAndKeepsOthers) {
    qftest::TempDir dir;
    const auto file = dir / "recently-used.xbel";
    qf::writeFileAtomically(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/x/other.txt" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="gedit" exec="'gedit %u'" modified="2020-01-01T00:00:00Z" count="1"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>)");
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/Tiệc cưới.qfproj"), QStringLiteral("application/x-quillframe-project"), file));
    // The same path a second time must replace its entry: the list ends with two bookmarks, not
    // three.
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/Tiệc cưới.qfproj"), QStringLiteral("application/x-quillframe-project"), file));
    const QStringList list = hrefs(file);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QStringLiteral("file:///home/x/other.txt"));
    // The address is percent-encoded UTF-8: the space becomes %20 and "ệ" its three bytes,
    // %E1%BB%87.
    EXPECT_EQ(list[1], QStringLiteral("file:///tmp/Ti%E1%BB%87c%20c%C6%B0%E1%BB%9Bi.qfproj"));
    const std::string text = qf::readFile(file);
    EXPECT_NE(text.find("gedit"), std::string::npos) << "other programs' entries are written back";
    // The kept entry uses the bookmark: prefix, which is undefined without this declaration.
    EXPECT_NE(text.find("xmlns:bookmark"), std::string::npos);
}

TEST(RecentDocuments, CreatesTheListAndLeavesABrokenOneAlone) {
    qftest::TempDir dir;
    // The folder "new" does not exist yet, so the add has to create it along with the list.
    const auto fresh = dir / "new" / "recently-used.xbel";
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("application/x-quillframe-project"), fresh));
    EXPECT_EQ(hrefs(fresh), QStringList{QStringLiteral("file:///tmp/a.qfproj")});

    const auto broken = dir / "broken.xbel";
    // Neither element is closed, so parsing ends in an error.
    const std::string junk = "<xbel><bookmark href='x'>";
    qf::writeFileAtomically(broken, junk);
    EXPECT_FALSE(qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("x/y"), broken));
    EXPECT_EQ(qf::readFile(broken), junk);
}

// Adds an entry as a user who may not read `file` (mode 000): root reads any
// file, so as root the add runs in a child that has become nobody. Nullopt
// when that cannot be arranged.
std::optional<bool> addWithoutReadPermission(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::none);
    const auto add = [&] { return qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("x/y"), file); };
    // An ordinary user is already stopped by mode 000, so no child is needed.
    if (::geteuid() != 0) return add();
    // nobody may still write the folder, so only the read stops the add.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::all);
    // Giving up root cannot be undone, so it happens in a child, and the parent keeps its rights
    // for the rest of the run.
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // The group goes first, as setgid would fail once root is given up. The exit code carries
        // the answer: 0 for a refused add, 1 for a successful one, 2 when the change of user
        // failed. _exit keeps the child from running the exit handlers and flushing the buffers it
        // inherited from the test program.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(add() ? 1 : 0);
    }
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested before it.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    return WEXITSTATUS(status) == 1;
}

TEST(RecentDocuments, AListThatIsThereButCannotBeReadIsLeftExactlyAsItIs) {
    const std::string someoneElses = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"><bookmark href="file:///home/x/other.txt" added="2020-01-01T00:00:00Z"/></xbel>)";
    // 200 000 elements inside each other, as a hostile program may leave.
    std::string deep = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    // Every element is closed again, so the text is well-formed and a refusal comes from the
    // depth, not from broken syntax.
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</xbel>";

    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"nested 200 000 deep", [&](const std::filesystem::path& f) { qf::writeFileAtomically(f, deep); }},
        {"a pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the same file name is free again for a file, a pipe or a
        // folder.
        qftest::TempDir dir;
        const auto file = dir / "recently-used.xbel";
        c.make(file);
        const auto type = std::filesystem::symlink_status(file).type();
        // Only a regular file is read: opening a pipe that has no writer would block the test.
        const std::string before = type == std::filesystem::file_type::regular ? qf::readFile(file) : std::string();
        EXPECT_FALSE(qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("x/y"), file)) << c.what;
        // Catches an add that puts a regular file in place of the pipe or folder.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type) << c.what;
        if (type == std::filesystem::file_type::regular) EXPECT_EQ(qf::readFile(file), before) << c.what;
    }

    qftest::TempDir dir;
    const auto file = dir / "recently-used.xbel";
    qf::writeFileAtomically(file, someoneElses);
    const std::optional<bool> added = addWithoutReadPermission(file);
    // Gives the owner access again, without which the comparison below could not read the file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (!added) GTEST_SKIP() << "cannot take away the permission to read here";
    EXPECT_FALSE(*added);
    EXPECT_EQ(qf::readFile(file), someoneElses) << "other programs' entries are never lost";
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

TEST(AtomicFile, WritesAndReplacesWholeFiles) {
    qftest::TempDir dir;
    fs::path p = dir / "Presets.json";
    qf::writeFileAtomically(p, "first");
    EXPECT_EQ(qf::readFile(p), "first");
    qf::writeFileAtomically(p, std::string(100000, 'x'));
    EXPECT_EQ(qf::readFile(p).size(), 100000u);
    // no temp files left beside it
    int count = 0;
    for (auto& e : fs::directory_iterator(dir.path())) (void)e, ++count;
    EXPECT_EQ(count, 1);
}

TEST(AtomicFile, FailedWriteLeavesOldFileWhole) {
    qftest::TempDir dir;
    fs::path p = dir / "project.qfproj";
    qf::writeFileAtomically(p, "old contents");
    {
        qftest::FileSizeLimit limit(4096);
        EXPECT_THROW(qf::writeFileAtomically(p, std::string(1 << 20, 'n')), qf::FileError);
    }
    EXPECT_EQ(qf::readFile(p), "old contents");
    int count = 0;
    for (auto& e : fs::directory_iterator(dir.path())) (void)e, ++count;
    EXPECT_EQ(count, 1) << "the temp file is removed";
}

TEST(AtomicFile, WriteIntoMissingFolderThrowsAndTargetIsADirectoryThrows) {
    qftest::TempDir dir;
    EXPECT_THROW(qf::writeFileAtomically(dir / "nope" / "f.json", "x"), qf::FileError);
    fs::create_directory(dir / "d");
    fs::create_directory(dir / "d" / "inner");
    EXPECT_THROW(qf::writeFileAtomically(dir / "d", "x"), qf::FileError);
    EXPECT_TRUE(fs::is_directory(dir / "d" / "inner"));
    EXPECT_FALSE(qf::tryReadFile(dir / "missing").has_value());
}

TEST(AtomicFile, NamesNearTheFileSystemLimitAndPermissionsOfAReplacedFileSurvive) {
    qftest::TempDir dir;
    // A 240-byte name leaves no room for a temporary named after it.
    const fs::path longName = dir / (std::string(236, 'n') + ".jpg");
    qf::writeFileAtomically(longName, "long");
    EXPECT_EQ(qf::readFile(longName), "long");

    const fs::path secret = dir / "private.json";
    qf::writeFileAtomically(secret, "v1");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    qf::writeFileAtomically(secret, "v2");
    EXPECT_EQ(qf::readFile(secret), "v2");
    EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, FailureNamesTheFileAskedForNotTheTemporary) {
    qftest::TempDir dir;
    qf::writeFileAtomically(dir / "plain", "a file, not a folder");
    const fs::path target = dir / "plain" / "x.jpg";
    try {
        qf::writeFileAtomically(target, "x");
        FAIL() << "writing under a file must fail";
    } catch (const qf::FileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(target.string()), std::string::npos) << what;
        EXPECT_EQ(what.find(".qf-"), std::string::npos) << what;
        EXPECT_EQ(what.find(".tmp"), std::string::npos) << what;
    }
}

TEST(AtomicFile, StaleTemporariesOfKilledWritersGoAtTheNextWrite) {
    qftest::TempDir dir;
    // The id of a process that has ended.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);

    const std::string stale = ".qf-" + std::to_string(child) + "-0123456789abcdef.tmp";
    const std::string live = ".qf-" + std::to_string(getpid()) + "-fedcba9876543210.tmp";
    for (const std::string& name : {stale, live, std::string(".qf-notours.tmp"), std::string("photo.jpg")})
        std::ofstream(dir / name) << "partial";
    qf::writeFileAtomically(dir / "out.jpg", "new");
    EXPECT_FALSE(fs::exists(dir / stale));
    EXPECT_TRUE(fs::exists(dir / live)) << "a running writer's temporary stays";
    EXPECT_TRUE(fs::exists(dir / ".qf-notours.tmp"));
    EXPECT_TRUE(fs::exists(dir / "photo.jpg"));
}

TEST(AtomicFile, ReadingAPipeOrAFolderFailsAtOnce) {
    qftest::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_THROW(qf::readFile(dir / "fifo"), qf::FileError);
    EXPECT_THROW(qf::readFile(dir.path()), qf::FileError);
}

// A large file written in pieces goes to disk in the background while it is
// written: what is committed is every piece, the later overwrite of its start
// included; one never committed leaves nothing, whatever was flushed.
TEST(AtomicFile, LargeFilesWrittenInPiecesArriveWhole) {
    qftest::TempDir dir;
    std::string expected;
    {
        qf::AtomicFileWriter file(dir / "large.tif");
        file.write(std::string(64, '\0'));
        expected.assign(64, '\0');
        for (int i = 0; i < 40; ++i) {
            const std::string piece(512 * 1024 + i, char('a' + i % 26));
            file.write(piece);
            expected += piece;
        }
        file.writeAt(0, "head");
        expected.replace(0, 4, "head");
        file.commit();
    }
    EXPECT_TRUE(qf::readFile(dir / "large.tif") == expected);
    {
        qf::AtomicFileWriter file(dir / "abandoned.tif");
        for (int i = 0; i < 40; ++i) file.write(std::string(512 * 1024, 'z'));
    }
    EXPECT_FALSE(fs::exists(dir / "abandoned.tif"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The rename would put a file where a device, a pipe, a socket or a folder
// is (or silently replace a link): refused before anything is made, and what
// stands there stays as it was. A link to a regular file is written through.
TEST(AtomicFile, ATargetThatIsNotARegularFileIsRefusedAndALinkIsWrittenThrough) {
    using Kind = qf::WriteTargetProblem::Kind;
    qftest::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    qftest::makeSocket(dir / "socket");
    fs::create_directory(dir / "folder");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    fs::create_symlink("pipe", dir / "to-pipe");
    qf::writeFileAtomically(dir / "plain", "a file");
    const struct {
        const char* name;
        Kind kind;
        const char* says;
    } cases[] = {
        {"pipe", Kind::pipe, "is a pipe"},
        {"socket", Kind::socket, "is a socket"},
        {"folder", Kind::folder, "is a folder"},
        {"dangling", Kind::brokenLink, "leads to no file"},
        {"loop-a", Kind::brokenLink, "leads to no file"},
        {"to-pipe", Kind::pipe, "is a pipe"},
        {"missing/x.jpg", Kind::cannotCreate, "No such file or directory"},
        {"plain/x.jpg", Kind::cannotCreate, "Not a directory"},
    };
    const std::vector<std::string> before = namesIn(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / c.name;
        const auto problem = qf::writeTargetProblem(target);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->kind, c.kind);
        struct stat was {};
        const bool existed = lstat(target.c_str(), &was) == 0;
        try {
            qf::writeFileAtomically(target, "photo");
            FAIL() << "written";
        } catch (const qf::FileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_EQ(what.find(target.string()), what.rfind(target.string())) << "named once: " << what;
        }
        struct stat now {};
        EXPECT_EQ(lstat(target.c_str(), &now) == 0, existed);
        if (existed) {
            EXPECT_EQ(now.st_mode, was.st_mode) << "what stood there is still there";
        }
    }
    EXPECT_EQ(namesIn(dir.path()), before) << "nothing made beside the targets";

    // Read only: a character device is refused before anything is written.
    const auto device = qf::writeTargetProblem("/dev/null");
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->kind, Kind::device);
    EXPECT_THROW(qf::checkWriteTarget("/dev/null"), qf::FileError);

    // Through a link (and a link to it) to a private file: the file gets the
    // bytes and keeps its permission bits, the links stay links.
    fs::permissions(dir / "plain", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::create_directory(dir / "elsewhere");
    fs::create_symlink("../plain", dir / "elsewhere" / "link");
    fs::create_symlink("elsewhere/link", dir / "link-to-link");
    for (const char* link : {"elsewhere/link", "link-to-link"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(qf::writeTargetProblem(dir / link).has_value());
        qf::writeFileAtomically(dir / link, std::string("through ") + link);
        EXPECT_TRUE(fs::is_symlink(dir / link));
        EXPECT_EQ(qf::readFile(dir / "plain"), std::string("through ") + link);
    }
    EXPECT_EQ(fs::status(dir / "plain").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(dir / "elsewhere"), std::vector<std::string>{"link"});
}

// A target pinned when the work began takes the write there or nowhere: a
// link put at its name or at its folder, or another file put at its name,
// is refused (found when the writer opens, or at the rename when put while
// the file is written) and stays as it is; what it leads to is untouched.
// The writer's own earlier files are replaced as usual. Unpinned, a link put
// at the name while the file is written is refused as well.
TEST(AtomicFile, APinnedTargetIsWrittenWhereItWasWhenTheWorkBegan) {
    using Kind = qf::WriteTargetProblem::Kind;
    qftest::TempDir dir;
    qf::writeFileAtomically(dir / "original", "original");
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "victim");
    fs::create_directory(dir / "elsewhere");
    qf::writeFileAtomically(dir / "victim" / "x.jpg", "victim");
    const fs::path target = dir / "out" / "x.jpg";
    ASSERT_TRUE(qf::pinWriteTarget(target));
    EXPECT_FALSE(qf::pinWriteTarget(target)) << "the earlier pin holds";
    qf::writeFileAtomically(target, "first");
    qf::writeFileAtomically(target, "second");
    EXPECT_EQ(qf::readFile(target), "second");

    const auto linkAtName = [&] {
        fs::remove(target);
        fs::create_symlink("../original", target);
    };
    const struct {
        const char* name;
        bool whileWriting;
        std::function<void()> change;
    } cases[] = {
        {"a link at the name before the writer opens", false, linkAtName},
        {"a link at the name while the file is written", true, linkAtName},
        {"the folder replaced by a link to another", true,
         [&] {
             fs::rename(dir / "out", dir / "out-moved");
             fs::create_symlink("victim", dir / "out");
         }},
        // The other folder holds nothing of that name: only the folder itself tells.
        {"the folder replaced by a link to another before the writer opens", false,
         [&] {
             fs::rename(dir / "out", dir / "out-moved");
             fs::create_symlink("elsewhere", dir / "out");
         }},
        {"another file at the name (the original, linked there)", true,
         [&] {
             fs::remove(target);
             fs::create_hard_link(dir / "original", target);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (fs::is_symlink(dir / "out")) {
            fs::remove(dir / "out");
            fs::rename(dir / "out-moved", dir / "out");
        }
        fs::remove(target);
        qf::writeFileAtomically(target, "mine");
        try {
            if (!c.whileWriting) c.change();
            qf::AtomicFileWriter file(target);
            file.write("new");
            if (c.whileWriting) c.change();
            file.commit();
            ADD_FAILURE() << "written";
        } catch (const qf::WriteTargetError& e) {
            EXPECT_EQ(e.problem.kind, Kind::changedMeanwhile);
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(qf::readFile(dir / "original"), "original");
        EXPECT_EQ(qf::readFile(dir / "victim" / "x.jpg"), "victim");
        EXPECT_EQ(namesIn(dir / "elsewhere"), std::vector<std::string>{}) << "written into another folder";
        EXPECT_NE(qf::tryReadFile(target).value_or(""), "new");
        for (const fs::path& folder : {dir / "out", dir / "out-moved", dir / "victim"}) {
            if (!fs::is_directory(folder)) continue;
            for (const std::string& name : namesIn(folder)) EXPECT_FALSE(name.starts_with(".qf-")) << name;
        }
    }

    // Unpinned, a link put at the name was not there when the writer looked.
    qf::unpinWriteTarget(target);
    fs::remove(target);
    qf::AtomicFileWriter file(target);
    file.write("new");
    linkAtName();
    EXPECT_THROW(file.commit(), qf::WriteTargetError);
    EXPECT_EQ(qf::readFile(dir / "original"), "original");
    // And a link there before is written through, as always.
    qf::writeFileAtomically(target, "through");
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(qf::readFile(dir / "original"), "through");
}

// After the writer's last look at the place, a link put at the name or at
// its folder redirects nothing: the rename goes from the folder opened into
// the folder opened, pinned or not, and what the links lead to is untouched.
TEST(AtomicFile, ALinkPutAfterTheLastCheckRedirectsNothing) {
    const struct {
        const char* name;
        bool pinned;
        bool folder;  // the folder replaced, else the name
    } cases[] = {
        {"the folder, pinned", true, true},
        {"the folder", false, true},
        {"the name, pinned", true, false},
        {"the name", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qftest::TempDir dir;
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "photos");
        qf::writeFileAtomically(dir / "photos" / "keep.jpg", "original");
        const fs::path target = dir / "out" / (c.folder ? "keep.jpg" : "x.jpg");
        if (c.pinned) {
            ASSERT_TRUE(qf::pinWriteTarget(target));
        }
        const auto change = [&] {
            if (c.folder) {
                fs::rename(dir / "out", dir / "out-moved");
                fs::create_symlink("photos", dir / "out");
            } else {
                fs::create_symlink("../photos/keep.jpg", target);
            }
        };
        {
            qf::AtomicFileWriter file(target, nullptr, change);
            file.write("new");
            try {
                file.commit();
            } catch (const qf::FileError& e) {
                ADD_FAILURE() << e.what();
            }
        }
        if (c.pinned) qf::unpinWriteTarget(target);
        EXPECT_EQ(qf::readFile(dir / "photos" / "keep.jpg"), "original");
        EXPECT_EQ(namesIn(dir / "photos"), std::vector<std::string>{"keep.jpg"});
        if (c.folder) {
            EXPECT_EQ(qf::readFile(dir / "out-moved" / "keep.jpg"), "new") << "not in the folder opened";
        } else {
            EXPECT_EQ(qf::readFile(target), "new");
            EXPECT_FALSE(fs::is_symlink(target)) << "the link put there is replaced, not followed";
        }
    }
}

// Nothing is made until the first bytes come: a writer opened before a long
// render leaves nothing if the render never ends. A folder moved away while
// its file is written keeps no temporary, committed or abandoned.
TEST(AtomicFile, TheTemporaryComesWithTheFirstBytesAndGoesWhenItsFolderIsMovedAway) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "abandon");
        qftest::TempDir dir;
        fs::create_directory(dir / "export");
        qf::writeFileAtomically(dir / "export" / "out.jpg", "old");
        {
            qf::AtomicFileWriter file(dir / "export" / "out.jpg");
            EXPECT_EQ(namesIn(dir / "export"), std::vector<std::string>{"out.jpg"}) << "a temporary before any byte";
            file.write(std::string(1 << 20, 'n'));
            EXPECT_EQ(namesIn(dir / "export").size(), 2u);
            fs::rename(dir / "export", dir / "renamed");
            if (commit) {
                try {
                    file.commit();
                    FAIL() << "committed into a folder that is gone";
                } catch (const qf::FileError& e) {
                    EXPECT_NE(std::string(e.what()).find("out.jpg"), std::string::npos) << e.what();
                }
            }
        }
        EXPECT_EQ(namesIn(dir / "renamed"), std::vector<std::string>{"out.jpg"}) << "a temporary was left behind";
        EXPECT_EQ(qf::readFile(dir / "renamed" / "out.jpg"), "old");
    }
}

namespace {
std::atomic<int> failedFlushes{0};
int failingFlush(int) {
    ++failedFlushes;
    errno = EIO;
    return -1;
}
}  // namespace

// A large file is flushed on a helper thread while it is written; the disk
// refusing one of those flushes fails the commit, however well the last
// flush goes: the old file stays and no temporary is left.
TEST(AtomicFile, AFailedBackgroundFlushFailsTheCommit) {
    qftest::TempDir dir;
    const fs::path target = dir / "large.tif";
    qf::writeFileAtomically(target, "old");
    failedFlushes = 0;
    qf::AtomicFileWriter file(target, &failingFlush);
    for (int i = 0; i < 12; ++i) file.write(std::string(1 << 20, char('a' + i)));
    for (int waited = 0; failedFlushes == 0 && waited < 10000; waited += 5) usleep(5000);
    ASSERT_GT(failedFlushes.load(), 0) << "no flush on the helper thread";
    try {
        file.commit();
        FAIL() << "committed after a failed flush";
    } catch (const qf::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Input/output error"), std::string::npos) << e.what();
    }
    EXPECT_EQ(qf::readFile(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"large.tif"});
}

// The program's own files (its data folder and everything below it) are
// written only where they are: a link put at a file's name, at a folder
// below the data folder or at the data folder itself is never written
// through, its target stays as it was and the write fails saying so. The
// user's own base folder may be a link (a home kept on another disk).
TEST(AtomicFile, TheProgramsOwnFilesAreNeverWrittenThroughALink) {
    qftest::TempDir dir;
    struct Base {
        std::string before = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ~Base() { setenv("XDG_DATA_HOME", before.c_str(), 1); }
    } restore;
    fs::create_directories(dir / "real-base");
    fs::create_symlink(dir / "real-base", dir / "base");
    setenv("XDG_DATA_HOME", (dir / "base").c_str(), 1);
    const fs::path own = qf::folders::appData();
    ASSERT_TRUE(fs::is_directory(dir / "real-base" / "Quillframe")) << "made through the user's own link";
    qf::writeFileAtomically(own / "Presets.json", "[]");
    EXPECT_EQ(qf::readFile(dir / "real-base" / "Quillframe" / "Presets.json"), "[]");

    std::ofstream(dir / "notes.txt") << "the user's notes";
    fs::create_directory(dir / "elsewhere");
    const struct {
        const char* name;
        std::function<void()> link;
        fs::path file;
    } cases[] = {
        {"a link at the file's name", [&] { fs::create_symlink(dir / "notes.txt", own / "Cull.json"); },
         own / "Cull.json"},
        {"a link at a folder below", [&] { fs::create_symlink(dir / "elsewhere", own / "Autosave"); },
         own / "Autosave" / "A.qfproj"},
        {"the data folder a link", [&] {
             fs::rename(own, dir / "real-base" / "Quillframe-aside");
             fs::create_symlink(dir / "elsewhere", own);
         },
         own / "ImportLog.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.link();
        try {
            qf::writeFileAtomically(c.file, "written");
            ADD_FAILURE() << "written through the link";
        } catch (const qf::FileError& e) {
            EXPECT_EQ(e.error, ELOOP) << e.what();
        }
        EXPECT_EQ(qf::readFile(dir / "notes.txt"), "the user's notes");
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.file)) || fs::is_symlink(c.file.parent_path()));
    }
    qf::folders::appDataSub("Models");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "no folder made through a link";
}

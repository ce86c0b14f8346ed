#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

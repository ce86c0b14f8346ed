#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>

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
    // A file-size limit makes the write fail half-way, as a full disk would.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(qf::writeFileAtomically(p, std::string(1 << 20, 'n')), qf::FileError);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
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

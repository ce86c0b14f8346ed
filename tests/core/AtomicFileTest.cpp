#include <gtest/gtest.h>

#include <filesystem>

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

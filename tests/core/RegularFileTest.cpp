// Whole files read back byte for byte at every size around the read's own
// block, a file the system reports as empty but that has contents (a /proc
// file) read whole, and a file past the caller's line refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/RegularFile.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

TEST(RegularFile, ReadsWholeFilesAtEverySizeAndHoldsTheLine) {
    qftest::TempDir dir;
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65535), std::size_t(65536),
                                   std::size_t(65537), std::size_t(300001)}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i * 131 % 251);
        const fs::path p = dir / ("f" + std::to_string(size));
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(size));
        EXPECT_EQ(qf::readRegularFile(p, 1 << 20), bytes) << size;
        if (size > 1) {
            try {
                (void)qf::readRegularFile(p, size - 1);
                ADD_FAILURE() << size;
            } catch (const qf::FileReadError& e) {
                EXPECT_EQ(e.kind, qf::FileReadError::Kind::tooLarge) << size;
            }
        }
    }
    const std::string status = qf::readRegularFile("/proc/self/status", 1 << 20);
    EXPECT_NE(status.find("VmRSS"), std::string::npos);
    EXPECT_EQ(status.back(), '\n');
}

// Whole files read back byte for byte at every size around the read's own
// block, and at the caller's line itself; a file the system reports as empty
// but that has contents (a /proc file) read whole, however far it outgrows
// the first read's room; and a file past the caller's line refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
        std::string atTheLine;
        EXPECT_NO_THROW(atTheLine = qf::readRegularFile(p, size)) << size;
        EXPECT_EQ(atTheLine, bytes) << "at the line: " << size;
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

// A file that grows between the size taken when it is opened and the end of
// its reading (here the environment of a program, which its /proc file holds
// but reports as empty) comes back whole, however far past the first read's
// room; past the caller's line it is refused, never cut short.
TEST(RegularFile, AFileThatGrowsWhileReadIsReadWholeOrRefused) {
    std::vector<std::string> vars;
    std::string expected;
    for (int i = 0; i < 5; ++i) {
        std::string v = "QF_GROWN_" + std::to_string(i) + "=";
        for (std::size_t k = 0; k < 60000; ++k) v += char('a' + (k * 7 + std::size_t(i)) % 26);
        expected += v + '\0';
        vars.push_back(std::move(v));
    }
    std::vector<char*> env;
    for (std::string& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
    // The child's environment is its own once it runs the program: a pipe
    // closed on exec says when.
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char sleepPath[] = "/bin/sleep", seconds[] = "60";
        char* argv[] = {sleepPath, seconds, nullptr};
        ::execve(sleepPath, argv, env.data());
        ::_exit(127);
    }
    const struct Reaped {
        pid_t pid;
        ~Reaped() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaped{child};
    ::close(ready[1]);
    char byte;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    const fs::path file = "/proc/" + std::to_string(child) + "/environ";
    ASSERT_EQ(fs::file_size(file), 0u) << "reported as empty";
    std::string read;
    EXPECT_NO_THROW(read = qf::readRegularFile(file, 1 << 20));
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
    try {
        (void)qf::readRegularFile(file, expected.size() - 1);
        ADD_FAILURE() << "read past the line";
    } catch (const qf::FileReadError& e) {
        EXPECT_EQ(e.kind, qf::FileReadError::Kind::tooLarge);
    }
}

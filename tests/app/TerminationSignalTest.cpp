// What a signal that ends the program leaves in an output folder: neither the
// temporary of a file being written nor the empty file that holds a batch
// output's name; an output already put in place over such a name stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>

#include "app/TerminationSignal.h"
#include "core/AtomicFile.h"
#include "engine/export/OutputNames.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

// In the child: a file half written, a name reserved with nothing in it yet,
// one whose output was just renamed over it; then the signal.
[[noreturn]] void interruptWhileWriting(const fs::path& out, int signal, bool window) {
    ::signal(signal, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::unique_ptr<qf::app::TerminationSignal> windowed;
    if (window)
        windowed = std::make_unique<qf::app::TerminationSignal>([] {});
    else
        qf::app::installHeadlessTermination();
    qf::AtomicFileWriter big(out / "big.tif");
    big.write("part of a photo");
    const auto waiting = qf::reserveOutputFile(out, QStringLiteral("IMG_1"), QStringLiteral("jpg"));
    const auto done = qf::reserveOutputFile(out, QStringLiteral("IMG_2"), QStringLiteral("jpg"));
    if (!waiting || !done) std::_Exit(4);
    qf::writeFileAtomically(*done, "a photo");
    ::raise(signal);
    QTest::qWait(20000);  // the window's handler runs in the event loop
    std::_Exit(3);
}

}  // namespace

TEST(TerminationSignalDeathTest, NoTemporaryOrEmptyReservedNameOutlivesTheSignal) {
    const struct {
        int signal;
        bool window;
    } cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false},
        {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.window ? " in the window" : " headless"));
        qftest::TempDir dir;
        if (c.window)
            EXPECT_EXIT(interruptWhileWriting(dir.path(), c.signal, true), ::testing::ExitedWithCode(0), "");
        else
            EXPECT_EXIT(interruptWhileWriting(dir.path(), c.signal, false), ::testing::KilledBySignal(c.signal), "");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"IMG_2.jpg"});
        std::ifstream kept(dir / "IMG_2.jpg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "a photo");
    }
}

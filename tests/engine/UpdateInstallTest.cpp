// Update check, download, verification and replacement against a fake feed on
// 127.0.0.1, a key pair made here and a stand-in program in a temp folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "engine/update/UpdateFeed.h"
#include "engine/update/UpdateInstall.h"
#include "engine/update/UpdateProblem.h"
#include "support/FakeUpdateServer.h"

using namespace qf;
using namespace qf::update;
using qftest::FakeUpdateServer;
using qftest::HttpReply;

namespace {

// One check and, when a release is found, its installation: the problem that
// stopped it, or nullopt when it went through (or found nothing).
std::optional<Problem> checkAndInstall(FakeUpdateServer& fake, std::optional<std::string> key = std::nullopt,
                                       bool* found = nullptr) {
    try {
        // The running version is always given as 1.0, so a script has to offer something above
        // that for the installation to start.
        const auto release = findUpdate(fake.feedUrl(), QStringLiteral("1.0"), nullptr);
        if (found) *found = release.has_value();
        // Without an explicit key the fake server's own public key is used, which matches its
        // signatures; a test passes another key to make verification fail.
        if (release) installRelease(*release, key.value_or(fake.key().publicKeyBase64()), fake.program(), nullptr);
    } catch (const Error& e) {
        return e.problem;
    }
    return std::nullopt;
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky,
    // so the result compares directly with values such as 0755.
    return info.st_mode & 07777;
}

}  // namespace

TEST(UpdateInstall, AGoodUpdateReplacesTheProgramAndKeepsThePrevious) {
    FakeUpdateServer fake;
    struct stat before {};
    ::stat(fake.program().c_str(), &before);
    // The running program holds its file open: the swap must leave that file
    // whole and put a new one in its place, never write into it.
    const int running = ::open(fake.program().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);

    bool found = false;
    EXPECT_EQ(checkAndInstall(fake, std::nullopt, &found), std::nullopt);
    EXPECT_TRUE(found);
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::releaseBytes());
    struct stat after {};
    ::stat(fake.program().c_str(), &after);
    // A different inode shows that a new file took over the name; writing into the old one would
    // have kept its number.
    EXPECT_NE(after.st_ino, before.st_ino);
    // The buffer is 16 bytes longer than the old program, so bytes appended to the open file would
    // show up in the comparison too.
    std::string seen(FakeUpdateServer::oldBytes().size() + 16, '\0');
    const ssize_t n = ::pread(running, seen.data(), seen.size(), 0);
    ::close(running);
    // Cuts the buffer to what was read. A failed read returns -1, which becomes length 0 and so
    // fails the comparison below.
    seen.resize(std::size_t(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(seen, FakeUpdateServer::oldBytes());
    EXPECT_EQ(modeOf(fake.program()), 0755u);
    EXPECT_EQ(readFile(fake.previous()), FakeUpdateServer::oldBytes());
    // .previous is the old file itself, not a copy.
    struct stat previous {};
    ::stat(fake.previous().c_str(), &previous);
    EXPECT_EQ(previous.st_ino, before.st_ino);
    EXPECT_TRUE(fake.strayFiles().empty());

    // The next release replaces .previous in turn.
    FakeUpdateServer::Script next;
    // The helper still asks as version 1.0, so 3.0 counts as newer although the program was
    // already replaced once.
    next.version = "3.0";
    next.fileBytes = "third";
    fake.setScript(next);
    EXPECT_EQ(checkAndInstall(fake), std::nullopt);
    EXPECT_EQ(readFile(fake.program()), "third");
    // Only one generation is kept: the first update's bytes now stand where the original program's
    // were.
    EXPECT_EQ(readFile(fake.previous()), FakeUpdateServer::releaseBytes());
    EXPECT_TRUE(fake.strayFiles().empty());
}

TEST(UpdateInstall, EveryFailureLeavesTheProgramUntouchedAndNoDownload) {
    using Script = FakeUpdateServer::Script;
    // The true body size, from which the length cases announce 100 bytes too many or too few; both
    // must end in wrongLength.
    const long long size = (long long)FakeUpdateServer::releaseBytes().size();
    // Turns a function that makes a reply into a script edit, which keeps the table rows short.
    // The reply is captured by value because the resulting function is called long after this
    // lambda has returned.
    auto fileReply = [](std::function<HttpReply()> reply) {
        return [reply](Script& s) { s.fileReply = [reply](const FakeUpdateServer&) { return reply(); }; };
    };
    auto feedReply = [](std::function<HttpReply()> reply) {
        return [reply](Script& s) { s.feedReply = [reply](const FakeUpdateServer&) { return reply(); }; };
    };
    // One row of the table: how the server misbehaves, which key verifies the file, and the
    // problem expected. An unset problem means the check ends normally without installing
    // anything.
    struct Case {
        const char* name;
        std::function<void(Script&)> script;
        std::optional<std::string> key;  // the built-in key when unset
        std::optional<Problem> expected;
    };
    // A well-formed key from a different pair, so that row fails on the signature itself and not
    // on reading the key.
    qftest::TestSigningKey stranger;
    // The last two rows expect no problem: against the running 1.0, version 0.9 is older and 1.0.0
    // is equal, so no release is found and the installation is never called.
    const std::vector<Case> cases = {
        {"signature of other bytes", [](Script& s) { s.signedBytes = "something else"; }, {}, Problem::badSignature},
        {"another key", [](Script&) {}, stranger.publicKeyBase64(), Problem::badSignature},
        {"a key that is no key", [](Script&) {}, std::string("not-a-key"), Problem::badSignature},
        {"short body", [&](Script& s) { s.announcedLength = size + 100; }, {}, Problem::wrongLength},
        {"long body", [&](Script& s) { s.announcedLength = size - 100; }, {}, Problem::wrongLength},
        {"closed mid-body", fileReply([] { return HttpReply::text(FakeUpdateServer::releaseBytes()).closingAfter(5000); }),
         {}, Problem::downloadFailed},
        {"error status", fileReply([] { return HttpReply::empty(404); }), {}, Problem::downloadFailed},
        {"announced beyond the cap", [](Script& s) { s.announcedLength = (long long)maxDownloadBytes + 1; }, {},
         Problem::tooLarge},
        {"10 MiB feed", feedReply([] { return HttpReply::text("<rss>" + std::string(10 << 20, ' ') + "</rss>"); }),
         {}, Problem::feedInvalid},
        {"feed that is not RSS", feedReply([] { return HttpReply::text("<html/>"); }), {}, Problem::feedInvalid},
        {"feed redirected to file://", feedReply([] { return HttpReply::redirect(302, "file:///etc/passwd"); }), {},
         Problem::addressRefused},
        {"file redirected to file://", fileReply([] { return HttpReply::redirect(302, "file:///etc/passwd"); }), {},
         Problem::addressRefused},
        {"file redirected to remote http",
         fileReply([] { return HttpReply::redirect(301, "http://93.184.216.34/quillframe"); }), {},
         Problem::addressRefused},
        {"no newer version", [](Script& s) { s.version = "0.9"; }, {}, std::nullopt},
        {"same version", [](Script& s) { s.version = "1.0.0"; }, {}, std::nullopt},
    };
    // Each case gets its own server and program folder, so files left by one row cannot affect the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUpdateServer fake;
        fake.edit(c.script);
        EXPECT_EQ(checkAndInstall(fake, c.key), c.expected);
        EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
        EXPECT_EQ(modeOf(fake.program()), 0755u);
        // No previous copy may exist, since a failed update must stop before the old program is
        // moved aside.
        EXPECT_FALSE(std::filesystem::exists(fake.previous()));
        EXPECT_TRUE(fake.strayFiles().empty());
        // Each expected problem must also have a text to show; rows that end normally have none to
        // describe.
        if (c.expected) {
            EXPECT_FALSE(describe(*c.expected).isEmpty());
        }
    }
}

TEST(UpdateInstall, ACancelledDownloadLeavesNothing) {
    FakeUpdateServer fake;
    fake.edit([](FakeUpdateServer::Script& s) {
        // The reply stops after 4000 bytes, so the download cannot complete and only the cancel
        // flag ends it as expected.
        s.fileReply = [](const FakeUpdateServer&) {
            return HttpReply::text(FakeUpdateServer::releaseBytes()).stallingAfter(4000);
        };
    });
    const auto release = findUpdate(fake.feedUrl(), "1.0", nullptr);
    ASSERT_TRUE(release);
    CancelFlag cancel;
    std::thread canceller([&] {
        while (fake.http().bodyBytesSent() == 0) std::this_thread::yield();
        cancel.cancel();
    });
    try {
        installRelease(*release, fake.key().publicKeyBase64(), fake.program(), &cancel);
        // This records a failure without leaving the test, so the join below is still reached;
        // destroying a thread that was not joined would terminate the whole run.
        ADD_FAILURE() << "a cancelled download must not install";
    } catch (const Error& e) {
        EXPECT_EQ(e.problem, Problem::cancelled);
    }
    // The thread refers to the server and the flag on this stack, so it has to end before either
    // goes out of scope.
    canceller.join();
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
    EXPECT_TRUE(fake.strayFiles().empty());
}

TEST(UpdateInstall, AKilledDownloadLeavesTheProgramAndTheNextCheckCleansUp) {
    FakeUpdateServer fake;
    fake.edit([](FakeUpdateServer::Script& s) {
        s.fileReply = [](const FakeUpdateServer&) {
            return HttpReply::text(FakeUpdateServer::releaseBytes()).stallingAfter(4000);
        };
    });
    // The download runs in a process of its own because only a killed process skips all
    // destructors and error handling, leaving its partial file behind.
    QProcess helper;
    helper.start(QStringLiteral(QF_UPDATE_HELPER),
                 {QString::fromStdString(fake.feedUrl()), QString::fromStdString(fake.key().publicKeyBase64()),
                  QString::fromStdString(fake.program().string())});
    ASSERT_TRUE(helper.waitForStarted());
    // Finds the file the helper is writing. Exactly 4000 bytes means that everything sent before
    // the stall has reached the disk; a smaller file is still growing and does not count yet.
    auto partial = [&]() -> std::optional<std::filesystem::path> {
        for (const auto& name : fake.strayFiles()) {
            const auto path = fake.folder() / name;
            if (std::filesystem::file_size(path) == 4000) return path;
        }
        return std::nullopt;
    };
    // Polls for up to 20 seconds. On a timeout the helper's own output goes into the message, as
    // its errors are not visible otherwise.
    ASSERT_TRUE(QTest::qWaitFor([&] { return partial().has_value(); }, 20000)) << helper.readAll().toStdString();
    const std::filesystem::path leftover = *partial();
    // The prefix is derived from the program's path and ties a partial file to it; the cleanup
    // further down depends on that name.
    EXPECT_TRUE(leftover.filename().string().starts_with(downloadPrefix(fake.program())));
    // While incomplete, the file is open to its owner only and not executable; the installed
    // program has 0755.
    EXPECT_EQ(modeOf(leftover), 0600u);
    helper.kill();  // SIGKILL
    // Waiting matters for the cleanup below: once the process is gone, the kernel has closed its
    // files and released any lock it held on them.
    ASSERT_TRUE(helper.waitForFinished());

    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
    EXPECT_TRUE(std::filesystem::exists(leftover));

    // A download another live process still writes is left alone.
    const auto busy = fake.folder() / (downloadPrefix(fake.program()) + "busy");
    writeFileAtomically(busy, "partial");
    // A flock belongs to the open file description, not to the process, so this lock also blocks
    // an attempt made through a separate open in this same process.
    const int fd = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Lacks the download prefix, so the cleanup has to pass over it even though nobody holds a
    // lock on it.
    writeFileAtomically(fake.folder() / "notes.txt", "not ours");

    // Of the three extra files only the killed helper's is removed: "busy" is locked and
    // "notes.txt" has another name.
    EXPECT_EQ(removeStaleDownloads(fake.program()), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(busy));
    EXPECT_TRUE(std::filesystem::exists(fake.folder() / "notes.txt"));
    ::close(fd);
    // Closing the descriptor released the lock, so "busy" is now stale as well and is the one file
    // counted.
    EXPECT_EQ(removeStaleDownloads(fake.program()), 1);
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
}

TEST(UpdateInstall, OnlyAUserWritableFolderOutsideTheSystemIsUpdatable) {
    FakeUpdateServer fake;
    EXPECT_TRUE(isUpdatableLocation(fake.program()));
    // The path must name an existing file: a missing one, a folder, a relative path and an empty
    // one are all refused.
    EXPECT_FALSE(isUpdatableLocation(fake.folder() / "missing"));
    EXPECT_FALSE(isUpdatableLocation(fake.folder()));
    EXPECT_FALSE(isUpdatableLocation("relative/quillframe"));
    EXPECT_FALSE(isUpdatableLocation(""));
    EXPECT_FALSE(isUpdatableLocation("/usr/bin/env"));  // even for root, who can write there
    // A link from elsewhere into /usr counts where it leads.
    std::filesystem::create_symlink("/usr/bin/env", fake.folder() / "linked");
    // The link itself lies in the same folder as the updatable program, so only following it to
    // /usr/bin/env can give this refusal.
    EXPECT_FALSE(isUpdatableLocation(fake.folder() / "linked"));
    EXPECT_FALSE(runningExecutable().empty());
}

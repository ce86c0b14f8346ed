// The updater of the windowed application against a fake feed on 127.0.0.1,
// a key pair made here and a stand-in program in a temp folder.
#include <gtest/gtest.h>

#include <QTest>

#include <deque>

#include "core/AtomicFile.h"
#include "model/update/AppUpdater.h"
#include "model/update/UpdateController.h"
#include "model/update/UpdaterDelegate.h"
#include "model/workspace/WorkspacePrompts.h"
#include "support/FakeUpdateServer.h"

using namespace qf;
using qftest::FakeUpdateServer;

namespace {

// Stands in for the dialogs. runAlert stores the alert before it answers, so a test can check both
// what was asked and what the answer led to; the two file choosers report that nothing was chosen.
struct ScriptedPrompts : WorkspacePrompts {
    std::deque<int> answers;  // button index per alert; 0 when none left
    std::vector<WorkspaceAlert> alerts;
    int runAlert(const WorkspaceAlert& alert) override {
        alerts.push_back(alert);
        // An exhausted script presses button 0, so a closing notice such as the failed-install
        // alert needs no entry in answers.
        if (answers.empty()) return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> chooseSaveFile(const ProjectSavePanel&) override { return std::nullopt; }
    QStringList chooseOpenFiles(const OpenPanel&) override { return {}; }
};

// Builds a setup that AppUpdater accepts, with feed, key and program all taken from the fake. Each
// test declares the fake before the updater, so the fake is destroyed last. The final text is the
// running version: a feed offering 2.0 is newer, one offering 1.0 is not.
UpdateSetup setupFor(const FakeUpdateServer& fake) {
    return {QString::fromStdString(fake.feedUrl()), QString::fromStdString(fake.key().publicKeyBase64()),
            fake.program(), QStringLiteral("1.0")};
}

// Both variables belong to the whole process, so a value left by one test would change how the
// next test's updater starts. They are cleared before each test, in case the shell had set them,
// and again after it.
class AppUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("QUILLFRAME_FRESH");
        qunsetenv("QUILLFRAME_UPDATE_TEST");
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

// Starts from one setup that works and spoils a single field per case, so a failure names the
// field that was let through.
TEST_F(AppUpdaterTest, AvailableOnlyWithAFeedAKeyAndAnUpdatableProgram) {
    FakeUpdateServer fake;
    const UpdateSetup good = setupFor(fake);
    EXPECT_TRUE(AppUpdater::available(good));
    EXPECT_EQ(AppUpdater::feedURL(good), QString::fromStdString(fake.feedUrl()));

    // The env program is normally present under /usr, so that case is about where the program
    // lies, while the last one is about a file that is not there.
    const std::vector<std::pair<const char*, std::function<void(UpdateSetup&)>>> cases = {
        {"empty feed", [](UpdateSetup& s) { s.feedText.clear(); }},
        {"blank feed", [](UpdateSetup& s) { s.feedText = "   "; }},
        {"feed that is no URL", [](UpdateSetup& s) { s.feedText = "feed.xml"; }},
        {"feed that is a number", [](UpdateSetup& s) { s.feedText = "42"; }},
        {"missing key", [](UpdateSetup& s) { s.publicKeyText.clear(); }},
        {"blank key", [](UpdateSetup& s) { s.publicKeyText = " \n"; }},
        {"program under /usr", [](UpdateSetup& s) { s.executable = "/usr/bin/env"; }},
        {"program file missing", [&](UpdateSetup& s) { s.executable = fake.folder() / "gone"; }},
    };
    for (const auto& [name, change] : cases) {
        // A new copy per case keeps an earlier spoiled field from being the real reason for a
        // later refusal.
        UpdateSetup setup = good;
        change(setup);
        EXPECT_FALSE(AppUpdater::available(setup)) << name;
        // The static check and a constructed updater must agree: a refused setup still gives a
        // usable object, but one whose controller is null.
        AppUpdater updater(setup);
        EXPECT_FALSE(updater.isAvailable()) << name;
        EXPECT_EQ(updater.controller(), nullptr) << name;
    }
    EXPECT_FALSE(AppUpdater::feedURL(UpdateSetup{}));
}

// The variable is set before each updater is built. With a setup that is unavailable anyway, the
// delegate depends on the variable alone and no check can reach a server.
TEST_F(AppUpdaterTest, TheTestSwitchIsOnOnlyForExactlyOne) {
    const UpdateSetup off;  // unavailable: nothing starts
    // Near misses: a numeric reading would accept "01" and a trimming one " 1", so the value has
    // to match as whole text.
    for (const char* value : {"true", "01", "yes", " 1", ""}) {
        qputenv("QUILLFRAME_UPDATE_TEST", value);
        AppUpdater updater(off);
        EXPECT_EQ(updater.testDelegate(), nullptr) << value;
    }
    qputenv("QUILLFRAME_UPDATE_TEST", "1");
    AppUpdater updater(off);
    ASSERT_NE(updater.testDelegate(), nullptr);
    EXPECT_FALSE(updater.testDelegate()->shouldRelaunchApplication());
    EXPECT_EQ(updater.controller(), nullptr);
}

// The fresh variable holds "yes" here, so unlike the test switch it is not tied to the value "1".
TEST_F(AppUpdaterTest, AFreshRunMakesNoControllerUnlessTheTestSwitchIsOn) {
    FakeUpdateServer fake;
    qputenv("QUILLFRAME_FRESH", "yes");
    {
        AppUpdater updater(setupFor(fake));
        // The setup itself is good, so only the fresh run holds the controller back. Callers must
        // therefore test the controller for null even when isAvailable is true.
        EXPECT_TRUE(updater.isAvailable());
        EXPECT_EQ(updater.controller(), nullptr);
        EXPECT_FALSE(updater.canCheck());
        EXPECT_TRUE(fake.http().requests().empty());
    }

    // With the test switch the silent check starts at once and installs.
    qputenv("QUILLFRAME_UPDATE_TEST", "1");
    AppUpdater updater(setupFor(fake));
    ASSERT_NE(updater.controller(), nullptr);
    bool relaunched = false;
    // The action is in place before qWaitFor starts running events, so a relaunch during the wait
    // would be recorded.
    updater.controller()->setRelaunchAction([&] { relaunched = true; });
    EXPECT_TRUE(updater.controller()->automaticallyDownloadsUpdates());
    EXPECT_FALSE(updater.canCheck());  // the background check is running
    // canCheck turning true again marks the end of the background check; qWaitFor keeps the event
    // loop going meanwhile and gives up after 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updater.canCheck(); }, 20000));
    EXPECT_EQ(updater.controller()->outcome(), UpdateController::Outcome::installed);
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::releaseBytes());
    // The replaced program must still exist at previous() with its old bytes.
    EXPECT_EQ(readFile(fake.previous()), FakeUpdateServer::oldBytes());
    EXPECT_FALSE(relaunched);
}

// One updater goes through two checks: button 1 leaves the program alone, then buttons 0 and 0
// install and relaunch. This also shows that a declined update can be offered again.
TEST_F(AppUpdaterTest, AUserCheckAsksInstallsAndOffersARestart) {
    FakeUpdateServer fake;
    AppUpdater updater(setupFor(fake));
    ASSERT_NE(updater.controller(), nullptr);
    EXPECT_TRUE(updater.canCheck());
    EXPECT_TRUE(fake.http().requests().empty());  // no check before the user asks
    int relaunches = 0;
    updater.controller()->setRelaunchAction([&] { ++relaunches; });
    ScriptedPrompts prompts;
    updater.setPrompts(&prompts);

    // "Later" at the first question changes nothing.
    prompts.answers = {1};
    updater.checkNow();
    // checkNow returns while the check is still running, so a second one is refused until the
    // first has ended.
    EXPECT_FALSE(updater.canCheck());
    ASSERT_TRUE(QTest::qWaitFor([&] { return updater.canCheck(); }, 20000));
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, QStringLiteral("Đã có Quillframe 2.0."));
    EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{"Cài bản mới", "Để sau"}));
    EXPECT_EQ(updater.controller()->outcome(), UpdateController::Outcome::available);
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());

    // Install, then restart now.
    prompts.alerts.clear();
    prompts.answers = {0, 0};
    updater.checkNow();
    // Waits for the second alert, which comes only after the install. The relaunch count is then
    // read with no further wait, so the answer must be acted on as soon as runAlert returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.alerts.size() == 2; }, 20000));
    EXPECT_EQ(prompts.alerts[1].message, QStringLiteral("Đã cài Quillframe 2.0"));
    EXPECT_EQ(prompts.alerts[1].buttons, (QStringList{"Khởi động lại ngay", "Để sau"}));
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::releaseBytes());
    EXPECT_TRUE(updater.canCheck());
}

TEST_F(AppUpdaterTest, AFailedInstallSaysWhyAndKeepsTheProgram) {
    FakeUpdateServer fake;
    // A changed signedBytes makes the signature check fail after the user has agreed to install,
    // so the failure comes as a second alert.
    fake.edit([](FakeUpdateServer::Script& s) { s.signedBytes = "tampered"; });
    AppUpdater updater(setupFor(fake));
    ScriptedPrompts prompts;
    updater.setPrompts(&prompts);
    prompts.answers = {0};
    updater.checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.alerts.size() == 2; }, 20000));
    EXPECT_EQ(prompts.alerts[1].message, QStringLiteral("Không cài được bản cập nhật"));
    // Only the beginning is compared, which leaves the alert free to add more after the reason.
    EXPECT_TRUE(prompts.alerts[1].informative.startsWith(QStringLiteral("Chữ ký của bản cập nhật không hợp lệ")));
    EXPECT_EQ(updater.controller()->outcome(), UpdateController::Outcome::failed);
    EXPECT_EQ(updater.controller()->status(), update::describe(update::Problem::badSignature));
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
    EXPECT_TRUE(fake.strayFiles().empty());

    // Nothing newer: said so, nothing asked; a download a killed run left
    // behind is gone after the check.
    writeFileAtomically(fake.folder() / ".quillframe.download-0123456789abcdef", "partial");
    // The offered version now equals the running "1.0", so the same updater moves from failed to
    // upToDate.
    fake.edit([](FakeUpdateServer::Script& s) { s.version = "1.0"; });
    prompts.alerts.clear();
    updater.checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.alerts.empty(); }, 20000));
    EXPECT_EQ(prompts.alerts[0].message, QStringLiteral("Bạn đang dùng bản mới nhất"));
    EXPECT_EQ(updater.controller()->outcome(), UpdateController::Outcome::upToDate);
    EXPECT_TRUE(fake.strayFiles().empty());
}

// Only the key is cleared while the feed stays valid, so the empty request list shows that a
// missing key alone stops the network traffic. The alert is counted straight after checkNow,
// without waiting, and has a single button because there is nothing to choose.
TEST_F(AppUpdaterTest, WithoutUpdatesTheMenuActionExplainsAndChangesNothing) {
    FakeUpdateServer fake;
    UpdateSetup setup = setupFor(fake);
    setup.publicKeyText.clear();
    AppUpdater updater(setup);
    ScriptedPrompts prompts;
    updater.setPrompts(&prompts);
    updater.checkNow();
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, QStringLiteral("Bản này chưa bật tự cập nhật"));
    EXPECT_EQ(prompts.alerts[0].informative,
              QStringLiteral("Bản cài này được làm khi chưa có địa chỉ máy chủ cập nhật. Hãy cài bản mới hơn một lần "
                             "bằng tay; từ đó trở đi ứng dụng sẽ tự tìm bản mới."));
    EXPECT_EQ(prompts.alerts[0].buttons.size(), 1);
    EXPECT_TRUE(fake.http().requests().empty());
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
}

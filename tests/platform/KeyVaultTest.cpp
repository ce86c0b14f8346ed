// The key vault against a real Secret Service: scripts/test runs the suite
// inside dbus-run-session with gnome-keyring started; outside a session bus
// the tests that need one are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>

#include "platform/KeyVault.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

const QString kAccount = QStringLiteral("quillframe-test");
const char* kKey = "sk-ant-test-7f3a9c0d5e";

bool sessionBus() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

// Whether any file under the folder holds the text.
bool anyFileHolds(const fs::path& folder, const QByteArray& text) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return false;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file(ec)) continue;
        QFile f(QString::fromStdString(it->path().string()));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
}

}  // namespace

TEST(KeyVault, StoresTrimmedKeysAndBlankDeletes) {
    if (!sessionBus()) GTEST_SKIP() << "no session bus (scripts/test starts one)";
    ASSERT_TRUE(KeyVault::set(std::nullopt, kAccount));
    EXPECT_FALSE(KeyVault::get(kAccount));
    EXPECT_FALSE(KeyVault::get(QStringLiteral("never-stored-account")));

    ASSERT_TRUE(KeyVault::set(QStringLiteral("  %1\n").arg(kKey), kAccount));
    EXPECT_EQ(KeyVault::get(kAccount), QString::fromLatin1(kKey));
    // A second key replaces the first.
    ASSERT_TRUE(KeyVault::set(QStringLiteral("sk-second"), kAccount));
    EXPECT_EQ(KeyVault::get(kAccount), QStringLiteral("sk-second"));

    ASSERT_TRUE(KeyVault::set(QStringLiteral(" \n\t "), kAccount));
    EXPECT_FALSE(KeyVault::get(kAccount));
    ASSERT_TRUE(KeyVault::set(QStringLiteral("sk-third"), kAccount));
    ASSERT_TRUE(KeyVault::set(std::nullopt, kAccount));
    EXPECT_FALSE(KeyVault::get(kAccount));
}

// Run by the next test in a child process with no reachable session bus.
TEST(KeyVaultChild, DISABLED_NoSecretService) {
    EXPECT_FALSE(KeyVault::set(QString::fromLatin1(kKey), kAccount));
    EXPECT_FALSE(KeyVault::get(kAccount));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"})
        if (const char* folder = std::getenv(var)) EXPECT_FALSE(anyFileHolds(folder, kKey)) << var;
}

TEST(KeyVault, WithoutASecretServiceNothingIsStored) {
    qftest::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QString::fromStdString((home / "no-bus").string()));
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("HOME", QString::fromStdString(home.path().string()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=KeyVaultChild.DISABLED_NoSecretService"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_FALSE(anyFileHolds(home.path(), kKey));
}

/*
 * Drives the menu item that starts an update check and pins down when it is enabled and which
 * alerts it raises. One test uses an empty setup, where triggering only explains itself; the other
 * points the updater at a local fake server whose feed stalls, so the running state can be
 * observed. Both record alerts through a prompts object that must be set before the item is
 * triggered.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include "model/update/AppUpdater.h"
#include "model/update/UpdateController.h"
#include "model/workspace/WorkspacePrompts.h"
#include "support/FakeUpdateServer.h"
#include "ui/UpdateCommands.h"

using namespace qf;
using qftest::FakeUpdateServer;
using qftest::HttpReply;

namespace {

// Records each alert's text and answers 1 at once, so no dialog waits for a user.
struct CountingPrompts : WorkspacePrompts {
    QStringList messages;
    int runAlert(const WorkspaceAlert& alert) override {
        messages << alert.message;
        return 1;
    }
    std::optional<QString> chooseSaveFile(const ProjectSavePanel&) override { return std::nullopt; }
    QStringList chooseOpenFiles(const OpenPanel&) override { return {}; }
};

UpdateSetup setupFor(const FakeUpdateServer& fake) {
    return {QString::fromStdString(fake.feedUrl()), QString::fromStdString(fake.key().publicKeyBase64()),
            fake.program(), QStringLiteral("1.0")};
}

}  // namespace

TEST(UpdateCommands, WithoutUpdatesTheItemStaysEnabledAndExplains) {
    AppUpdater updater(UpdateSetup{});
    CountingPrompts prompts;
    updater.setPrompts(&prompts);
    QMenu menu(QStringLiteral("Quillframe"));
    QAction* item = ui::installUpdateCommands(&menu, updater);
    EXPECT_EQ(item->text(), QStringLiteral("Kiểm tra bản cập nhật…"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // Comparing the whole list also fails on a repeated alert.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Bản này chưa bật tự cập nhật")});

    // The test program lives in build/tests; screenshots go to build/screens.
    const QString screens = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
    QDir().mkpath(screens);
    menu.grab().save(screens + QStringLiteral("/update-commands.png"));
}

TEST(UpdateCommands, DisabledExactlyWhileAvailableUpdatesCannotStartACheck) {
    FakeUpdateServer fake;
    // The feed stalls, so a check stays running until it is cancelled.
    fake.edit([](FakeUpdateServer::Script& s) {
        s.feedReply = [](const FakeUpdateServer& f) { return HttpReply::text(f.feedText()).stallingAfter(10); };
    });
    // The variable stays set for the whole inner scope and is cleared before the second updater is
    // built, which expects an enabled item.
    qputenv("QUILLFRAME_FRESH", "1");
    {
        AppUpdater fresh(setupFor(fake));
        QMenu menu;
        EXPECT_FALSE(ui::installUpdateCommands(&menu, fresh)->isEnabled());
    }
    qunsetenv("QUILLFRAME_FRESH");

    AppUpdater updater(setupFor(fake));
    CountingPrompts prompts;
    updater.setPrompts(&prompts);
    QMenu menu;
    QAction* item = ui::installUpdateCommands(&menu, updater);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // No events are processed between trigger and this check, so the item must be disabled
    // synchronously.
    EXPECT_FALSE(item->isEnabled());
    // Waiting for body bytes ensures the cancel interrupts a reply already under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.http().bodyBytesSent() > 0; }, 10000));
    updater.controller()->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEnabled(); }, 10000));
    // A cancelled check produces exactly one failure alert.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Không kiểm tra được bản cập nhật")});
    EXPECT_EQ(readFile(fake.program()), FakeUpdateServer::oldBytes());
}

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <filesystem>

#include "app/Entry.h"
#include "core/Settings.h"
#include "support/TestData.h"

using qf::entry::findMode;

TEST(Entry, FindsTheFirstFlagOfTheTableAnywhere) {
    struct Case {
        QStringList args;
        const char* flag;  // nullptr: the window
        QStringList modeArgs;
    } cases[] = {
        {{"qf", "--cull", "a.jpg", "--render", "in.dng", "out.jpg"}, "--render", {"in.dng", "out.jpg"}},
        {{"qf", "--render", "x", "--render", "y"}, "--render", {"x", "--render", "y"}},
        {{"qf", "--render=x"}, nullptr, {}},
        {{"qf", "--RENDER", "x"}, nullptr, {}},
        {{"qf", "--unknown", "photo.jpg"}, nullptr, {}},
        {{"qf"}, nullptr, {}},
        {{}, nullptr, {}},
        {{"--horizon", "img.png", "3"}, "--horizon", {"img.png", "3"}},
        {{"qf", "--auto", "p.jpg", "o.jpg", "style", "extra"}, "--auto", {"p.jpg", "o.jpg", "style", "extra"}},
        {{"qf", "--download-model", "seg", "--share", "a.jpg"}, "--share", {"a.jpg"}},
    };
    for (const auto& c : cases) {
        auto mode = findMode(c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        if (!c.flag) {
            EXPECT_FALSE(mode.has_value());
            continue;
        }
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(mode->flag, c.flag);
        EXPECT_EQ(mode->arguments, c.modeArgs);
    }
}

// Starts the program offscreen with its settings and data under home.
static void startIn(QProcess& p, const std::filesystem::path& home, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QF_EXECUTABLE, arguments);
}

TEST(Entry, EveryStartRecordsTheDefaultLanguageAndUnbuiltModesFailClearly) {
    qftest::TempDir home;
    QProcess p;
    startIn(p, home.path(), {"--download-model", "no-such-model"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    qf::Settings settings(QString::fromStdString((home / "config" / "Quillframe" / "Quillframe.ini").string()));
    EXPECT_EQ(settings.stringList("AppleLanguages"), QStringList{"vi"});
}

TEST(Entry, APipeAsTheSettingsFileDoesNotHoldUpAStart) {
    qftest::TempDir home;
    const auto ini = home / "config" / "Quillframe" / "Quillframe.ini";
    std::filesystem::create_directories(ini.parent_path());
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    QProcess p;
    startIn(p, home.path(), {"--download-model", "no-such-model"});
    const bool finished = p.waitForFinished(60000);
    if (!finished) p.kill();
    ASSERT_TRUE(finished) << "the start waits on the pipe";
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Quillframe.ini")));
    EXPECT_EQ(std::filesystem::symlink_status(ini).type(), std::filesystem::file_type::fifo);
}

/*
 * Checks the settings store through real ini files in temporary folders: typed reads, change
 * signals, and paths that cannot hold settings. Values are set on one store and, in the first
 * test, read by a second one opened on the same file, so the text form on disk is covered too. The
 * other tests stay with one store at a time and count its changed signals or look at what is left
 * in the folder. A store must be destroyed or synced before the disk is examined, hence the inner
 * scopes.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sys/stat.h>

#include <filesystem>

#include "core/Settings.h"
#include "support/TestData.h"

TEST(Settings, TypedReadsFallBackOnWrongTypes) {
    qftest::TempDir dir;
    QString file = QString::fromStdString((dir / "s.ini").string());
    {
        qf::Settings s(file);
        s.setString("library.sort", "name");
        s.setInt("grid.size", 160);
        s.setBool("library.hidePairs", true);
        s.setDouble("view.zoom", 1.5);
        s.setStringList("session.tabs", {"/a b/one.qfproj", "/two.qfproj"});
        // A list of one must come back as a list, not as bare text.
        s.setStringList("AppleLanguages", {"en"});
        s.sync();
    }
    qf::Settings s(file);  // read back from disk, where everything is text
    EXPECT_EQ(s.intValue("grid.size", 0), 160);
    EXPECT_TRUE(s.boolValue("library.hidePairs", false));
    EXPECT_DOUBLE_EQ(s.doubleValue("view.zoom", 0), 1.5);
    EXPECT_EQ(s.stringValue("library.sort"), "name");
    EXPECT_EQ(s.stringList("session.tabs"), (QStringList{"/a b/one.qfproj", "/two.qfproj"}));
    EXPECT_EQ(s.stringList("AppleLanguages"), QStringList{"en"});
    // wrong types read as the default
    EXPECT_EQ(s.intValue("library.sort", 7), 7);
    EXPECT_TRUE(s.boolValue("grid.size", true));
    // 1.5 is not cut down to 1: a fraction counts as a wrong type for an integer.
    EXPECT_EQ(s.intValue("view.zoom", 3), 3);
    EXPECT_EQ(s.intValue("missing.key", -1), -1);
    EXPECT_EQ(s.stringValue("session.tabs", "d"), "d");
    EXPECT_FALSE(s.data("library.sort").has_value());
}

TEST(Settings, NotifiesOnlyOnRealChange) {
    qftest::TempDir dir;
    qf::Settings s(QString::fromStdString((dir / "s.ini").string()));
    QSignalSpy spy(&s, &qf::Settings::changed);
    s.setInt("grid.size", 100);
    s.setInt("grid.size", 100);
    s.setInt("grid.size", 120);
    s.remove("grid.size");
    s.remove("grid.size");
    // Three signals: set to 100, set to 120, first remove. The repeated set and the second remove
    // are silent. ASSERT, because the next line indexes the spy.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), "grid.size");
    EXPECT_FALSE(s.contains("grid.size"));
}

// A pipe where the file should be would block the start for ever inside the
// read; a folder cannot hold settings. Either is left as it is: the values
// live for this run only, and the store says why.
TEST(Settings, AFileThatIsNotARegularFileIsNeverOpenedNorReplaced) {
    struct Case {
        const char* what;
        bool pipe;
    } cases[] = {{"a pipe", true}, {"a folder", false}};
    for (const Case& c : cases) {
        qftest::TempDir dir;
        const auto path = dir / "Quillframe.ini";
        if (c.pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else std::filesystem::create_directory(path);
        // Taken without following links or opening the path, which would block on the pipe.
        const auto type = std::filesystem::symlink_status(path).type();
        {
            qf::Settings s(QString::fromStdString(path.string()));
            ASSERT_TRUE(s.problem().has_value()) << c.what;
            EXPECT_TRUE(s.problem()->contains(QString::fromStdString(path.string()))) << c.what;
            EXPECT_EQ(s.intValue("grid.size", 7), 7) << c.what;
            QSignalSpy spy(&s, &qf::Settings::changed);
            s.setInt("grid.size", 9);
            s.setInt("grid.size", 9);
            EXPECT_EQ(spy.count(), 1) << c.what;
            EXPECT_EQ(s.intValue("grid.size", 7), 9) << c.what;
            s.remove("grid.size");
            EXPECT_FALSE(s.contains("grid.size")) << c.what;
            // Leaves a value pending, so that sync and the destructor both have something they
            // could write.
            s.setString("library.sort", "date");
            s.sync();
        }
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << c.what;
        // One entry means no temporary or backup file was left either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.what << ": nothing beside it";
    }
    qftest::TempDir dir;
    EXPECT_FALSE(qf::Settings(QString::fromStdString((dir / "new.ini").string())).problem().has_value());
}

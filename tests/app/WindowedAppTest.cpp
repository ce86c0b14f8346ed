// The windowed program: its command-line open request, the snapshot hook,
// SIGTERM, SIGINT and SIGHUP (the pending edit is in the autosave, the exit
// status is 0) and the menus that follow the current tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppCommands.h"
#include "app/AppMenu.h"
#include "app/TerminationSignal.h"
#include "app/WindowedApp.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/Settings.h"
#include "model/tether/TetherModel.h"
#include "model/update/AppUpdater.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/project/ProjectFile.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "support/TestData.h"
#include "ui/common/ShortcutText.h"
#include "ui/library/FilterBar.h"
#include "ui/library/GridView.h"
#include "ui/library/PhotoListView.h"
#include "ui/window/ContentView.h"
#include "ui/window/KeyRouter.h"
#include "ui/window/MainWindow.h"
#include "ui/window/Shortcuts.h"
#include "ui/window/TabStrip.h"

namespace fs = std::filesystem;

namespace {

// Upper limit in milliseconds for the longer waits. qWaitFor returns as soon as its condition
// holds, so only a failing run takes this long.
constexpr int kWait = 60000;

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Answers for the user so that no test blocks on a dialog. Alerts return the preset button and are
// counted; both file panels behave as if cancelled.
struct QuietPrompts : qf::WorkspacePrompts {
    int answer = 0;  // the button pressed in every alert
    int alerts = 0;  // how many alerts were shown
    int runAlert(const qf::WorkspaceAlert&) override {
        ++alerts;
        return answer;
    }
    std::optional<QString> chooseSaveFile(const qf::ProjectSavePanel&) override { return std::nullopt; }
    QStringList chooseOpenFiles(const qf::OpenPanel&) override { return {}; }
};

TEST(WindowedApp, OpenRequestAndSnapshotDelayReadTheirTexts) {
    using qf::app::commandLineOpenRequest;
    // Made absolute against the folder the program was started in.
    const QString here = QString::fromStdString(fs::current_path().string());
    // The first argument that does not begin with a dash is taken and later ones are ignored. The
    // value after an option counts as such an argument, as the next case shows.
    EXPECT_EQ(commandLineOpenRequest({"qf", "a.jpg", "b.jpg"}), here + "/a.jpg");
    EXPECT_EQ(commandLineOpenRequest({"qf", "-platform", "offscreen"}), here + "/offscreen");
    // The path is tidied as text: "proj/.." cancels out and the closing slash goes, though no
    // folder named proj has to exist.
    EXPECT_EQ(commandLineOpenRequest({"qf", "./proj/../photos1/"}), here + "/photos1");
    EXPECT_EQ(commandLineOpenRequest({"qf", "/card/DCIM"}), QStringLiteral("/card/DCIM"));
    EXPECT_EQ(commandLineOpenRequest({"qf"}), QString());
    using qf::app::snapshotDelay;
    // Empty or unreadable text falls back to 4 seconds, while "0" is a valid delay and must not be
    // mistaken for a missing one.
    EXPECT_EQ(snapshotDelay(""), 4.0);
    EXPECT_EQ(snapshotDelay("abc"), 4.0);
    EXPECT_EQ(snapshotDelay("0.5"), 0.5);
    EXPECT_EQ(snapshotDelay("0"), 0.0);
}

// Drives the real executable from outside. The environment points its settings and data into a
// temporary home and asks for a snapshot and a saved project; those files are how the test learns
// what the window did.
TEST(WindowedApp, OpensTheCommandLinePhotoOnceShownAndEndsCleanlyOnSigterm) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", qpath(home / "config"));
    env.insert("XDG_DATA_HOME", qpath(home / "data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLFRAME_SNAPSHOT", qpath(home / "first.png"));
    // Without this the snapshot would wait for the default 4 seconds.
    env.insert("QUILLFRAME_SNAPSHOT_DELAY", "0");
    env.insert("QUILLFRAME_SAVE_PROJECT", qpath(home / "saved.qfproj"));
    p.setProcessEnvironment(env);
    p.start(QF_EXECUTABLE, {qpath(photo)});
    ASSERT_TRUE(p.waitForStarted(30000));
    // The saved project is the sign that the window came up and opened its photo. The snapshot is
    // checked right after without a wait of its own, so it has to be written no later than the
    // project.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(home / "saved.qfproj"); }, kWait));
    EXPECT_TRUE(fs::exists(home / "first.png"));
    const qf::ProjectFile saved = qf::ProjectFile::read(home / "saved.qfproj");
    ASSERT_TRUE(saved.folder.has_value());
    // Opening a single photo opens the folder it lies in.
    EXPECT_EQ(fs::path(saved.folder->toStdString()), photo.parent_path().lexically_normal());
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    // NormalExit tells a handled signal from a fatal one: a process killed by SIGTERM would be
    // reported as CrashExit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// The program started on a folder as a shell starts it, the argument given as
// bytes; what its tab opened, as the harness saves it; then ended by SIGTERM.
std::optional<QString> folderOpenedFromTheCommandLine(const fs::path& home, const std::string& argument,
                                                      const std::string& config) {
    const fs::path saved = home / "saved.qfproj";
    // A file left by an earlier case would end the wait below at once and be read as this run's
    // result.
    fs::remove(saved);
    // Inherited XDG_ and QUILLFRAME_ variables are dropped in the loop below, so the settings of
    // whoever runs the tests cannot reach the program or compete with the values given here.
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (home / config).string(),
                                    "XDG_DATA_HOME=" + (home / "data").string(), "QT_QPA_PLATFORM=offscreen",
                                    "QUILLFRAME_SAVE_PROJECT=" + saved.string()};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("XDG_") && !std::string_view(*e).starts_with("QUILLFRAME_"))
            env.emplace_back(*e);
    // These pointers lead into the strings of env, so env must not change from here until execve.
    // The list is built before the fork to leave the child no allocation to do.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Mutable copies, since execve takes char* and not const char*.
    std::string program = QF_EXECUTABLE, given = argument;
    char* argv[] = {program.data(), given.data(), nullptr};
    // fork and execve hand the argument over byte for byte. QProcess takes its arguments as
    // QString, which cannot carry a byte such as 0xE9 that is not valid UTF-8. Between fork and
    // execve the child makes only plain system calls.
    const pid_t child = ::fork();
    if (child == 0) {
        // Relative arguments such as "missing" are resolved against home. 127 is the shell's usual
        // status for a command that could not be run.
        if (::chdir(home.c_str()) != 0) ::_exit(127);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    // If the program never saves, it is killed outright instead of asked to end, so that the
    // waitpid below cannot hang on it.
    const bool written = QTest::qWaitFor([&] { return fs::exists(saved); }, kWait);
    ::kill(child, written ? SIGTERM : SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A text that matches none of the expected folders. It keeps "nothing was saved" apart from
    // nullopt, which means a project was saved with no folder open.
    if (!written) return QStringLiteral("(nothing saved)");
    return qf::ProjectFile::read(saved).folder;
}

// The folder named on the command line is read through its bytes: one whose
// name is not UTF-8 opens, not its parent. One that cannot be opened leaves
// the tab empty (and is said) rather than opening a folder of nothing.
TEST(WindowedApp, TheCommandLineFolderIsTheOneItsBytesName) {
    qftest::TempDir home;
    // 0xE9 is é in Latin-1 and, standing alone at the end, not valid UTF-8.
    const fs::path latin = home / std::string("caf\xe9");
    fs::create_directories(latin);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The picture is saved under a plain path and then moved with std::filesystem, because a
    // QString path could not name the Latin-1 folder.
    ASSERT_TRUE(image.save(qpath(home / "p.jpg"), "JPEG"));
    fs::rename(home / "p.jpg", latin / "p.jpg");
    // The folder and a photo inside it both lead to the folder. No shell expands the tilde here,
    // so "~/photos1" is taken literally and, like "missing", names nothing that exists.
    const struct {
        std::string argument;
        std::optional<QString> folder;
    } cases[] = {
        {"caf\xe9", qf::pathText(latin)},
        {"caf\xe9/p.jpg", qf::pathText(latin)},
        {"~/photos1", std::nullopt},
        {"missing", std::nullopt},
    };
    // Gives each run its own settings folder, config1 to config4, so no case starts from what the
    // one before it stored there.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(folderOpenedFromTheCommandLine(home.path(), c.argument, "config" + std::to_string(++run)),
                  c.folder);
    }
}

// The body of EXPECT_EXIT runs in a child process that ends itself with SIGTERM; the parent then
// reads what the child left on disk.
TEST(WindowedAppDeathTest, SigtermKeepsThePendingEditInTheAutosave) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    // Other tests in this program set the variable and leave it set, and the child inherits the
    // environment.
    qunsetenv("QUILLFRAME_FRESH");
    const fs::path folder = qf::autosave::folder();
    // The exit code tells the outcomes apart: 0 is the handled signal, 2 a photo that did not load
    // in time, 3 a signal that had not ended the program after 20 seconds. _Exit runs no
    // destructors, so those two paths save nothing on the way out.
    EXPECT_EXIT(
        {
            QuietPrompts prompts;
            qf::WorkspaceManager manager(prompts, qf::Settings::shared());
            manager.openPhotos(qpath(photo));
            qf::EditorModel& editor = manager.current().editor();
            if (!QTest::qWaitFor([&] { return !editor.displayImage().isNull() && !editor.hasBackgroundWork(); },
                                 kWait))
                std::_Exit(2);
            qf::Adjustments a = editor.adjustments();
            a.exposure = 0.75;
            editor.setAdjustments(a);  // waits for its commit pause
            qf::app::TerminationSignal termination([&manager] { manager.persistForTermination(); });
            ::raise(SIGTERM);
            QTest::qWait(20000);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // The autosave copy the terminated process wrote holds the edit.
    bool found = false;
    // The folder may hold autosaves of other tests too, so one copy with the edit is enough. 0.75
    // has an exact binary form, which makes the comparison with == sound.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const qf::ProjectFile copy = qf::ProjectFile::read(entry.path());
        for (const qf::Adjustments& recipe : copy.edits) found = found || recipe.exposure == 0.75;
    }
    EXPECT_TRUE(found);
}

// Ctrl-C in the terminal and the terminal closing end the window as SIGTERM
// does: a rating made just before is in the autosave the next start opens.
// A signal ignored when the program started (nohup) stays ignored.
TEST(WindowedAppDeathTest, TerminalSignalsSaveTheRatingUnlessIgnoredAtStart) {
    qunsetenv("QUILLFRAME_FRESH");
    qftest::TempDir dir;
    // Each signal runs twice. Left at its default it must save and end the program; ignored from
    // the start it must do neither.
    const struct {
        int signal;
        bool ignoredAtStart;
    } cases[] = {{SIGINT, false}, {SIGHUP, false}, {SIGINT, true}, {SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignoredAtStart ? ", ignored at start" : ""));
        // A photo of its own, so no autosave of another test holds its rating.
        const fs::path folder = dir / (std::to_string(c.signal) + (c.ignoredAtStart ? "-ignored" : ""));
        fs::create_directories(folder);
        const QString photo = qpath(folder / "p.jpg");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(photo, "JPEG"));
        // The signal's disposition is set before TerminationSignal is built, as it would be for a
        // program started under nohup. When ignored, raise has no effect, the child waits 300 ms
        // and leaves with 3, so 3 is the passing code there. Otherwise 0 is expected, and 2 means
        // the folder never loaded.
        EXPECT_EXIT(
            {
                ::signal(c.signal, c.ignoredAtStart ? SIG_IGN : SIG_DFL);
                QuietPrompts prompts;
                qf::WorkspaceManager manager(prompts, qf::Settings::shared());
                manager.openPhotos(qpath(folder));
                qf::LibraryModel& library = manager.current().library();
                if (!QTest::qWaitFor([&] { return !library.isLoading() && !library.visiblePaths().isEmpty(); },
                                     kWait))
                    std::_Exit(2);
                library.setRating(4, {photo});
                qf::app::TerminationSignal termination([&manager] { manager.persistForTermination(); });
                ::raise(c.signal);
                QTest::qWait(c.ignoredAtStart ? 300 : 20000);
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(c.ignoredAtStart ? 3 : 0), "");
        bool found = false;
        for (const auto& entry : fs::directory_iterator(qf::autosave::folder())) {
            // A file that cannot be read as a project is passed over, since the search covers the
            // whole shared folder. A photo missing from the ratings yields the default value and
            // not 4.
            try {
                found = found || qf::ProjectFile::read(entry.path()).ratings.value(photo) == 4;
            } catch (...) {
            }
        }
        // Checks both directions: the rating must be saved when the signal ends the program and
        // must be absent when the signal was ignored.
        EXPECT_EQ(found, !c.ignoredAtStart);
    }
}

// Builds the menu commands over a real workspace manager, with a bare widget in place of the main
// window. The settings are the process-wide ones, so a value a test stores outlasts its fixture.
class AppCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the manager is built, and not cleared in TearDown; tests that need it absent
        // unset it themselves.
        qputenv("QUILLFRAME_FRESH", "1");
        manager = std::make_unique<qf::WorkspaceManager>(prompts, qf::Settings::shared());
        commands = std::make_unique<qf::app::AppCommands>(*manager, &bar, &window);
    }
    // The commands were given the manager by reference, so they go first. Both are gone before the
    // menu bar and the window are destroyed.
    void TearDown() override {
        commands.reset();
        manager.reset();
    }
    // Looks an action up by its fixed Vietnamese key, not by the text on show, so the same key
    // still finds an item whose title has changed.
    QAction* act(const char* key) {
        QAction* a = commands->action(key);
        EXPECT_NE(a, nullptr) << key;
        return a;
    }

    // Declared ahead of the manager, which was given a reference to it, so that it is destroyed
    // later.
    QuietPrompts prompts;
    std::unique_ptr<qf::WorkspaceManager> manager;
    QWidget window;
    // A child of window and also a member. Declared after window, it is destroyed first and takes
    // itself off the parent's list; in the opposite order window would delete an object it does
    // not own.
    QMenuBar bar{&window};
    std::unique_ptr<qf::app::AppCommands> commands;
};

// Every menu item as Linux shows it: Ctrl, Shift, Alt and Meta, never the
// glyphs of another platform, in titles and in their shortcut column alike.
TEST_F(AppCommandsTest, NoMenuItemShowsAnotherPlatformsKeyGlyphs) {
    qf::app::installAppMenu(&bar, &window, prompts);
    // A std::function, because a lambda held in auto cannot call itself by name to enter submenus.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            const QString shown = a->text() + u' ' + a->toolTip() + u' ' + a->shortcut().toString(QKeySequence::NativeText);
            // The Command, Shift, Option and Control signs, in that order.
            for (QChar glyph : {QChar(0x2318), QChar(0x21E7), QChar(0x2325), QChar(0x2303)})
                EXPECT_FALSE(shown.contains(glyph)) << shown.toStdString();
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    // With an empty menu bar the walk would check nothing and still pass.
    ASSERT_FALSE(bar.actions().isEmpty());
    walk(bar.actions());
}

// Every shortcut is one Linux desktops leave to programs: none holds Meta
// (the Super key the desktop keeps for itself), none is bound twice, and the
// menus, the shortcuts sheet and the tooltips name the same combinations.
TEST_F(AppCommandsTest, ShortcutsAreLinuxOnesNamedAlikeEverywhere) {
    qf::app::installAppMenu(&bar, &window, prompts);
    QMap<QString, QString> bound;  // portable combination → the menu item holding it
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            // Covers the alternative shortcuts of an action as well as its main one, since any of
            // them could clash.
            for (const QKeySequence& keys : a->shortcuts()) {
                // The portable form does not depend on platform or language, so equal combinations
                // always give equal map keys.
                const QString portable = keys.toString(QKeySequence::PortableText);
                EXPECT_FALSE(keys[0].keyboardModifiers().testFlag(Qt::MetaModifier)) << a->text().toStdString();
                EXPECT_FALSE(bound.contains(portable))
                    << portable.toStdString() << ": " << a->text().toStdString() << " and "
                    << bound.value(portable).toStdString();
                bound.insert(portable, a->text());
            }
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    walk(bar.actions());
    // Guards against a walk that found few or no shortcuts and so had nothing to compare.
    ASSERT_GT(bound.size(), 30);
    // The tab strip's keys, from the same table, are no menu's.
    for (const int step : {1, -1}) {
        const QKeySequence keys = qf::ui::TabStrip::tabKeys(step);
        ASSERT_FALSE(keys.isEmpty()) << step;
        EXPECT_FALSE(keys[0].keyboardModifiers().testFlag(Qt::MetaModifier)) << step;
        EXPECT_FALSE(bound.contains(keys.toString(QKeySequence::PortableText)))
            << keys.toString().toStdString() << ": " << bound.value(keys.toString(QKeySequence::PortableText)).toStdString();
    }
    for (const qf::ui::ShortcutGroup& group : qf::ui::shortcutGroups())
        for (const qf::ui::ShortcutItem& item : group.items)
            EXPECT_FALSE(qf::ui::nativeKeyText(item.keys).contains(QStringLiteral("Meta"))) << item.what.toStdString();

    // The three the layout writes with keys Linux keeps or uses otherwise.
    const struct {
        const char* action;
        const char* sheetRow;
        const char* tooltip;  // a tooltip naming it, empty for none
        const char* keys;
    } moved[] = {
        {"Nhập ảnh từ thẻ nhớ…", "Nhập ảnh từ thẻ nhớ",
         "Chép ảnh từ thẻ nhớ vào kho ảnh: mỗi ngày một thư mục theo tên sự kiện, bỏ qua ảnh đã chép, có thể "
         "chép thêm bản dự phòng (⌃⌘I).",
         "Ctrl+I"},
        {"Ẩn khung thư mục", "Ẩn/hiện khung thư mục", "Ẩn khung thư mục (⌃⌘S)", "F9"},
        {"Chọn tất cả", "Chọn tất cả / bỏ chọn", "", "Ctrl+A"},
    };
    for (const auto& m : moved) {
        const QKeySequence keys(QString::fromLatin1(m.keys));
        const QString native = keys.toString(QKeySequence::NativeText);
        EXPECT_EQ(act(m.action)->shortcut(), keys) << m.action;
        // Stays empty if no row of the sheet has the expected title, and the startsWith check
        // below then fails.
        QString sheet;
        for (const qf::ui::ShortcutGroup& group : qf::ui::shortcutGroups())
            for (const qf::ui::ShortcutItem& item : group.items)
                if (item.what == qfTr(m.sheetRow)) sheet = qf::ui::nativeKeyText(item.keys);
        // Only the start is compared, as a row may list more than one combination, such as the one
        // for selecting and deselecting all.
        EXPECT_TRUE(sheet.startsWith(native)) << m.sheetRow << ": " << sheet.toStdString();
        if (*m.tooltip) {
            EXPECT_TRUE(qfTr(m.tooltip).contains(u'(' + native + u')')) << m.tooltip;
        }
    }
}

TEST_F(AppCommandsTest, MenusFollowTheTabAfterASwitch) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qf::Workspace& first = manager->current();
    manager->openPhotos(qpath(photo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.editor().source() != nullptr; }, kWait));
    EXPECT_TRUE(act("Xuất ảnh…")->isEnabled());
    EXPECT_TRUE(act("Phóng to")->isEnabled());
    // Turns the comparison on for this tab, which changes the menu item's title to the one that
    // switches it off.
    first.editor().compare(false);
    EXPECT_EQ(act("So sánh chia đôi  (Y)")->text(), QStringLiteral("Tắt so sánh  (Y)"));

    // The new tab becomes current and has no photo. Commands that need one go grey and the
    // comparison title returns to its default, while commands that do not depend on a photo stay
    // enabled.
    qf::Workspace& second = manager->newTab();
    EXPECT_EQ(&manager->current(), &second);
    EXPECT_FALSE(act("Xuất ảnh…")->isEnabled());
    EXPECT_FALSE(act("Phóng to")->isEnabled());
    EXPECT_EQ(act("So sánh chia đôi  (Y)")->text(), QStringLiteral("So sánh chia đôi  (Y)"));
    EXPECT_TRUE(act("Dự án mới")->isEnabled());
    EXPECT_TRUE(act("Ẩn khung thư mục")->isEnabled());

    // Actions look the tab up when they fire: ⌘W closes the current one.
    manager->setSelectedID(first.id());
    EXPECT_TRUE(act("Xuất ảnh…")->isEnabled());
    prompts.answer = 2;  // "Không lưu"
    act("Đóng dự án")->trigger();
    // The first tab is closed now, so the reference first must not be used from here on.
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_EQ(manager->tabs().front(), &second);
    EXPECT_FALSE(act("Xuất ảnh…")->isEnabled());
}

TEST_F(AppCommandsTest, ColumnSwitchesAndShortcuts) {
    qf::Settings& s = qf::Settings::shared();
    // Removes a value an earlier test may have stored, so the folder column counts as visible. The
    // refresh that follows makes the menu title read the setting again.
    s.remove(QStringLiteral("browser.visible"));
    commands->refresh();
    EXPECT_EQ(act("Ẩn khung thư mục")->text(), QStringLiteral("Ẩn khung thư mục"));
    act("Ẩn khung thư mục")->trigger();
    // The fallback is the opposite of what is expected, so the check passes only if the command
    // really stored false.
    EXPECT_FALSE(s.boolValue(QStringLiteral("browser.visible"), true));
    EXPECT_EQ(act("Ẩn khung thư mục")->text(), QStringLiteral("Hiện khung thư mục"));
    EXPECT_EQ(act("Ẩn khung thư mục")->shortcut(), QKeySequence(QStringLiteral("F9")));
    EXPECT_EQ(act("Làm lại")->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
    EXPECT_TRUE(act("Phóng to")->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+="))));
    // Hidden first, so the next command has to both choose the info tab and bring the column back.
    s.setBool(QStringLiteral("inspector.visible"), false);
    act("Thông tin")->trigger();
    EXPECT_EQ(s.stringValue(QStringLiteral("inspector.tab")), QStringLiteral("info"));
    EXPECT_TRUE(s.boolValue(QStringLiteral("inspector.visible"), false));
}

}  // namespace

// The window as the program puts it together: its menus and the router of
// single keys. Ctrl+A selects the text of a focused field, every photo in
// the grid; single keys still work; F9 and Ctrl+I do what the menus say.
TEST(WindowKeys, SelectAllLeavesTextFieldsTheirOwnAndSingleKeysStillWork) {
    qputenv("QUILLFRAME_FRESH", "1");
    qf::Settings& settings = qf::Settings::shared();
    settings.remove(QStringLiteral("browser.visible"));
    QuietPrompts prompts;
    qf::WorkspaceManager manager(prompts, settings);
    qf::ui::MainWindow window(manager);
    qf::app::AppCommands commands(manager, window.menuBar(), &window);
    // The router asks for the current workspace through the function each time, so it follows a
    // change of tab.
    qf::ui::KeyRouter router([&manager]() -> qf::Workspace& { return manager.current(); }, &window);
    qApp->installEventFilter(&router);
    window.resize(1280, 800);
    window.show();
    // Keyboard focus belongs to the active window; without this the setFocus calls below might not
    // take effect.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTemporaryDir dir;
    for (const char* name : {"anh1.jpg", "anh2.jpg", "anh3.jpg"}) {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        ASSERT_TRUE(photo.save(dir.filePath(QString::fromLatin1(name))));
    }
    // Taken before the folder is opened: the photos load into the current tab, so this reference
    // sees them arrive.
    qf::LibraryModel& library = manager.current().library();
    manager.openPhotos(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.items().size() == 3 && !library.isLoading(); }, kWait));
    library.setShowGrid(true);
    qf::ui::GridView* grid = window.currentContent()->gridView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isVisible(); }, kWait));

    // In the search field Ctrl+A is the field's own.
    QLineEdit* search = grid->filterBar()->searchField();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("anh"));
    // Emptied so that a Ctrl+A that wrongly reached the grid would show up as a selection.
    library.setSelection({});
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(search->selectedText(), QStringLiteral("anh"));
    EXPECT_TRUE(library.selection().isEmpty());
    // A letter typed there is text, not a flag.
    QTest::keyClick(search, Qt::Key_P);
    // The text was still selected from Ctrl+A, so the letter replaces it and the field holds "p",
    // not "anhp".
    EXPECT_EQ(search->text(), QStringLiteral("p"));
    // Lifts the filter, so the count of three below does not depend on what the field matched.
    search->clear();

    // In the grid it selects every photo; single keys act on them.
    grid->grid()->setFocus();
    QTest::keyClick(grid->grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(library.selection().size(), 3);
    QTest::keyClick(grid->grid(), Qt::Key_E);
    // E closes the grid, which shows that the router still handles single keys when no text field
    // has the focus.
    EXPECT_FALSE(library.showGrid());

    QTest::keyClick(&window, Qt::Key_F9);
    // Both F9 checks use a fallback opposite to the expected value, so each press has to store its
    // own result.
    EXPECT_FALSE(settings.boolValue(QStringLiteral("browser.visible"), true));
    QTest::keyClick(&window, Qt::Key_F9);
    EXPECT_TRUE(settings.boolValue(QStringLiteral("browser.visible"), false));
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(manager.showImport());
    manager.setShowImport(false);
    qApp->removeEventFilter(&router);
}

TEST(AppMenu, UpdateCheckComesFirstAndAlertsThroughTheWindowPromptsWhileTheMenuLives) {
    QuietPrompts prompts;
    QWidget window;
    // Owned by window, which deletes it at the end of the test.
    auto* bar = new QMenuBar(&window);
    QMenu* menu = qf::app::installAppMenu(bar, &window, prompts);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), qfTr("Kiểm tra bản cập nhật…"));
    EXPECT_NE(items[1]->menu(), nullptr);  // the language submenu follows
    EXPECT_EQ(items.last()->text(), qfTr("Thoát Quillframe"));

    // One updater serves the whole process and outlives this test's prompts, which is why the menu
    // has to detach them when it goes.
    qf::AppUpdater& updater = qf::AppUpdater::shared();
    if (updater.isAvailable()) GTEST_SKIP() << "this build carries an update feed; a check would go online";
    items[0]->trigger();
    EXPECT_EQ(prompts.alerts, 1);  // the explanation that self-updating is off

    // After this a check must no longer reach prompts, a local that dies with the test. The count
    // staying at 1 shows it was not called again.
    delete menu;
    updater.checkNow();
    EXPECT_EQ(prompts.alerts, 1);  // the updater no longer holds the window's prompts
}

// The hooks run twice on the same tab: without the variable nothing starts, with it tethering is
// active when the call returns.
TEST_F(AppCommandsTest, FirstShowStartsTetheringFromTheHarnessFolderOnlyWhenSet) {
    QString pending;
    qf::TetherModel& tether = manager->current().tether();
    qf::app::runFirstShowHooks(*manager, &window, pending);
    EXPECT_FALSE(tether.active());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("QUILLFRAME_TETHER_DIR", folder.path().toLocal8Bit());
    qf::app::runFirstShowHooks(*manager, &window, pending);
    // Unset right after the call, so the later tests in this process do not start tethering as
    // well.
    qunsetenv("QUILLFRAME_TETHER_DIR");
    EXPECT_EQ(tether.source(), qf::TetherSource::folder);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(tether.folder()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(tether.arrivalStyle(), qf::PhotoStyle::bright);
    EXPECT_TRUE(tether.active());
    EXPECT_FALSE(tether.lastError().has_value());
    // Stopped here because the temporary folder is deleted at the end of the test body, before
    // TearDown destroys the manager.
    tether.stop();
}

TEST_F(AppCommandsTest, FirstShowWritesTheAIServerPingWhenAsked) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("ping.txt"));
    // Nothing listens on port 1: the connection test fails at once.
    qf::Settings::shared().setString(QStringLiteral("ai.url"), QStringLiteral("http://127.0.0.1:1/v1"));
    QString pending;
    // A file name goes into the environment as bytes, in the encoding Qt uses for file names. The
    // hook has to read it during the call, as it is unset directly afterwards.
    qputenv("QUILLFRAME_PING_OUT", QFile::encodeName(out));
    qf::app::runFirstShowHooks(*manager, &window, pending);
    qunsetenv("QUILLFRAME_PING_OUT");
    // The connection test may finish after the hook returns, so the test waits up to 15 seconds
    // for the file to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 15000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("FAIL "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" | "))) << text.toStdString();
    // The settings are shared by the process, so the unreachable address must not stay behind for
    // later tests.
    qf::Settings::shared().setString(QStringLiteral("ai.url"), QString());
}

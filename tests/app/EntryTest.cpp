/*
 * Checks what the program does with its command line, partly by calling the argument functions
 * directly and partly by running the executable as a child process. Arguments are sorted into a
 * headless mode, a request the terminal can answer (usage, version, unknown option) or the window,
 * and the table tests cover that sorting. The process tests give the child a temporary home with
 * its own settings, then look at exit status, standard output and standard error. Settings and
 * environment have to be in place before the child starts, because it reads them on its own.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/Entry.h"
#include "app/HeadlessModes.h"
#include "app/TerminalRequest.h"
#include "core/Settings.h"
#include "support/TestData.h"

using qf::entry::findMode;

// The order of the mode table decides, not the order of the arguments: --render wins although
// --cull stands before it. The mode's arguments are whatever follows the chosen flag, so "--render
// x --render y" gives x, --render and y, while words before the flag are dropped. Flags match
// whole and in their exact case. The first word is searched too, as the --horizon case shows.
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
        // Stops here on an empty result, because the next lines dereference it.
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
    // Opened after the child has ended. The home was empty before, so the language in this file
    // was recorded by a start whose mode then failed.
    qf::Settings settings(QString::fromStdString((home / "config" / "Quillframe" / "Quillframe.ini").string()));
    EXPECT_EQ(settings.stringList("AppleLanguages"), QStringList{"vi"});
}

TEST(Entry, APipeAsTheSettingsFileDoesNotHoldUpAStart) {
    qftest::TempDir home;
    const auto ini = home / "config" / "Quillframe" / "Quillframe.ini";
    std::filesystem::create_directories(ini.parent_path());
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here, so a start that simply opened its settings file would hang.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    QProcess p;
    startIn(p, home.path(), {"--download-model", "no-such-model"});
    // The result is kept so that the child is killed before ASSERT_TRUE leaves the test.
    const bool finished = p.waitForFinished(60000);
    if (!finished) p.kill();
    ASSERT_TRUE(finished) << "the start waits on the pipe";
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Quillframe.ini")));
    // The pipe is still there: the start did not put a regular settings file in its place.
    // symlink_status looks at the path without opening it.
    EXPECT_EQ(std::filesystem::symlink_status(ini).type(), std::filesystem::file_type::fifo);
}

// Qt's own options go to the window with their values; "-" is a name and
// "--" ends the options; the first other option decides.
TEST(Entry, OptionsNeitherQtsNorOursAreUnknown) {
    using qf::entry::TerminalRequest;
    using Kind = TerminalRequest::Kind;
    // An empty request means that nothing is asked of the terminal. In the -display case ":0" is
    // taken as the option's value, and --version, coming first, beats --help. In the --rende case
    // the misspelling comes first and hides the later --help. "-help" with one dash is not
    // accepted as a spelling of --help.
    const struct {
        QStringList args;
        std::optional<TerminalRequest> request;
    } cases[] = {
        {{"qf"}, std::nullopt},
        {{"qf", "photos"}, std::nullopt},
        {{"qf", "-platform", "offscreen", "-style=fusion", "--reverse", "-session", "s1", "photos"}, std::nullopt},
        {{"qf", "-", "--", "-not-an-option"}, std::nullopt},
        {{"qf", "photos", "-h"}, TerminalRequest{Kind::usage, {}}},
        {{"qf", "-display", ":0", "--version", "--help"}, TerminalRequest{Kind::version, {}}},
        {{"qf", "--rende", "a.jpg", "--help"}, TerminalRequest{Kind::unknownOption, "--rende"}},
        {{"qf", "-help"}, TerminalRequest{Kind::unknownOption, "-help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(qf::entry::terminalRequest(c.args), c.request);
    }
}

namespace {

struct Answer {
    bool exited = false;  // ended by itself with a status, not killed by a signal
    int status = -1;
    QString out, err;
};

// The program run with no display at all (unless `platform` is one that
// needs none), in `language`, with its settings under home.
Answer runWithoutDisplay(const std::filesystem::path& home, const QStringList& arguments, const char* language,
                         const char* platform = "xcb", const char* standardOutput = nullptr) {
    // One settings folder for each language, so a Vietnamese and an English run under the same
    // home do not overwrite each other's choice. The data folder is shared.
    const auto config = home / language;
    qf::Settings(QString::fromStdString((config / "Quillframe" / "Quillframe.ini").string()))
        .setStringList("AppleLanguages", {QString::fromLatin1(language)});
    // Starts empty and takes its variables from the test support. The inserts after the loop come
    // last so that they replace inherited values.
    QProcessEnvironment env;
    for (const std::string& variable : qftest::inheritedEnvironment()) {
        // Split at the first '=', so a value with further ones stays whole: "A=b=c" gives A and
        // "b=c".
        const auto at = variable.find('=');
        env.insert(QString::fromStdString(variable.substr(0, at)), QString::fromStdString(variable.substr(at + 1)));
    }
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("QT_QPA_PLATFORM", platform);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(home.string()));
    // A failure here is an abort: no core file for it.
    p.setChildProcessModifier([] {
        // Runs in the child between fork and exec, so this process keeps its own limit.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    // "closed": started with no standard output at all, as by ">&-".
    const bool closed = standardOutput && std::string_view(standardOutput) == "closed";
    if (closed)
        p.setChildProcessModifier([] {
            // Setting a modifier replaces the earlier one, so the core limit has to be repeated
            // beside the close.
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            ::close(STDOUT_FILENO);
        });
    else if (standardOutput)
        p.setStandardOutputFile(QString::fromLatin1(standardOutput));
    p.start(QF_EXECUTABLE, arguments);
    if (!p.waitForFinished(60000)) {
        // The child is killed and then waited for before the call returns. The text below shows up
        // in the failed expectations, with exited false and status -1.
        p.kill();
        p.waitForFinished();
        return {false, -1, "(still running: the window opened)", {}};
    }
    // The exit code is meaningful after a normal exit only, hence the separate flag. Output
    // redirected by setStandardOutputFile is not captured, so out is then empty.
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// What the command line asks of the terminal is answered there, with no
// display and no window: the usage (every mode the entry dispatches, with
// its arguments, in the interface language), the version, an unknown
// option (status 2). With nothing asked of the terminal and no display, the
// window cannot open: said, with a failure status, not Qt's abort and its
// core file. A headless mode runs whatever platform the environment names.
TEST(Entry, TheTerminalIsAnsweredWithoutADisplay) {
    qftest::TempDir home;
    // Run once and kept as the reference: the "--help" case reuses it, while "-h" and the
    // offscreen run must print the same text. It is declared before the table because two of the
    // checks hold it by reference.
    const Answer help = runWithoutDisplay(home.path(), {"--help"}, "vi");
    const struct {
        const char* name;
        QStringList arguments;
        const char* language;
        const char* platform;
        int status;
        std::function<void(const Answer&)> check;
    } cases[] = {
        {"--help", {"--help"}, "vi", "xcb", 0,
         [](const Answer& a) {
             EXPECT_TRUE(a.out.startsWith("Cách dùng:\n")) << a.out.toStdString();
             EXPECT_TRUE(a.out.contains("\nNgôn ngữ giao diện: Tiếng Việt ")) << a.out.toStdString();
             // Walks the program's own mode table, so a mode added there is checked without a
             // change here. findMode must lead each row's flag back to itself, and the usage must
             // hold its entry: two spaces, the command with its arguments, then a line indented by
             // six.
             for (const qf::headless::ModeRow& mode : qf::headless::modeTable) {
                 SCOPED_TRACE(mode.flag);
                 ASSERT_TRUE(findMode({"qf", mode.flag}).has_value());
                 EXPECT_EQ(findMode({"qf", mode.flag})->flag.toStdString(), mode.flag) << "a mode the entry runs";
                 EXPECT_TRUE(a.out.contains("\n  quillframe " + QString::fromLatin1(mode.flag) + ' ' +
                                            QString::fromUtf8(mode.arguments) + "\n      "))
                     << a.out.toStdString();
             }
             EXPECT_TRUE(a.out.contains("\n  quillframe --render <input> <output> [adjustments.json]\n"));
             EXPECT_TRUE(a.out.contains("\n  quillframe --version\n"));
             EXPECT_EQ(a.err.toStdString(), "");
         }},
        {"-h", {"-h"}, "vi", "xcb", 0,
         [&](const Answer& a) { EXPECT_EQ(a.out.toStdString(), help.out.toStdString()); }},
        {"--help in English", {"--help"}, "en", "xcb", 0,
         [](const Answer& a) {
             EXPECT_TRUE(a.out.startsWith("Usage:\n")) << a.out.toStdString();
             EXPECT_TRUE(a.out.contains("\nInterface language: English ")) << a.out.toStdString();
             EXPECT_TRUE(a.out.contains("\n  quillframe --cull [<photo> …]\n"));
         }},
        {"--help with a display", {"--help"}, "vi", "offscreen", 0,
         [&](const Answer& a) { EXPECT_EQ(a.out.toStdString(), help.out.toStdString()); }},
        {"--version", {"--version"}, "vi", "xcb", 0,
         [](const Answer& a) {
             // Accepts "Quillframe 2" as well as "Quillframe 1.4.0": groups of digits joined by
             // dots, so a new version number needs no change here.
             EXPECT_TRUE(QRegularExpression("^Quillframe [0-9]+(\\.[0-9]+)*\n$").match(a.out).hasMatch())
                 << a.out.toStdString();
             EXPECT_EQ(a.err.toStdString(), "");
         }},
        {"--rende", {"--rende", "in.jpg", "out.jpg"}, "vi", "xcb", 2,
         [](const Answer& a) {
             EXPECT_EQ(a.out.toStdString(), "");
             EXPECT_EQ(a.err.toStdString(), "Quillframe không có tùy chọn “--rende”. Xem các chế độ và tùy chọn "
                                            "bằng “quillframe --help”.\n");
         }},
        {"--rende in English", {"--rende"}, "en", "xcb", 2,
         [](const Answer& a) {
             EXPECT_EQ(a.err.toStdString(),
                       "Quillframe has no option “--rende”. See the modes and options with “quillframe --help”.\n");
         }},
        {"the window", {}, "vi", "xcb", 1,
         [](const Answer& a) {
             // endsWith leaves room for other messages ahead of the sentence, such as those of
             // Qt's platform plugin.
             EXPECT_TRUE(a.err.endsWith("Không mở được cửa sổ Quillframe: không kết nối được với màn hình nào "
                                        "(DISPLAY hoặc WAYLAND_DISPLAY). Các chế độ dòng lệnh chạy được không cần "
                                        "màn hình: xem “quillframe --help”.\n"))
                 << a.err.toStdString();
         }},
        {"a mode", {"--download-model", "no-such-model"}, "vi", "xcb", 2,
         [](const Answer& a) { EXPECT_EQ(a.out.toStdString(), "unknown model\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as std::string, by content; two plain char pointers would be compared by
        // address.
        const Answer a = c.name == std::string("--help") ? help
                                                         : runWithoutDisplay(home.path(), c.arguments, c.language,
                                                                             c.platform);
        EXPECT_TRUE(a.exited) << "ended by a signal: " << a.err.toStdString();
        EXPECT_EQ(a.status, c.status) << a.out.toStdString() << a.err.toStdString();
        c.check(a);
    }
}

// Started with standard output closed ("quillframe --help >&-"), the answer
// and a mode's lines fail with that said, in a sentence of the interface
// language: never a number another file took meanwhile written into.
TEST(Entry, AClosedStandardOutputIsSaidToBeClosed) {
    qftest::TempDir home;
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    // Input for the --cull case, which can name it as plain "photo.png" because runWithoutDisplay
    // makes home the child's working directory.
    ASSERT_TRUE(photo.save(QString::fromStdString((home / "photo.png").string())));
    const struct {
        QStringList arguments;
        const char* language;
        const char* says;
    } cases[] = {
        {{"--help"}, "vi", "Không ghi được ra đầu ra chuẩn: đầu ra đã bị đóng.\n"},
        {{"--version"}, "en", "Couldn’t write to standard output: the output is closed.\n"},
        {{"--cull", "photo.png"}, "vi", "Không ghi được ra đầu ra chuẩn: đầu ra đã bị đóng.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Answer a = runWithoutDisplay(home.path(), c.arguments, c.language, "offscreen", "closed");
        EXPECT_TRUE(a.exited) << a.err.toStdString();
        EXPECT_EQ(a.status, 1);
        EXPECT_TRUE(a.err.endsWith(QString::fromUtf8(c.says))) << a.err.toStdString();
    }
}

// An answer the terminal cannot take (standard output on a full disk, as
// "quillframe --help > /dev/full") fails with the cause, never a success
// that wrote nothing.
TEST(Entry, AnAnswerThatCannotBeWrittenFails) {
    qftest::TempDir home;
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // On Linux /dev/full opens normally and fails writes with "no space left on device", so
        // the error arises when the answer is written, not when the child is started.
        const Answer a = runWithoutDisplay(home.path(), {option}, "vi", "xcb", "/dev/full");
        EXPECT_TRUE(a.exited) << a.err.toStdString();
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.err.toStdString(), "Không ghi được ra đầu ra chuẩn: ổ đĩa đã đầy.\n");
    }
}

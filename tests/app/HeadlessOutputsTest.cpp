// What every headless mode that writes files does with its output, and what
// every headless line does with outside text, run as the real executable:
// no output may be one of the mode's inputs, every failed write is said in
// one sentence of the interface language, and no line carries a control
// character to the terminal.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "app/AgentMode.h"
#include "app/HeadlessModes.h"
#include "app/ReducedJpeg.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "engine/export/OutputNames.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScriptedAgent.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    QString out, err;
    QString all() const { return out + err; }
};

// `config`: the settings folder (XDG_CONFIG_HOME), by default beside the run.
RunResult run(const QStringList& args, const fs::path& cwd, std::optional<fs::path> config = std::nullopt) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString(config.value_or(cwd / "config").string()));
    e.insert("XDG_DATA_HOME", QString::fromStdString((cwd / "data").string()));
    e.remove("QF_REPORT");
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, args);
    if (!p.waitForFinished(240000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void setLanguage(const fs::path& cwd, const char* code) {
    qf::Settings settings(QString::fromStdString((cwd / "config" / "Quillframe" / "Quillframe.ini").string()));
    settings.setStringList("AppleLanguages", {QString::fromLatin1(code)});
    settings.sync();
}

// A photo of noise: even compressed, its files are large.
void writeNoise(const fs::path& p, int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, random.generate() & 0xffffff);
    ASSERT_TRUE(img.save(QString::fromStdString(p.string())));
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QString lastLine(const QString& text) {
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back();
}

}  // namespace

// An output that is the photo itself, through whatever path, link or hard
// link, would replace the original: every mode that writes refuses it
// before any work and leaves the photo as it was.
TEST(HeadlessOutputs, NoModeWritesOverOneOfItsInputs) {
    qftest::TempDir dir;
    writeNoise(dir / "photo.png", 96, 64);
    fs::create_directory(dir / "sub");
    fs::create_symlink("../photo.png", dir / "sub" / "link.png");
    fs::create_hard_link(dir / "photo.png", dir / "hard.png");
    const std::string original = fileText(dir / "photo.png");
    const struct {
        const char* flag;
        std::function<QStringList(const QString& output)> args;
        int code;
    } modes[] = {
        {"--render", [](const QString& o) { return QStringList{"photo.png", o}; }, 2},
        {"--auto", [](const QString& o) { return QStringList{"photo.png", o}; }, 1},
        {"--advise", [](const QString& o) { return QStringList{"photo.png", o}; }, 1},
        {"--agent", [](const QString& o) { return QStringList{"photo.png", o, "sáng hơn", "claude"}; }, 1},
        {"--camera-look", [](const QString& o) { return QStringList{"photo.png", "n.jpg", o}; }, 1},
    };
    for (const auto& mode : modes)
        for (const char* output : {"photo.png", "./sub/../photo.png", "sub/link.png", "hard.png"}) {
            SCOPED_TRACE(std::string(mode.flag) + " " + output);
            const RunResult r = run(QStringList{mode.flag} + mode.args(output), dir.path());
            EXPECT_EQ(r.code, mode.code);
            EXPECT_TRUE(r.all().contains(QString::fromUtf8("”: đó chính là ảnh đầu vào"))) << r.all().toStdString();
            EXPECT_EQ(fileText(dir / "photo.png"), original);
            EXPECT_FALSE(fs::exists(dir / "n.jpg")) << "refused before any work";
        }
    EXPECT_TRUE(fs::is_symlink(dir / "sub" / "link.png"));
}

// The output check comes before the work; the write comes after it. However
// the output's name is changed in between (as anyone who may write in a
// shared folder can), the write lands where the output was when the work
// began, or nowhere: never on an input, never through a link put there
// meanwhile, and the refusal says so. Each case takes a mode's own steps (its
// output check, or the free name it reserves), changes the name, then writes
// as the mode does.
TEST(HeadlessOutputs, ANameChangedWhileThePhotoRendersSendsTheWriteNowhereElse) {
    qftest::TempDir dir;
    writeNoise(dir / "photo.png", 96, 64);
    std::ofstream(dir / "notes.txt") << "someone else's file";
    std::ofstream(dir / "kept.jpg") << "written through its link";
    fs::create_symlink("kept.jpg", dir / "link-before.jpg");
    fs::create_directory(dir / "OUT");
    fs::create_directory(dir / "EXPORT");
    const fs::path photo = dir / "photo.png";
    const auto checked = [&](const char* name) {
        const fs::path out = dir / name;
        EXPECT_FALSE(qf::headless::outputRefusal(out, {photo}).has_value());
        return out;
    };
    const struct {
        const char* name;
        std::function<fs::path()> begin;             // the mode's steps before the work: the output
        std::function<void(const fs::path&)> change;  // during the work
        bool refused;
    } cases[] = {
        {"--render/--auto: a link to the photo", [&] { return checked("out.jpg"); },
         [&](const fs::path& out) { fs::create_symlink("photo.png", out); }, true},
        {"a link to another file", [&] { return checked("out2.jpg"); },
         [&](const fs::path& out) { fs::create_symlink("notes.txt", out); }, true},
        {"--expert: the reserved empty file replaced by a link to the photo",
         [&] { return *qf::reserveOutputFile(dir / "OUT", "photo", "jpg"); },
         [&](const fs::path& out) {
             fs::remove(out);
             fs::create_symlink("../photo.png", out);
         },
         true},
        {"the output's folder replaced by a link to the photo's",
         [&] { return checked("EXPORT/photo.png"); },
         [&](const fs::path&) {
             fs::rename(dir / "EXPORT", dir / "EXPORT-moved");
             fs::create_symlink(".", dir / "EXPORT");
         },
         true},
        {"a link there before the work is written through", [&] { return checked("link-before.jpg"); },
         [](const fs::path&) {}, false},
    };
    const qf::imaging::Context context;
    const auto source = std::make_shared<qf::ImageSource>(photo, context, 1200);
    qf::Pipeline pipeline;
    const std::string original = fileText(photo), notes = fileText(dir / "notes.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = c.begin();
        c.change(out);
        std::optional<QString> failure;
        try {
            qf::headless::writeReducedJpeg(source, qf::Adjustments{}, pipeline, context, out, 700);
        } catch (const std::exception& e) {
            failure = qf::headless::writeFailure(e);
        }
        EXPECT_TRUE(fileText(photo) == original) << "the photo was written over";
        EXPECT_TRUE(fileText(dir / "notes.txt") == notes) << "another file was written over";
        if (c.refused) {
            ASSERT_TRUE(failure.has_value()) << "written through the name changed meanwhile";
            EXPECT_EQ(failure->toStdString(),
                      "Không ghi được “" + out.string() +
                          "”: trong lúc làm, tên này hoặc thư mục chứa nó đã bị thay bằng một liên kết tượng trưng "
                          "hoặc một tệp khác, nên không ghi gì; tệp cũ vẫn được giữ nguyên.");
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out)) || fs::is_symlink(dir / "EXPORT"))
                << "what was put there stays";
        } else {
            EXPECT_FALSE(failure.has_value()) << failure->toStdString();
            EXPECT_TRUE(fs::is_symlink(out));
            EXPECT_GT(fs::file_size(dir / "kept.jpg"), 1000u) << "the photo went through the link";
        }
        if (out.parent_path() == dir / "OUT") qf::releaseOutputFile(out);
    }
    for (const fs::path& folder : {dir.path(), dir / "OUT", dir / "EXPORT-moved"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".qf-")) << "a temporary was left behind";
}

// Whatever stops a write (an output that is no file, no name, a folder
// missing or read-only, a disk filled while writing) ends the mode with
// one "failed: " line whose reason is one sentence in the interface
// language: never silence, never the reason twice in two languages.
TEST(HeadlessOutputs, EveryWriteFailureIsOneSentenceInTheInterfaceLanguage) {
    qftest::TempDir dir;
    writeNoise(dir / "photo.png", 96, 64);
    writeNoise(dir / "big.png", 600, 400);
    qftest::makeSocket(dir / "socket.jpg");
    fs::create_directory(dir / "ro");
    fs::create_directory(dir / "small");
    const qftest::SmallDisk readOnly(dir / "ro", 1 << 20, true);
    const qftest::SmallDisk small(dir / "small", 64 << 10);
    const struct {
        const char* language;
        QStringList args;
        int code;
        const char* says;  // the last line
        bool only;         // the only line: said before any work
        bool needsDisk;
    } cases[] = {
        {"vi", {"--auto", "photo.png", "socket.jpg"}, 1,
         "failed: Không ghi được “socket.jpg”: đó là một socket, không phải là một tệp thường.", true, false},
        {"vi", {"--auto", "photo.png", "missing/out.jpg"}, 1,
         "failed: Không ghi được “missing/out.jpg”: thư mục không tồn tại.", true, false},
        {"vi", {"--auto", "photo.png", "ro/out.jpg"}, 1, "failed: Không ghi được “ro/out.jpg”: ổ đĩa chỉ cho đọc.",
         true, true},
        {"vi", {"--auto", "photo.png", ""}, 1, "failed: Không ghi được tệp: chưa có tên tệp nào được đưa ra.", true,
         false},
        {"vi", {"--render", "photo.png", ""}, 2, "bad output: Không ghi được tệp: chưa có tên tệp nào được đưa ra.",
         true, false},
        {"vi", {"--render", "photo.png", "socket.jpg"}, 2,
         "bad output: Không ghi được “socket.jpg”: đó là một socket, không phải là một tệp thường.", true, false},
        {"vi", {"--render", "big.png", "small/out.tif"}, 1, "failed: Không ghi được “small/out.tif”: ổ đĩa đã đầy.",
         true, true},
        {"vi", {"--render", "big.png", "small/out.jpg"}, 1, "failed: Không ghi được “small/out.jpg”: ổ đĩa đã đầy.",
         true, true},
        {"vi", {"--advise", "photo.png", "missing/out.jpg"}, 1,
         "failed: Không ghi được “missing/out.jpg”: thư mục không tồn tại.", true, false},
        {"en", {"--render", "photo.png", "missing/out.jpg"}, 1,
         "failed: Could not write “missing/out.jpg”: the folder does not exist.", true, false},
        {"en", {"--render", "big.png", "small/out.tif"}, 1, "failed: Could not write “small/out.tif”: the disk is full.",
         true, true},
        {"en", {"--auto", "photo.png", "socket.jpg"}, 1,
         "failed: Could not write “socket.jpg”: it is a socket, not a regular file.", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + (" " + c.args.join(' ').toStdString()));
        if (c.needsDisk && !(readOnly.mounted() && small.mounted())) continue;  // no mounting here
        setLanguage(dir.path(), c.language);
        const RunResult r = run(c.args, dir.path());
        EXPECT_EQ(r.code, c.code);
        const QString all = r.all();
        EXPECT_EQ(lastLine(all).toStdString(), c.says) << all.toStdString();
        if (c.only) EXPECT_EQ(all.toStdString(), std::string(c.says) + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "small" / "out.tif"));
    EXPECT_FALSE(fs::exists(dir / "small" / "out.jpg"));
}

// Outside text reaches every kind of line a headless mode prints: the
// settings problem said at start, the line for a mode this build lacks, a
// file's name, a model's answer, the AI address the settings hold. Escapes,
// bells and right-to-left overrides never reach the terminal, and a line
// break in a name never starts a forged line; nor do they when a mode hands
// its printing outside text it did not filter itself.
TEST(HeadlessOutputs, NoLineCarriesAControlCharacterToTheTerminal) {
    qftest::TempDir dir;
    const std::string hostile = "\x1b]0;owned\x07\u202e\nforged";
    const QString h = QString::fromStdString(hostile);
    writeNoise(dir / "photo.png", 96, 64);
    fs::copy_file(dir / "photo.png", dir / (hostile + ".png"));
    // A settings file that is a folder, under a hostile name.
    const fs::path config = dir / ("config" + hostile);
    fs::create_directories(config / "Quillframe" / "Quillframe.ini");
    // A model that answers with escapes.
    const std::string content = "{\"scene\":\"\\u001b]0;owned\\u0007\\u202e\\nforged\",\"lighting\":\"n\",\"color_cast\":\"x\","
                                "\"keep_mood\":false,\"issues\":[],\"exposure\":0.1,\"explanation\":\"ok\","
                                "\"style\":\"vivid\"}";
    qftest::LoopbackHttpServer server([&](const qftest::HttpSeen&) {
        qftest::HttpReply reply;
        reply.body = qf::json::Json{{"choices", {{{"message", {{"content", content}}}}}}}.dump();
        return reply;
    });
    {
        qf::Settings settings(QString::fromStdString((dir / "config" / "Quillframe" / "Quillframe.ini").string()));
        settings.setString("ai.url", QString::fromStdString(server.url("/v1")));
        settings.sync();
    }
    // An AI address that answers nowhere, as hostile as the rest: the line
    // that says so names it.
    const fs::path addressConfig = dir / "config-address";
    {
        std::string dead;
        {
            qftest::LoopbackHttpServer gone([](const qftest::HttpSeen&) { return qftest::HttpReply::empty(200); });
            dead = gone.url("/v1");
        }
        qf::Settings settings(QString::fromStdString((addressConfig / "Quillframe" / "Quillframe.ini").string()));
        settings.setString("ai.url", QString::fromStdString(dead + hostile));
        settings.sync();
    }
    auto process = [&](QStringList args, std::optional<fs::path> settings = std::nullopt) {
        return [=, &dir] { return run(args, dir.path(), settings).all(); };
    };
    const struct {
        const char* line;
        std::function<QString()> printed;
    } cases[] = {
        {"the settings problem", process({"--horizon", "missing.png", "0"}, config)},
        {"a mode this build lacks",
         [&] {
             testing::internal::CaptureStderr();
             qf::headless::unavailable("--" + h);
             return QString::fromStdString(testing::internal::GetCapturedStderr());
         }},
        {"--auto's photo line and failed write", process({"--auto", h + ".png", "missing/" + h + ".jpg"})},
        {"--auto's refused output", process({"--auto", h + ".png", h + ".png"})},
        {"--render's failed write", process({"--render", "photo.png", "missing/" + h + ".jpg"})},
        {"--horizon's failure", process({"--horizon", h + ".jpg", "0"})},
        {"--faces's face number", process({"--faces", "photo.png", h})},
        {"--cull's photo line", process({"--cull", h + ".png"})},
        {"--expert's folder problem", process({"--expert", h, h + ".png"})},
        {"--camera-look's failure", process({"--camera-look", h + ".dng", "n.jpg", "f.jpg"})},
        {"--advise's model answer", process({"--advise", h + ".png"})},
        {"--advise's AI address", process({"--advise", "photo.png"}, addressConfig)},
        {"a line of outside text the mode did not filter",
         [&] {
             testing::internal::CaptureStdout();
             qf::headless::printLine(QString::fromStdString("\x1b]0;owned\x07\u202egpj.exe"));
             return QString::fromStdString(testing::internal::GetCapturedStdout());
         }},
        {"--agent's steps and summary",
         [&] {
             auto agent = std::make_shared<qftest::ScriptedAgent>();
             agent->calls = {{QStringLiteral("finish"), qf::json::Json{{"summary", hostile}}}};
             qf::headless::AgentProviders providers{
                 [&](const QString&, QString&) -> qf::PhotoAgentPtr { return agent; }, [] {}};
             testing::internal::CaptureStdout();
             qf::headless::runAgentWith(
                 {QString::fromStdString((dir / "photo.png").string()),
                  QString::fromStdString((dir / "agent.jpg").string()), h},
                 providers);
             return QString::fromStdString(testing::internal::GetCapturedStdout());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString printed = c.printed();
        EXPECT_TRUE(printed.contains("]0;owned")) << "the text was printed: " << printed.toStdString();
        for (const QChar ch : printed) {
            const char16_t u = ch.unicode();
            const bool bidi = u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
                              (u >= 0x2066 && u <= 0x2069);
            EXPECT_TRUE(u == u'\n' || (u >= 0x20 && (u < 0x7f || u >= 0xa0) && !bidi))
                << int(u) << " in " << printed.toStdString();
        }
        for (const QString& line : printed.split(u'\n'))
            EXPECT_FALSE(line.startsWith("forged")) << printed.toStdString();
    }
}

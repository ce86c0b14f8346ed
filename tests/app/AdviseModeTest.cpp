// The --advise mode, run as the real executable against a chat-completions
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "core/Json.h"
#include "core/Settings.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;

namespace {

// The code stays -1 when the program did not finish, which matches none of the statuses expected
// below.
struct RunResult {
    int code = -1;
    QString out;
};

// Runs the executable to its end in the given folder. Settings and data go to subfolders of it, so
// the user's own are not touched and each temporary folder starts fresh. Relative photo and output
// names resolve there too.
RunResult run(const QStringList& args, const fs::path& cwd) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    e.insert("XDG_DATA_HOME", QString::fromStdString((cwd / "data").string()));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, args);
    // Waits up to four minutes. On a timeout the QProcess destructor kills the child, and the
    // default result reports the failure.
    if (!p.waitForFinished(240000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// The AI server address the executable reads from its settings.
void setServer(const fs::path& cwd, const std::string& url) {
    // Must be the file that run() leads the executable to through XDG_CONFIG_HOME, and must be
    // written before run() is called.
    qf::Settings settings(QString::fromStdString((cwd / "config" / "Quillframe" / "Quillframe.ini").string()));
    settings.setString("ai.url", QString::fromStdString(url));
    settings.setString("ai.model", "qwen-test");
    // Puts the values on disk now, since another process reads them.
    settings.sync();
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

// Goes from the argument errors to a full answer: the server's reply is parsed, printed line by
// line, turned into adjustments and rendered to a file.
TEST(AdviseMode, AsksTheServerPrintsTheAdviceAndWritesTheResult) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    // Status 2 is for missing arguments, status 1 for a photo that cannot be read.
    EXPECT_EQ(run({"--advise"}, dir.path()).code, 2);
    const RunResult missing = run({"--advise", "missing.jpg"}, dir.path());
    EXPECT_EQ(missing.code, 1);
    // The prefix has 8 characters, so a size above 10 demands a reason of at least three.
    EXPECT_TRUE(missing.out.startsWith("failed: ") && missing.out.size() > 10) << missing.out.toStdString();

    // Text stands before the JSON object on purpose: the answer has to be found inside the model's
    // prose.
    const std::string content =
        R"(Gợi ý: {"scene":"Hoa trong vườn","lighting":"nắng","color_cast":"hơi vàng","keep_mood":true,)"
        R"("issues":["góc trái tối"],"exposure":0.37,"warmth":-8,"explanation":"Sáng hơn.","style":"vivid"})";
    // Captures content by reference, which is declared earlier and so outlives the server. Every
    // request gets the same reply, which the RAW run below relies on.
    LoopbackHttpServer server([&](const HttpSeen&) {
        HttpReply reply;
        // The extra braces make choices an array with one object in it, the shape of a
        // chat-completions reply.
        reply.body = qf::json::Json{{"choices", {{{"message", {{"content", content}}}}}}}.dump();
        return reply;
    });
    // The address ends in a slash, yet the request below must arrive with a single slash before
    // chat.
    setServer(dir.path(), server.url("/v1/"));
    const RunResult r = run({"--advise", q(photo), "out.png"}, dir.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith("measured in ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(": ImageStats(p1: "));
    EXPECT_TRUE(lines[1].startsWith("auto: AutoTone(exposure: "));
    EXPECT_TRUE(lines[1].contains("  neutral: "));
    EXPECT_TRUE(lines[2].startsWith("AI in "));
    EXPECT_EQ(lines[3], "scene: Hoa trong vườn");
    EXPECT_EQ(lines[4], "light: nắng");
    EXPECT_EQ(lines[5], "cast: hơi vàng keep=true");
    EXPECT_EQ(lines[6], "issues: [\"góc trái tối\"]");
    EXPECT_EQ(lines[7], "why: Sáng hơn.");
    EXPECT_EQ(lines[8], "style: vivid");
    // The model asked for 0.37 and the applied value is 0.35. The line breaks in the pattern pin
    // the whole line.
    EXPECT_TRUE(r.out.contains("\n  Phơi sáng: 0.00 -> +0.35\n"));
    EXPECT_TRUE(r.out.contains("\n  Nhiệt độ màu: 0 -> "));

    const std::vector<HttpSeen> seen = server.requests();
    // Read before the RAW run, which sends a request of its own.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/v1/chat/completions");
    const qf::json::Json body = qf::json::Json::parse(seen[0].body);
    EXPECT_EQ(body["model"], "qwen-test");
    // The text part comes first in the message and carries the program's own measurements as a
    // list.
    EXPECT_NE(body["messages"][0]["content"][0]["text"].get<std::string>().find("Phân tích của phần mềm:\n- "),
              std::string::npos);

    // A .png name still gets JPEG data; a 640-px photo is not enlarged.
    QImageReader reader(q(dir.path() / "out.png"));
    // The reader tests the data and not just the suffix, so the name does not hide the real
    // format.
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(640, 480));

    // A RAW photo: its JPEG is reduced to 1200 px on the long edge.
    if (const auto raw = qftest::sharedFile("raw/colorchart.dng")) {
        // The server and the settings from above are still in use. Without the RAW file only this
        // part is left out.
        const RunResult rr = run({"--advise", q(*raw), "raw.jpg"}, dir.path());
        ASSERT_EQ(rr.code, 0) << rr.out.toStdString();
        EXPECT_TRUE(rr.out.contains("\n  Phơi sáng: 0.00 -> +0.35\n"));
        const QSize rawSize = QImageReader(q(dir.path() / "raw.jpg")).size();
        EXPECT_EQ(std::max(rawSize.width(), rawSize.height()), 1200);
    }
}

// The control characters are JSON escapes inside the content string, so they become real
// characters only once the executable has parsed the advice. Filtering the raw reply would not
// catch them.
TEST(AdviseMode, TheModelsWordsNeverDriveTheTerminal) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    // Clear screen, a window title with a bell, and a line break to forge output.
    const std::string content =
        "{\"scene\":\"\\u001b[2J\\u001b]0;owned\\u0007Hoa\\nstyle: fake\",\"lighting\":\"n\\r\\u009b1mắng\","
        "\"color_cast\":\"x\",\"keep_mood\":false,\"issues\":[\"a\\u001b[1Ab\"],\"exposure\":0.1,"
        "\"explanation\":\"ok\\u0007\",\"style\":\"vivid\"}";
    LoopbackHttpServer server([&](const HttpSeen&) {
        HttpReply reply;
        reply.body = qf::json::Json{{"choices", {{{"message", {{"content", content}}}}}}}.dump();
        return reply;
    });
    setServer(dir.path(), server.url("/v1"));
    const RunResult r = run({"--advise", q(photo)}, dir.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    for (QChar c : r.out) EXPECT_TRUE(c == u'\n' || c.unicode() >= 0x20) << int(c.unicode());
    // Checked apart because U+009B lies above 0x20 and passes the loop, though terminals may take
    // it as the start of a control sequence.
    EXPECT_FALSE(r.out.contains(QChar(0x9b)));
    const QStringList lines = r.out.split(u'\n');
    ASSERT_GE(lines.size(), 9);
    // Only the controls go and their printable remains stay. With the line break dropped, the
    // forged style text stays inside the scene line.
    EXPECT_EQ(lines[3], "scene: [2J]0;ownedHoastyle: fake");
    EXPECT_EQ(lines[4], QString::fromUtf8("light: n1mắng"));
    EXPECT_EQ(lines[6], "issues: [\"a[1Ab\"]");
    EXPECT_EQ(lines[7], "why: ok");
}

TEST(AdviseMode, UnreachableServerFails) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    std::string deadUrl;
    {
        // The server lives only in this block. Its address is kept, so the run meets a port where
        // nothing listens any more.
        LoopbackHttpServer gone([](const HttpSeen&) { return HttpReply::empty(200); });
        deadUrl = gone.url("/v1");
    }
    setServer(dir.path(), deadUrl);
    const RunResult r = run({"--advise", q(photo), "out.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Two lines come before the failure, just as the measured and auto lines come before the AI
    // line in a successful run.
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[2], QString::fromStdString("failed: Không kết nối được máy AI (" + deadUrl +
                                               "). Nút Tự động vẫn dùng được."));
    EXPECT_FALSE(fs::exists(dir.path() / "out.jpg"));
}

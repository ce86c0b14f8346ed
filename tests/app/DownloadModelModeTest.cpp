// The --download-model mode, run as the real executable against a fake model
// hub on 127.0.0.1 and a catalogue that pins the hub's files.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <filesystem>

#include "app/DownloadModelMode.h"
#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "engine/ai/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using qftest::HttpReply;
using qftest::HttpSeen;

namespace {

struct RunResult {
    int code = -1;
    QString out;
};

// The child shares this test program's private folders and settings.
RunResult downloadModel(const QString& id, const std::string& hub) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    // The child joins this address with a catalogue path: for url("/") and "m/w.gguf" the server
    // sees the target "/m/w.gguf".
    e.insert("QUILLFRAME_MODEL_HUB", QString::fromStdString(hub));
    p.setProcessEnvironment(e);
    p.start(QF_EXECUTABLE, QStringList{"--download-model", id});
    // Also false when the child does not start. The default result has the code -1, which matches
    // none of the codes 0, 1 and 2 expected below.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

}  // namespace

TEST(DownloadModelMode, InstallsFailsAndRefusesUnknownIds) {
    const std::string weights(100, 'w');
    const std::string projector(300, 'p');
    // The handler holds the two bodies by reference, so they are declared before the server and
    // outlive it. Other paths get a 404, which the missing.json run relies on.
    qftest::LoopbackHttpServer server([&](const HttpSeen& seen) {
        if (seen.target == "/m/w.gguf") return HttpReply::text(weights);
        if (seen.target == "/m/p.gguf") return HttpReply::text(projector);
        return HttpReply::text("no").withStatus(404);
    });
    qftest::TempDir dir;
    // Size and digest are computed from the bytes the server hands out, so an entry matches its
    // download: 100 bytes for the weights, 300 for the projector.
    const auto entry = [](const char* name, const char* path, const std::string& content) {
        return qf::json::Json{{"name", name}, {"path", path}, {"size", content.size()},
                              {"sha256", qf::sha256Hex(content)}};
    };
    const qf::json::Json good{{"files", {entry("Qwen3VL-2B-Instruct-Q4_K_M.gguf", "m/w.gguf", weights),
                                         entry("mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf", "m/p.gguf", projector)}}};
    qf::writeFileAtomically(dir / "good.json", good.dump());
    const qf::json::Json missing{{"files", {entry("Qwen3VL-2B-Instruct-Q4_K_M.gguf", "m/gone.gguf", weights),
                                            entry("mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf", "m/p.gguf", projector)}}};
    qf::writeFileAtomically(dir / "missing.json", missing.dump());
    auto useCatalogue = [&](const char* name) {
        qf::Settings::shared().setString("models.catalog", QString::fromStdString((dir / name).string()));
        // Written out before the child starts, since that is another process and cannot see this
        // one's unsaved settings.
        qf::Settings::shared().sync();
    };

    useCatalogue("missing.json");
    RunResult r = downloadModel("qwen3vl-2b", server.url("/"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "FAILED: Tải mô hình không thành công: máy chủ trả mã 404\n");

    useCatalogue("good.json");
    r = downloadModel("qwen3vl-2b", server.url("/"));
    EXPECT_EQ(r.code, 0);
    const std::string folder = qf::ModelStore::folder().string();
    // Small bodies may arrive in one piece or several: the lines in between vary.
    EXPECT_TRUE(r.out.endsWith(QString::fromStdString("qwen3vl-2b 100%\ninstalled qwen3vl-2b in " + folder + "\n")))
        << r.out.toStdString();
    // A space, one digit and the percent sign match 0% to 9% but not 37%, so this forbids a
    // progress line below the first tenth.
    EXPECT_FALSE(r.out.contains(QRegularExpression("qwen3vl-2b [0-9]%"))) << r.out.toStdString();
    EXPECT_EQ(qf::readFile(qf::ModelStore::folder() / "mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf"), projector);

    r = downloadModel("qwen-none", server.url("/"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "unknown model\n");

    // The shipped catalogue has no digests yet: nothing is fetched.
    qf::Settings::shared().remove("models.catalog");
    qf::Settings::shared().sync();
    // The count left by the earlier runs; finding it unchanged afterwards shows that the refusal
    // came before any request to the hub.
    const std::size_t before = server.requests().size();
    r = downloadModel("qwen35-4b", server.url("/"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("FAILED: Tải mô hình không thành công: chưa có mã kiểm tra")) << r.out.toStdString();
    EXPECT_EQ(server.requests().size(), before);
    // With an error code the removal does not throw. It takes away the model installed above,
    // since the folder is shared with the rest of the test program.
    std::error_code ec;
    fs::remove_all(qf::ModelStore::folder(), ec);
}

TEST(DownloadModelMode, ProgressLinesAtEachNewTenth) {
    struct Case {
        double fraction;
        const char* line;
    };
    // Carries the state from call to call, so the order of the cases matters: 0.37 enters a new
    // tenth and prints, 0.39 stays in it and prints nothing, 0.4 enters the next. 0.999 gives 99%,
    // cut and not rounded up, which leaves 100% to a finished download.
    int last = -1;
    const Case cases[] = {{0.05, ""}, {0.37, "m 37%"}, {0.39, ""}, {0.4, "m 40%"}, {0.999, "m 99%"}, {1.0, "m 100%"}};
    for (const Case& c : cases) EXPECT_EQ(qf::headless::downloadProgressLine("m", c.fraction, last), c.line) << c.fraction;
}

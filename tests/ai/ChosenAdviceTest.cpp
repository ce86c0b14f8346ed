/*
 * Checks how a chosen AI provider is turned into one advice request, and what happens when a piece
 * of it is missing or a reply is bad. The on-device test runs a real LocalEngine against a fake
 * server program steered by environment variables and files, while the other test uses an HTTP
 * server on the loopback address. Both go through ask(), which fixes the photo and the neutral
 * inputs so that only the provider settings vary. Environment variables and stored settings belong
 * to the whole process, so the order in which they are set, used and unset matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Settings.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/EngineError.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelStore.h"
#include "platform/KeyVault.h"
#include "support/LoopbackHttpServer.h"

using namespace qf;
namespace fs = std::filesystem;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;

namespace {

const std::vector<std::uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};

// Stands in for a download: each file gets the catalogued size without its content being written.
// The stream is opened and closed first because resize_file needs an existing file.
void install(const LocalModel& model) {
    for (const ModelFile& f : {model.weights, model.projector}) {
        const fs::path path = ModelStore::folder() / f.name.toStdString();
        fs::create_directories(path.parent_path());
        std::ofstream(path).close();
        fs::resize_file(path, std::uintmax_t(f.size));
    }
}

AIAdvice ask(const AIAdvisor::ChosenAI& chosen, LocalEngine* engine = nullptr) {
    return AIAdvisor::adviseWithChosenAI(chosen, kJpeg, ImageStats{}, AutoTone{}, 0, false, std::nullopt,
                                         PhotoStyle::natural, nullptr, engine);
}

// Counts requests, as the fake server writes one body per line. A file that does not exist gives
// 0, so a run that sent nothing needs no special case.
std::size_t lineCount(const fs::path& path) {
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

}  // namespace

TEST(ChosenAdvice, OnDeviceTriesOnceMoreOnlyAfterABadReply) {
    const LocalModel model = LocalModel::catalog().at(0);
    install(model);
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("qf-chosen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path replies = dir / "replies.txt", bodies = dir / "bodies.txt";
    setenv("QUILLFRAME_LLAMA", QF_FAKE_LLAMA, 1);
    setenv("FAKE_LLAMA_REPLIES", replies.c_str(), 1);
    setenv("FAKE_LLAMA_BODIES_OUT", bodies.c_str(), 1);
    AIAdvisor::ChosenAI chosen;
    chosen.provider = AgentProvider::onDevice;
    chosen.localModel = model;
    LocalEngine engine;

    // Turns each way a call can end into a string, so that one table can compare them. Any other
    // exception type escapes and fails the test.
    const auto outcome = [&](auto&& call) -> std::string {
        try {
            call();
        } catch (const AIError& e) {
            return "AIError " + e.description().toStdString();
        } catch (const json::Json::exception&) {
            return "reader";
        }
        return "advice";
    };
    struct Run {
        std::vector<std::string> script;
        const char* env;
        std::string expected;
        std::size_t requests;
    };
    // Only a reply that arrived but holds no JSON is asked for again, and only once: text then
    // JSON gives advice after 2 requests, text twice gives the error after 2. A chat reply that
    // cannot be parsed, or a closed connection, ends after 1.
    const std::vector<Run> runs = {
        {{"không có gì", R"({"exposure": 0.4})"}, nullptr, "advice", 2},
        {{"không có gì", "vẫn không"}, nullptr, "AIError Máy AI trả lời không đúng dạng: không có JSON", 2},
        {{R"({"exposure": 0.4})"}, "FAKE_LLAMA_CHAT_RAW", "reader", 1},
        {{R"({"exposure": 0.4})"}, "FAKE_LLAMA_CHAT_CLOSE",
         "AIError AI trên máy không trả lời. Thử lại, hoặc chọn mô hình nhỏ hơn ở nút bánh răng.", 1},
    };
    for (const Run& run : runs) {
        engine.stop();  // a fresh server reads the script
        {
            std::ofstream out(replies);
            for (const std::string& line : run.script) out << line << '\n';
        }
        // Removed before each run so that the line count belongs to this run alone.
        fs::remove(bodies);
        // Set while no server is running, so the one started by the next request sees it. It is
        // unset again after the call, or the following run would fail in the same way.
        if (run.env) setenv(run.env, "<html>oops</html>", 1);
        const auto before = engine.lastUse();
        AIAdvice advice;
        EXPECT_EQ(outcome([&] { advice = ask(chosen, &engine); }), run.expected) << run.script[0];
        if (run.env) unsetenv(run.env);
        EXPECT_EQ(lineCount(bodies), run.requests) << run.expected;
        // The time of last use has to move forward after failed requests too, not just after
        // advice.
        EXPECT_GT(engine.lastUse(), before) << run.expected;
        if (run.expected == "advice") {
            EXPECT_EQ(advice.exposure, 0.4);
            // Reads the first line only, which is the first request of the run, and checks that
            // the short-text schema was sent with it.
            const json::Json body = json::Json::parse([&] {
                std::ifstream in(bodies);
                std::string line;
                std::getline(in, line);
                return line;
            }());
            EXPECT_EQ(body["model"], "local");
            EXPECT_EQ(body["response_format"]["json_schema"]["schema"], json::Json(AIAdvisor::shortTextSchema()));
        }
    }
    // Later tests in this process would otherwise start the fake program too.
    unsetenv("QUILLFRAME_LLAMA");
    unsetenv("FAKE_LLAMA_REPLIES");
    unsetenv("FAKE_LLAMA_BODIES_OUT");
    fs::remove_all(dir);
}

TEST(ChosenAdvice, ProvidersAndTheirMissingPieces) {
    LoopbackHttpServer server([](const HttpSeen&) {
        HttpReply reply;
        reply.body = json::Json{{"choices", {{{"message", {{"content", R"({"contrast": 12})"}}}}}}}.dump();
        return reply;
    });
    AIAdvisor::ChosenAI chosen;
    chosen.provider = AgentProvider::local;
    chosen.url = QString::fromStdString(server.url("/v1"));
    chosen.model = "m1";
    EXPECT_EQ(ask(chosen).contrast, 12);
    EXPECT_EQ(json::Json::parse(server.requests().at(0).body)["model"], "m1");

    chosen.provider = AgentProvider::claude;
    // Points the Claude request at the test server, so one sent by mistake would show up in its
    // request count.
    chosen.endpoint = server.url("/v1/messages");
    // A missing key and a key of blanks are treated alike: both throw before anything is sent.
    for (const std::optional<QString>& key : {std::optional<QString>(), std::optional<QString>(" ")}) {
        chosen.apiKey = key;
        EXPECT_THROW(ask(chosen), AgentError);
    }
    EXPECT_EQ(server.requests().size(), 1u);  // nothing sent without a key

    // Neither a local model nor an engine is given here, and the error must say that the model is
    // missing.
    chosen.provider = AgentProvider::onDevice;
    try {
        ask(chosen);
        ADD_FAILURE();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind, EngineError::Kind::noModel);
    }

    // The settings as read for a request.
    Settings::shared().setString(AISettings::kUrlKey, "http://10.0.0.7:8000/v1/");
    Settings::shared().remove(AISettings::kModelKey);
    AgentSettings::setProvider(AgentProvider::local);
    const AIAdvisor::ChosenAI now = AIAdvisor::ChosenAI::current();
    // The trailing slash is dropped from the stored address, and a removed model setting falls
    // back to the default name.
    EXPECT_EQ(now.url, "http://10.0.0.7:8000/v1");
    EXPECT_EQ(now.model, "qwen3.6-27b");

    // The key is not read with the settings (the vault can block the caller's
    // thread), only by withKey() on the worker; no key outside Claude.
    const QString account = QString::fromLatin1(AgentSettings::kKeyAccount);
    // The vault is cleared only where a session bus exists. If a key is still found afterwards,
    // the checks below are skipped, because they need the key to come from the environment.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) KeyVault::set(std::nullopt, account);
    if (!KeyVault::get(account)) {
        setenv("ANTHROPIC_API_KEY", "sk-from-env", 1);
        // The variable is set, yet a local provider gets no key from it.
        EXPECT_FALSE(now.withKey().apiKey);
        AgentSettings::setProvider(AgentProvider::claude);
        const AIAdvisor::ChosenAI claude = AIAdvisor::ChosenAI::current();
        EXPECT_FALSE(claude.apiKey);
        EXPECT_EQ(claude.withKey().apiKey, QStringLiteral("sk-from-env"));
        unsetenv("ANTHROPIC_API_KEY");
        AgentSettings::setProvider(AgentProvider::local);
    }

    // The endpoint override holds only for a plain loopback address.
    for (const auto& [value, expected] :
         std::vector<std::pair<const char*, std::string>>{{"http://127.0.0.1:9/v1/messages", "http://127.0.0.1:9/v1/messages"},
                                                           {"http://evil.example/v1/messages", AIAdvisor::kAnthropicEndpoint},
                                                           {"http://127.0.0.1@evil.example/", AIAdvisor::kAnthropicEndpoint},
                                                           {"file:///etc/passwd", AIAdvisor::kAnthropicEndpoint}}) {
        // In the third value the loopback address is merely the user part before the "@"; the host
        // is what follows, so the default endpoint is expected.
        setenv("QUILLFRAME_ANTHROPIC_URL", value, 1);
        EXPECT_EQ(AIAdvisor::anthropicEndpoint(), expected) << value;
    }
    unsetenv("QUILLFRAME_ANTHROPIC_URL");
    EXPECT_EQ(AIAdvisor::anthropicEndpoint(), AIAdvisor::kAnthropicEndpoint);
}

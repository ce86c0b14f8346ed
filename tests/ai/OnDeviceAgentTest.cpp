/*
 * Checks how an on-device agent is run and how the stored settings decide which agent is built.
 * The first test puts placeholder model files in the model store, points the engine at a fake
 * server program through environment variables, and follows two runs and one failed start on the
 * same engine. The second walks one shared settings store through the local, on-device and Claude
 * choices. Its steps build on each other, because stored keys and installed files stay in place
 * from one step to the next. Both tests change process-wide state, so the order of the set and
 * unset calls matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AgentDeskPhoto.h"
#include "core/Settings.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/ClaudeAgent.h"
#include "engine/ai/EngineError.h"
#include "engine/ai/LocalAgent.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelStore.h"
#include "engine/ai/OnDeviceAgent.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Makes the model look downloaded without its data: both files get the name and the exact size the
// catalogue gives, but their content is only zeros.
void install(const LocalModel& model) {
    for (const ModelFile& f : {model.weights, model.projector}) {
        const fs::path path = ModelStore::folder() / f.name.toStdString();
        fs::create_directories(path.parent_path());
        std::ofstream(path).close();
        // resize_file needs an existing file, which is why an empty one is created and closed just
        // before. Growing it this way writes no model data.
        fs::resize_file(path, std::uintmax_t(f.size));
    }
}

}  // namespace

TEST(OnDeviceAgent, StartsTheServerThenWorksAgainstIt) {
    const LocalModel model = LocalModel::catalog().at(0);
    install(model);
    const agenttest::DeskPhoto photo;
    const std::unique_ptr<AgentDesk> desk = photo.desk();
    qftest::TempDir dir;
    {
        // The temporary stream is flushed and closed at the end of this statement, so the scripted
        // reply is complete before a server can read it.
        std::ofstream(dir / "replies.txt") << R"({"thought": "ổn", "action": "finish", "adjustments": {}, "summary": "Xong"})"
                                           << '\n';
    }
    // A child process takes its environment when it starts, so these three must be set before the
    // first run launches the server.
    setenv("QUILLFRAME_LLAMA", QF_FAKE_LLAMA, 1);
    setenv("FAKE_LLAMA_REPLIES", (dir / "replies.txt").c_str(), 1);
    setenv("FAKE_LLAMA_BODIES_OUT", (dir / "bodies.txt").c_str(), 1);
    LocalEngine engine;
    // The agent keeps a pointer to the engine. The engine is declared first and so is destroyed
    // last.
    OnDeviceAgent agent(model, &engine);
    std::vector<std::pair<AgentStep::Kind, QString>> rows;
    const AgentLog log = [&](const AgentStep& s) { rows.emplace_back(s.kind, s.text); };
    EXPECT_EQ(agent.run("x", *desk, 8, [] { return false; }, log), "Xong");
    // An assertion rather than an expectation, since the next lines index the first two rows.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(AgentStep::Kind::action, QString("Đang khởi động AI trên máy…")));
    EXPECT_EQ(rows[1], std::make_pair(AgentStep::Kind::action, QString("Đọc bảng phân tích và xem ảnh")));
    std::ifstream in(dir / "bodies.txt");
    std::string body;
    // Only the first line is read, which is the first request the fake server wrote down.
    std::getline(in, body);
    EXPECT_EQ(json::Json::parse(body)["model"], "local");

    // Warm: nothing of its own is logged, and the server is reused.
    rows.clear();
    // Taken between the two runs, so the strict comparison below proves that the second run itself
    // moved the time forward.
    const auto before = engine.lastUse();
    EXPECT_EQ(agent.run("x", *desk, 8, [] { return false; }, log), "Xong");
    EXPECT_EQ(rows.front().second, "Đọc bảng phân tích và xem ảnh");
    // Counts both runs: a second launch would make this 2.
    EXPECT_EQ(engine.launches(), 1);
    EXPECT_GT(engine.lastUse(), before);
    unsetenv("QUILLFRAME_LLAMA");
    unsetenv("FAKE_LLAMA_REPLIES");
    unsetenv("FAKE_LLAMA_BODIES_OUT");

    // No program: the start's error ends the run at once.
    engine.stop();
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    // The exception is caught here, so the real PATH is put back on the next line.
    EXPECT_THROW(agent.run("x", *desk, 8, [] { return false; }, log), EngineError);
    setenv("PATH", path.c_str(), 1);
}

TEST(MakeAgent, ThePickedProviderAndWhatItNeeds) {
    unsetenv("ANTHROPIC_API_KEY");
    // Models installed by an earlier test in the same process would change the default choice, so
    // the folder goes first.
    fs::remove_all(ModelStore::folder());
    Settings& settings = Settings::shared();
    settings.remove(AgentSettings::kProviderKey);
    // Nothing stored, nothing installed: the local network.
    auto agent = AgentSettings::makeAgent();
    ASSERT_TRUE(dynamic_cast<LocalAgent*>(agent.get()));
    settings.setString(AISettings::kUrlKey, "http://10.1.2.3:8000/v1/");
    settings.setString(AISettings::kModelKey, "gemma");
    const auto made = AgentSettings::makeAgent();
    // Borrowed from the owning pointer above, and valid only while that one lives.
    const auto* local = dynamic_cast<LocalAgent*>(made.get());
    ASSERT_TRUE(local);
    // The stored address ends in a slash and the agent's does not.
    EXPECT_EQ(local->baseURL, "http://10.1.2.3:8000/v1");
    EXPECT_EQ(local->model, "gemma");

    AgentSettings::setProvider(AgentProvider::onDevice);
    // Written out instead of EXPECT_THROW so that the message can be compared too; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        AgentSettings::makeAgent();
        ADD_FAILURE();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.description(), "Chưa tải mô hình AI về máy. Mở cài đặt Trợ lý AI để tải.");
    }
    // The second catalogue entry is installed, not the first, so an agent that simply took the
    // first entry would fail the comparison below.
    const LocalModel model = LocalModel::catalog().at(1);
    install(model);
    auto onDevice = AgentSettings::makeAgent();
    ASSERT_TRUE(dynamic_cast<OnDeviceAgent*>(onDevice.get()));
    EXPECT_EQ(dynamic_cast<OnDeviceAgent*>(onDevice.get())->model, model);

    AgentSettings::setProvider(AgentProvider::claude);
    EXPECT_THROW(AgentSettings::makeAgent(), AgentError);
    setenv("ANTHROPIC_API_KEY", "", 1);
    // A variable that is set but empty counts as no key.
    EXPECT_THROW(AgentSettings::makeAgent(), AgentError);
    setenv("ANTHROPIC_API_KEY", "sk-env", 1);
    settings.setString(AgentSettings::kClaudeModelKey, "claude-next-1");
    auto claude = AgentSettings::makeAgent();
    const auto* c = dynamic_cast<ClaudeAgent*>(claude.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->model, "claude-next-1");
    // This test stores no effort, so the value is the default.
    EXPECT_EQ(c->effort, "high");
    EXPECT_EQ(c->apiKey, "sk-env");
    EXPECT_EQ(c->endpoint, AIAdvisor::kAnthropicEndpoint);
    unsetenv("ANTHROPIC_API_KEY");

    // The background variant reads the stored text itself: nothing stored is
    // the local network even with a model installed.
    settings.remove(AgentSettings::kProviderKey);
    // The same missing key gave a LocalAgent at the top of the test; the installed model makes the
    // difference.
    EXPECT_TRUE(dynamic_cast<OnDeviceAgent*>(AgentSettings::makeAgent().get()));
    EXPECT_TRUE(dynamic_cast<LocalAgent*>(AgentSettings::makeAgentNonisolated().get()));
    settings.setString(AgentSettings::kProviderKey, "onDevice");
    EXPECT_TRUE(dynamic_cast<OnDeviceAgent*>(AgentSettings::makeAgentNonisolated().get()));
}

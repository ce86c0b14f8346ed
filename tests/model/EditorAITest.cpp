#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>

#include "EditorTestSupport.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AgentSettings.h"
#include "model/agent/AgentAssistant.h"
#include "platform/KeyVault.h"
#include "recipe/RecipeSamples.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScriptedAgent.h"

using namespace editortest;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;
using qftest::ScriptedAgent;

namespace {

HttpReply advice(const qf::json::Json& content) {
    HttpReply reply;
    reply.body = qf::json::Json{{"choices", {{{"message", {{"content", "Gợi ý: " + content.dump()}}}}}}}.dump();
    return reply;
}

const qf::json::Json kAdvice = {{"exposure", 0.3}, {"contrast", 8}, {"warmth", 6}, {"style", "warm"},
                                {"scene", "Thánh lễ"}, {"explanation", "Sáng hơn một chút."}};

class EditorAI : public EditorFixture {
protected:
    void useServer(LoopbackHttpServer& server) {
        Settings::shared().setString(AISettings::kUrlKey, QString::fromStdString(server.url("/v1")));
        AgentSettings::setProvider(AgentProvider::local);
    }
    // A 400 × 300 PNG with a gradient, so the measures are not degenerate.
    QString gradient(const std::string& name, int shift) {
        QImage image(400, 300, QImage::Format_RGB888);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) image.setPixelColor(x, y, QColor((x / 2 + shift) % 256, y * 200 / 300, 90));
        const QString path = qpath(temp / name);
        image.save(path);
        return path;
    }
    std::vector<AIState::Kind> kinds;
    void record() {
        QObject::connect(editor.get(), &EditorModel::aiStateChanged, [this] { kinds.push_back(editor->aiState().kind); });
    }
};

}  // namespace

TEST_F(EditorAI, AdviceBecomesACheckedSuggestionAppliedAsOneStep) {
    LoopbackHttpServer server([](const HttpSeen&) { return advice(kAdvice); });
    useServer(server);
    ASSERT_TRUE(openAndShow(gradient("a.png", 0)));
    editor->applySuggestion();  // idle: nothing
    EXPECT_EQ(editor->adjustments(), Adjustments());

    editor->analyzeWithAI();
    EXPECT_EQ(editor->aiState().kind, AIState::Kind::running);
    EXPECT_TRUE(editor->aiState().started.isValid());
    editor->applySuggestion();  // running: nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::done; }, kWait))
        << editor->aiState().failure.toStdString();
    const Suggestion s = *editor->aiState().suggestion;
    EXPECT_EQ(s.advice.scene, "Thánh lễ");
    EXPECT_EQ(s.result.style, PhotoStyle::warm);
    ASSERT_TRUE(s.result.expertNote);
    EXPECT_TRUE(s.result.expertNote->startsWith("Tự kiểm: ")) << s.result.expertNote->toStdString();
    if (s.advice.explanation != "Sáng hơn một chút.")  // problems found: the summary follows
        EXPECT_EQ(s.advice.explanation, "Sáng hơn một chút. " + *s.result.expertNote);
    EXPECT_FALSE(s.changes.empty());
    EXPECT_EQ(s.changes, changes(Adjustments(), s.result, false));

    // What the server got: the prompt and the photo, the local settings.
    const json::Json body = json::Json::parse(server.requests().at(0).body);
    EXPECT_EQ(body["model"], "qwen3.6-27b");
    EXPECT_EQ(body["messages"][0]["content"][1]["image_url"]["url"].get<std::string>().rfind("data:image/jpeg;base64,/9j/", 0), 0u);

    editor->cancelAI();  // a ready suggestion stays
    EXPECT_EQ(editor->aiState().kind, AIState::Kind::done);
    editor->applySuggestion();
    EXPECT_EQ(editor->adjustments(), s.result);
    EXPECT_EQ(editor->aiState().kind, AIState::Kind::idle);
    EXPECT_EQ(editor->message(), "Đã áp dụng gợi ý của AI. Bấm Ctrl+Z nếu muốn quay lại.");
    ASSERT_TRUE(editor->lastAIRecipe());
    EXPECT_EQ(editor->lastAIRecipe()->mode, PresetRecipe::Mode::advice);
    EXPECT_EQ(editor->lastAIRecipe()->request, "Chỉnh ảnh này cho đẹp như một chuyên viên hậu kỳ chuyên nghiệp.");
    ASSERT_TRUE(settle());
    editor->undo();
    EXPECT_EQ(editor->adjustments(), Adjustments());
}

TEST_F(EditorAI, ASecondRunReplacesTheFirstAndCancelAbortsTheRequest) {
    std::atomic<int> count{0};
    LoopbackHttpServer server([&](const HttpSeen&) {
        // The first request hangs until its client gives up.
        return ++count == 1 ? advice(kAdvice).stallingAfter(0) : advice(kAdvice);
    });
    useServer(server);
    ASSERT_TRUE(openAndShow(gradient("a.png", 0)));
    record();
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, kWait));
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::done; }, kWait));
    EXPECT_EQ(count.load(), 2);
    EXPECT_EQ(kinds, (std::vector<AIState::Kind>{AIState::Kind::running, AIState::Kind::idle, AIState::Kind::running,
                                                 AIState::Kind::done}));

    // A hanging request: cancelAI ends the run at once, and the request with
    // it: the editor's AI thread is free well within a second.
    editor->setAIState(AIState::idle());
    count = 0;
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, kWait));
    editor->cancelAI();
    EXPECT_EQ(editor->aiState().kind, AIState::Kind::idle);
    QElapsedTimer clock;
    clock.start();
    editor.reset();  // waits for the AI thread
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(EditorAI, FailuresAndAnotherPhotoOpened) {
    std::atomic<bool> fail{true};
    std::atomic<int> count{0};
    LoopbackHttpServer server([&](const HttpSeen&) {
        ++count;
        return fail ? HttpReply::text("oops").withStatus(500) : advice(kAdvice).stallingAfter(0);
    });
    useServer(server);
    const QString a = gradient("a.png", 0), b = gradient("b.png", 60);
    ASSERT_TRUE(openAndShow(a));
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::failed; }, kWait));
    EXPECT_EQ(editor->aiState().failure, "Máy AI trả lời không đúng dạng: mã 500");

    // No server at all: the unreachable sentence.
    Settings::shared().setString(AISettings::kUrlKey, "http://127.0.0.1:1/v1");
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::failed; }, kWait));
    EXPECT_TRUE(editor->aiState().failure.contains("127.0.0.1:1")) << editor->aiState().failure.toStdString();

    // Another photo opened while the advice is on its way: idle, and it stays so.
    useServer(server);
    fail = false;
    count = 0;
    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, kWait));
    record();
    ASSERT_TRUE(openAndShow(b));
    EXPECT_EQ(editor->aiState().kind, AIState::Kind::idle);
    QTest::qWait(300);
    EXPECT_EQ(kinds, std::vector<AIState::Kind>{AIState::Kind::idle});
}

TEST_F(EditorAI, ClaudeRequestsOfTheSuggestionAndTheAgentCarryTheStoredKey) {
    // The key is read on the runs' workers now; what reaches the provider is the same.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        KeyVault::set(std::nullopt, QString::fromLatin1(AgentSettings::kKeyAccount));
    if (KeyVault::get(QString::fromLatin1(AgentSettings::kKeyAccount))) GTEST_SKIP() << "a key is stored";
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::text("{}").withStatus(401); });
    setenv("QUILLFRAME_ANTHROPIC_URL", server.url("/v1/messages").c_str(), 1);
    setenv("ANTHROPIC_API_KEY", "sk-ant-loopback-only", 1);
    AgentSettings::setProvider(AgentProvider::claude);
    editor->assistant().setAgentFactory([](QString&) { return AgentSettings::makeAgent(); });
    ASSERT_TRUE(openAndShow(gradient("a.png", 0)));

    editor->analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::failed; }, kWait));
    editor->assistant().run(QStringLiteral("ấm hơn"), *editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->assistant().running(); }, kWait));
    const std::vector<HttpSeen> seen = server.requests();
    ASSERT_GE(seen.size(), 2u);  // the suggestion's request, then the agent's
    for (const HttpSeen& request : seen) EXPECT_EQ(request.header("x-api-key"), "sk-ant-loopback-only");
    unsetenv("ANTHROPIC_API_KEY");
    unsetenv("QUILLFRAME_ANTHROPIC_URL");
    AgentSettings::setProvider(AgentProvider::local);
}

TEST_F(EditorAI, TheAutorunHookAsksTheAIOnOpening) {
    LoopbackHttpServer server([](const HttpSeen&) { return advice(kAdvice); });
    useServer(server);
    setenv("QUILLFRAME_AUTORUN", "ai", 1);
    editor->open(gradient("a.png", 0));
    const bool done = QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::done; }, kWait);
    unsetenv("QUILLFRAME_AUTORUN");
    EXPECT_TRUE(done);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Every automatic or AI edit of the open photo keeps the person's retouching,
// heal strokes, layers, restoration, lens corrections and backdrop; a group
// the AI sets itself wins.
TEST_F(EditorAI, AutomaticAndAIEditsKeepTheHandWork) {
    LoopbackHttpServer server([](const HttpSeen&) { return advice(kAdvice); });
    useServer(server);
    ASSERT_TRUE(openAndShow(gradient("a.png", 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->reportAnalysis().has_value(); }, kWait));
    const Adjustments person = qftest::handWork();
    const BrushStroke laterHeal = qftest::stroke(0.7, true);

    struct Path {
        const char* name;
        std::function<bool()> run;                  // false: the path did not end
        std::function<void(Adjustments&)> aiSets;   // what the AI itself set among the kept groups
    };
    const auto agentRun = [&](std::shared_ptr<ScriptedAgent> agent, const QString& request) {
        editor->assistant().setAgentFactory([agent](QString&) -> PhotoAgentPtr { return agent; });
        editor->assistant().run(request, *editor);
        return QTest::qWaitFor([&] { return !editor->assistant().running(); }, kWait) &&
               !editor->assistant().error();
    };
    const Path paths[] = {
        {"Sửa tự động",
         [&] {
             editor->autoAdjust();
             return QTest::qWaitFor([&] { return !editor->isAutoRunning(); }, kWait);
         },
         {}},
        {"a style tile",
         [&] {
             editor->applyStyle(PhotoStyle::vivid);
             return editor->adjustments().style == PhotoStyle::vivid;
         },
         {}},
        {"Áp dụng on a suggestion, with a heal stroke added while the card waited",
         [&] {
             editor->analyzeWithAI();
             if (!QTest::qWaitFor([&] { return editor->aiState().kind == AIState::Kind::done; }, kWait)) return false;
             Adjustments more = editor->adjustments();
             more.heals.append(laterHeal);
             editor->setAdjustments(more);
             editor->applySuggestion();
             return editor->aiState().kind == AIState::Kind::idle;
         },
         [&](Adjustments& a) { a.heals.append(laterHeal); }},
        {"AI tự chỉnh luôn (the expert picker)",
         [&] {
             auto agent = std::make_shared<ScriptedAgent>();
             agent->picks = {{2, {}}, {4, {}}, {3, {}}, {3, {}}};
             return agentRun(agent, QString());
         },
         {}},
        {"a written request: a look, then the AI's own blemish fix",
         [&] {
             auto agent = std::make_shared<ScriptedAgent>();
             agent->calls = {{QStringLiteral("apply_style"), json::Json{{"style", "warm"}, {"strength", 0.5}}},
                             {QStringLiteral("set_adjustments"), json::Json{{"retouch_blemishes", 77}}},
                             {QStringLiteral("finish"), json::Json{{"summary", "Ấm và sạch da."}}}};
             agent->picks = {{3, {}}, {3, {}}};
             return agentRun(agent, QStringLiteral("ấm hơn, da sạch"));
         },
         [](Adjustments& a) { a.retouch.blemishes = 77; }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        editor->setAdjustments(person);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(path.run());
        ASSERT_TRUE(settle());
        Adjustments expected = person;
        if (path.aiSets) path.aiSets(expected);
        const Adjustments& now = editor->adjustments();
        EXPECT_EQ(now.skinEven, expected.skinEven);
        EXPECT_EQ(now.retouch, expected.retouch);
        EXPECT_EQ(now.portrait, expected.portrait);
        EXPECT_EQ(now.restore, expected.restore);
        EXPECT_TRUE(sameList(now.layers, expected.layers));
        EXPECT_TRUE(sameList(now.heals, expected.heals));
        EXPECT_EQ(now.lens, expected.lens);
        EXPECT_EQ(now.backdrop, expected.backdrop);
        // The path did edit: the recipe is more than the hand work.
        EXPECT_NE(now, expected);
    }
}

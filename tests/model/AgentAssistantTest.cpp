// The agent assistant driven through a real editor with a scripted agent.
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <future>

#include "EditorTestSupport.h"
#include "core/Localization.h"
#include "engine/ai/AgentSettings.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/AIRegion.h"
#include "support/ScriptedAgent.h"

using namespace editortest;
using qftest::ScriptedAgent;

namespace {

// Each test hands the assistant a scripted agent, starts a run on the open photo and then reads
// both sides: what the agent recorded and what reached the editor. The agent works off the main
// thread, so results may be read only after a wait.
class AgentAssistantTest : public EditorFixture {
protected:
    AgentAssistant& assistant() { return editor->assistant(); }
    // Must come before run(). The factory hands out the test's own object, not a new one, so the
    // test can read the agent's records afterwards.
    void useAgent(std::shared_ptr<ScriptedAgent> agent) {
        assistant().setAgentFactory([agent](QString&) -> PhotoAgentPtr { return agent; });
    }
    // Waits for the editor to settle as well as for the run to end, and gives false when kWait
    // runs out first.
    bool finished() {
        return QTest::qWaitFor([&] { return !assistant().running() && settled(); }, kWait);
    }
    QStringList texts() const {
        QStringList out;
        for (const AgentStep& s : editor->assistant().steps()) out << s.text;
        return out;
    }
    // Falls back to a generated photo when the shared data is absent, so these tests run instead
    // of being skipped.
    QString photo() {
        auto file = qftest::sharedFile("jpeg/DSCN0010.jpg");
        return file ? qpath(*file) : greyAndWarmPhoto();
    }
};

}  // namespace

TEST_F(AgentAssistantTest, AnEmptyRequestRunsThePickerAndNotesTheResult) {
    ASSERT_TRUE(openAndShow(photo()));
    auto agent = std::make_shared<ScriptedAgent>();
    agent->picks = {{2, QStringLiteral("Bản 2 sạch.")}, {1, {}}, {3, {}}, {3, {}}};
    useAgent(agent);
    assistant().run(QStringLiteral("  \n "), *editor);
    EXPECT_TRUE(assistant().running());
    // Read before any wait: the request row is already there when run() returns, and white space
    // alone counts as no request, so the row shows the default.
    EXPECT_EQ(texts().front(), QStringLiteral("Yêu cầu: ") + AgentAssistant::defaultInstruction());
    ASSERT_TRUE(finished());
    // No instruction was recorded, so the blank request went to the picker and not to the agent's
    // tool loop.
    EXPECT_TRUE(agent->instructions.empty());
    ASSERT_GE(agent->counts.size(), 2u);
    EXPECT_EQ(agent->counts[0], 6);
    ASSERT_TRUE(assistant().summary());
    EXPECT_FALSE(assistant().error());
    EXPECT_TRUE(assistant().summary()->startsWith(QStringLiteral("Đã chọn bản “")));
    ASSERT_TRUE(editor->adjustments().expertNote);
    // The note stored with the photo is the summary word for word, behind a prefix naming the
    // agent.
    EXPECT_EQ(*editor->adjustments().expertNote,
              fill(qfTr("Trợ lý AI (%@): "), {AgentSettings::shortName()}) + *assistant().summary());
    ASSERT_TRUE(editor->lastAIRecipe());
    EXPECT_EQ(editor->lastAIRecipe()->request, AgentAssistant::defaultInstruction());
    EXPECT_TRUE(texts().contains(QStringLiteral("Bản 2 sạch.")));
}

TEST_F(AgentAssistantTest, ARequestRunsTheAgentThenTheSelfCheck) {
    ASSERT_TRUE(openAndShow(photo()));
    auto agent = std::make_shared<ScriptedAgent>();
    // The summary passed to finish opens the final one; the self-check then adds its own sentence,
    // giving "Mở bóng. Tự kiểm: " and the verdict.
    agent->calls = {{QStringLiteral("set_adjustments"), json::Json{{"shadows", 25}}},
                    {QStringLiteral("finish"), json::Json{{"summary", "Mở bóng."}}}};
    agent->picks = {{3, {}}, {3, {}}};
    useAgent(agent);
    assistant().run(QStringLiteral("mở vùng tối"), *editor);
    // A second run while one is going changes nothing.
    assistant().run(QStringLiteral("khác"), *editor);
    ASSERT_TRUE(finished());
    // Just the first request is recorded, so the second run() was dropped and not queued.
    ASSERT_EQ(agent->instructions, std::vector<QString>{QStringLiteral("mở vùng tối")});
    EXPECT_EQ(texts().front(), QStringLiteral("Yêu cầu: mở vùng tối"));
    EXPECT_TRUE(texts().contains(QStringLiteral("Tự kiểm tra trước khi hoàn thành")));
    ASSERT_TRUE(assistant().summary());
    EXPECT_TRUE(assistant().summary()->startsWith(QStringLiteral("Mở bóng. Tự kiểm: "))) << assistant().summary()->toStdString();
    EXPECT_DOUBLE_EQ(editor->adjustments().shadows, 25);
}

TEST_F(AgentAssistantTest, APaintedRegionRunsTheAgentWithoutTheSelfCheck) {
    ASSERT_TRUE(openAndShow(photo()));
    Adjustments recipe = editor->adjustments();
    MaskLayer region = AIRegion::newLayer();
    // The stroke paints (erase is false); with erasing strokes alone the layer would not count as
    // a region.
    region.strokes = {BrushStroke{{{0.4, 0.5}, {0.6, 0.5}}, 0.1, false, std::nullopt}};
    recipe.layers = {region};
    editor->setAdjustments(recipe);
    auto agent = std::make_shared<ScriptedAgent>();
    agent->calls = {{QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.5}}}};
    agent->summary = QStringLiteral("Vùng sáng hơn.");
    useAgent(agent);
    // The request is empty again, but with a region painted the agent runs in place of the picker.
    assistant().run(QString(), *editor);
    ASSERT_TRUE(finished());
    EXPECT_EQ(texts().front(),
              QStringLiteral("Yêu cầu cho vùng đã khoanh: ") + QStringLiteral("chỉnh cho đẹp, hợp với phần còn lại"));
    ASSERT_EQ(agent->instructions.size(), 1u);
    // The log row carries a short wording, while the agent gets the full region instruction with
    // its default request.
    EXPECT_EQ(agent->instructions[0], AIRegion::instruction(QString()));
    // Compared whole, not by its start: a self-check would have added text after the agent's
    // summary.
    EXPECT_EQ(assistant().summary(), QStringLiteral("Vùng sáng hơn."));
    // The agent's set_adjustments call carried no layer, yet the exposure lands in the region's
    // own edit and the photo's global exposure stays 0.
    EXPECT_DOUBLE_EQ(editor->adjustments().layers[0].edit.exposure, 0.5);
    EXPECT_DOUBLE_EQ(editor->adjustments().exposure, 0);
}

TEST_F(AgentAssistantTest, NoProviderAndStoppingWhenIdle) {
    ASSERT_TRUE(openAndShow(photo()));
    // The agent (and with it the provider's key) is made off the main thread.
    std::atomic<bool> onMain{true};
    // onMain starts as true, so the check below also fails if the factory is never called. It is
    // captured by reference, which holds because the test waits for the run before leaving.
    assistant().setAgentFactory([&onMain](QString& error) -> PhotoAgentPtr {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        error = AgentError::noKey().description();
        return nullptr;
    });
    assistant().run(QStringLiteral("ấm hơn"), *editor);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(onMain);
    EXPECT_EQ(assistant().error(), AgentError::noKey().description());
    // The missing provider is reported through error() and adds no row, so the request is still
    // the only one.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Yêu cầu: ấm hơn")});
    // Stopping with nothing running still logs a row: one request plus one stop makes two.
    assistant().stop();
    EXPECT_EQ(texts().size(), 2);
    EXPECT_EQ(assistant().steps().back().kind, AgentStep::Kind::error);
    EXPECT_EQ(texts().back(), QStringLiteral("Đã dừng theo yêu cầu."));
}

// A run stopped while a tool step is under way: what that step and the end
// of the run still hand over (rows, the recipe, the summary, the AI note)
// lands nowhere; the log ends with the stop row.
TEST_F(AgentAssistantTest, NothingOfAStoppedRunLandsAfterTheStop) {
    ASSERT_TRUE(openAndShow(photo()));
    std::promise<void> release;
    // A shared_future can be copied into the hook, which a plain future can't.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> reached;
    auto agent = std::make_shared<ScriptedAgent>();
    agent->calls = {{QStringLiteral("set_adjustments"), json::Json{{"vignette", -30}}}};
    agent->duringStep = [&, released](int) {
        reached.set_value();
        released.wait();
    };
    useAgent(agent);
    assistant().run(QStringLiteral("tối viền"), *editor);
    // This wait blocks the main thread without running its event loop, so anything the worker has
    // queued for it is still undelivered when stop() is called.
    reached.get_future().wait();  // the step's row is on its way to the main thread
    assistant().stop();
    // Released only after stop(), so the step ends inside a run that is already stopped.
    release.set_value();
    // running() is already false after stop(), so finished() could return too early; the agent's
    // own count tells when the worker is through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->runsEnded == 1 && settled(); }, kWait));
    // Let the run's late output arrive, if it were to.
    QTest::qWait(200);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Yêu cầu: tối viền"), QStringLiteral("Đã dừng theo yêu cầu.")}));
    EXPECT_FALSE(assistant().summary());
    EXPECT_FALSE(assistant().error());
    EXPECT_FALSE(assistant().running());
    EXPECT_DOUBLE_EQ(editor->adjustments().vignette, 0);
    EXPECT_FALSE(editor->adjustments().expertNote);
    EXPECT_FALSE(editor->lastAIRecipe());
}

TEST_F(AgentAssistantTest, AStoppedRunsLateRowsStayOutOfTheNextRun) {
    ASSERT_TRUE(openAndShow(photo()));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> reached;
    auto first = std::make_shared<ScriptedAgent>();
    first->calls = {{QStringLiteral("get_photo_report"), json::Json::object()},
                    {QStringLiteral("set_adjustments"), json::Json{{"vignette", -30}}}};
    first->beforeStep = [&, released](int step) {
        // Only the first step may signal: a second set_value() on the same promise throws.
        if (step == 0) {
            reached.set_value();
            released.wait();
        }
    };
    // Stop is cooperative: the first worker is blocked, so the flag is what it must honour later.
    first->calls.insert(first->calls.begin(), {QStringLiteral("view_photo"), json::Json{{"which", "edited"}}});
    useAgent(first);
    assistant().run(QStringLiteral("một"), *editor);
    reached.get_future().wait();
    assistant().stop();
    // stop() clears the flag at once, without waiting for the blocked worker; that lets the next
    // run start.
    EXPECT_FALSE(assistant().running());

    auto second = std::make_shared<ScriptedAgent>();
    second->calls = {{QStringLiteral("set_adjustments"), json::Json{{"contrast", 10}}}};
    second->picks = {{3, {}}, {3, {}}};
    second->summary = QStringLiteral("Hai xong.");
    useAgent(second);
    assistant().run(QStringLiteral("hai"), *editor);
    ASSERT_TRUE(assistant().running());
    // The first worker resumes while the second run is live, so its late rows would have a log to
    // slip into.
    release.set_value();
    ASSERT_TRUE(finished());
    // finished() speaks for the second run only; the first worker may still be ending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->runsEnded == 1; }, kWait));
    // Let the first worker's late output arrive, if it were to.
    QTest::qWait(200);
    EXPECT_EQ(texts().front(), QStringLiteral("Yêu cầu: hai"));
    EXPECT_FALSE(texts().contains(QStringLiteral("view_photo")));
    EXPECT_FALSE(texts().contains(QStringLiteral("get_photo_report")));
    EXPECT_TRUE(assistant().summary()->startsWith(QStringLiteral("Hai xong.")));
    EXPECT_FALSE(assistant().running());
    // Only the first script sets a vignette, so any other value would have come from the stopped
    // run.
    EXPECT_DOUBLE_EQ(editor->adjustments().vignette, 0);
}

TEST_F(AgentAssistantTest, APhotoOpenedMidRunIsLeftAlone) {
    const QString firstPhoto = photo();
    const QString secondPhoto = greyAndWarmPhoto();
    ASSERT_TRUE(openAndShow(firstPhoto));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> reached;
    auto agent = std::make_shared<ScriptedAgent>();
    agent->calls = {{QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.4}}},
                    {QStringLiteral("set_adjustments"), json::Json{{"saturation", -40}}}};
    agent->beforeStep = [&, released](int step) {
        // Blocking at step 1 puts the photo change between the two calls: exposure comes before
        // it, saturation after it.
        if (step == 1) {
            reached.set_value();
            released.wait();
        }
    };
    agent->picks = {{3, {}}, {3, {}}};
    useAgent(agent);
    assistant().run(QStringLiteral("sáng"), *editor);
    reached.get_future().wait();
    ASSERT_TRUE(openAndShow(secondPhoto));
    // Opening another photo empties the log at once, while the old worker is still blocked.
    EXPECT_TRUE(assistant().steps().isEmpty());
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->runsEnded == 1 && settled(); }, kWait));
    QTest::qWait(200);
    EXPECT_EQ(editor->adjustments(), Adjustments::neutral());
    // Looks in the store as well as the open editor, since a late save could be filed under the
    // new photo without showing on screen.
    EXPECT_FALSE(book.load(secondPhoto));
    EXPECT_TRUE(assistant().steps().isEmpty());
}

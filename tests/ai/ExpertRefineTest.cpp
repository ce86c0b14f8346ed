// The refinement of expert recipes: self-check, picker, instructed agent and
// a failing agent.
#include <gtest/gtest.h>

#include "engine/ai/ExpertRefine.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/ScriptedAgent.h"
#include "support/TestData.h"

using namespace qf;
using qftest::ScriptedAgent;

namespace {

// Prepares what refine() needs: a plan for the photo and the finished expert recipe made from it.
// The rotation is changed before finish() runs, so plan and recipe agree on it.
struct Fixture {
    imaging::Context context;
    std::shared_ptr<Pipeline> pipeline = std::make_shared<Pipeline>();
    std::shared_ptr<ImageSource> src;
    ExpertPlan plan;
    Adjustments expert;
    explicit Fixture(const std::filesystem::path& file) {
        src = std::make_shared<ImageSource>(file, context, 400);
        PhotoAnalyzer analyzer(context, pipeline);
        plan = Expert::plan(*src, analyzer.analysis(*src, false).value(), std::nullopt, std::nullopt);
        // A value other than the default, so the test can tell whether the reference keeps the
        // rotation.
        plan.start.rotation = 2;
        expert = Expert::finish(plan, *src, *pipeline, context, {});
    }
};

}  // namespace

TEST(ExpertRefine, SelfCheckPickerAgentAndFailure) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    Fixture f(file);
    const CancelFlagPtr cancel = std::make_shared<CancelFlag>();
    // The reference recipe keeps the plan's rotation but has no exposure change, so the comparison
    // judges the look and not the orientation.
    EXPECT_DOUBLE_EQ(ExpertRefine::reference(f.plan).rotation, 2);
    EXPECT_EQ(ExpertRefine::reference(f.plan).exposure, 0);

    ExpertOptions plain;
    // With no agent and useAI left at its default, the self-check's text is simply added to the
    // expert's note.
    const Adjustments checked = ExpertRefine::refine(f.plan, f.src, f.expert, plain, f.pipeline, f.context, cancel, nullptr);
    ASSERT_TRUE(checked.expertNote);
    EXPECT_TRUE(checked.expertNote->startsWith(*f.expert.expertNote + QStringLiteral(" Tự kiểm: ")));

    ExpertOptions ai;
    ai.useAI = true;
    ScriptedAgent picker;
    // Two picker passes, then two rounds of the final comparison; 3 is no vote for the reference.
    picker.picks = {{1, {}}, {1, {}}, {3, {}}, {3, {}}};
    const Adjustments picked = ExpertRefine::refine(f.plan, f.src, f.expert, ai, f.pipeline, f.context, cancel, &picker);
    ASSERT_GE(picker.counts.size(), 2u);
    EXPECT_EQ(picker.counts[0], 6);
    EXPECT_TRUE(picked.expertNote->contains(QStringLiteral(" AI: Đã chọn bản “")));

    ai.aiInstruction = QStringLiteral("ấm áp");
    ScriptedAgent instructed;
    // With an instruction the agent edits through a tool call instead of choosing from sheets, so
    // its picks serve only the final comparison.
    instructed.calls = {{QStringLiteral("set_adjustments"), json::Json{{"vignette", -20}}}};
    instructed.picks = {{3, {}}, {3, {}}};
    instructed.summary = QStringLiteral("Thêm viền tối.");
    const Adjustments run =
        ExpertRefine::refine(f.plan, f.src, f.expert, ai, f.pipeline, f.context, cancel, &instructed);
    ASSERT_EQ(instructed.instructions.size(), 1u);
    EXPECT_TRUE(instructed.instructions[0].contains(QStringLiteral("cho loạt ảnh này: ấm áp Hãy chỉnh ảnh này")));
    EXPECT_TRUE(run.expertNote->contains(QStringLiteral(" AI: Thêm viền tối. Tự kiểm: ")));

    // A server that is down: the recipe is still self-checked, and the note says the AI step failed.
    ai.aiInstruction.reset();
    ScriptedAgent down;
    // Unlike CandidatePicker::run, refine() does not let the agent's error out; it goes into the
    // note and a recipe is still returned.
    down.picks = {{1, {}, true}};
    const Adjustments fallback = ExpertRefine::refine(f.plan, f.src, f.expert, ai, f.pipeline, f.context, cancel, &down);
    EXPECT_TRUE(fallback.expertNote->contains(QStringLiteral("Bước AI thất bại (")));
    EXPECT_TRUE(fallback.expertNote->contains(QStringLiteral("Tự kiểm: ")));
}

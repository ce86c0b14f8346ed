/*
 * Sends an expert recipe down one of two routes and returns the outcome with a note. Without AI or
 * an agent, the quality gate measures and corrects the recipe by itself; otherwise the agent works
 * on a desk that starts from the expert recipe, and the desk's recipe is the outcome. An exception
 * on the agent route leads back to the first route with the untouched expert recipe, so edits made
 * on the desk are dropped.
 */
#include "engine/ai/ExpertRefine.h"

#include "core/Localization.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/CandidatePicker.h"
#include "engine/ai/QualityGateFinish.h"
#include "engine/analysis/QualityGate.h"
#include "recipe/HandWork.h"
#include "recipe/SettingsGroup.h"

namespace qf::ExpertRefine {

namespace {

// extra lands between the expert's own note and the gate's summary, so a caller passing one ends
// it with a space.
Adjustments selfCheck(const ExpertPlan& plan, ImageSource& src, const Adjustments& expert, Pipeline& pipeline,
                      const imaging::Context& context, const QString& extra, const QualityGate::Sample* sample) {
    std::vector<QRectF> faces;
    for (const FaceInfo& f : plan.analysis.stats.faces)
        if (f.rect.width() > 0.015) faces.push_back(f.rect);
    const QualityGate::Result result = QualityGate::check(expert, reference(plan), src, faces, pipeline, context, sample);
    Adjustments out = keepingHandWork(result.adjustments, plan.current, plan.start);
    out.expertNote = expert.expertNote.value_or(QString()) + QStringLiteral(" ") + extra + result.summary();
    return out;
}

}  // namespace

Adjustments reference(const ExpertPlan& plan) {
    // Only the geometry group comes from the start recipe; the rest stays at default values until
    // the hand work is laid over it.
    return keepingHandWork(Adjustments().taking({SettingsGroup::geometry}, plan.start), plan.current);
}

Adjustments refine(const ExpertPlan& plan, const std::shared_ptr<ImageSource>& src, const Adjustments& expert,
                   const ExpertOptions& options, const std::shared_ptr<Pipeline>& pipeline,
                   const imaging::Context& context, const CancelFlagPtr& cancel, PhotoAgent* agent,
                   const QualityGate::Sample* sample) {
    if (!options.useAI || !agent) return selfCheck(plan, *src, expert, *pipeline, context, {}, sample);
    const Adjustments camera = reference(plan);
    AgentDesk desk(src, plan.analysis, expert, pipeline, context);
    const std::function<bool()> cancelled = [cancel] { return cancel && cancel->isCancelled(); };
    // The agent's single steps are dropped here; only its closing text reaches the note.
    const AgentLog ignore = [](const AgentStep&) {};
    QString text;
    try {
        if (!options.aiInstruction) {
            text = CandidatePicker::run(desk, *agent, camera, expert, std::nullopt, cancelled, ignore);
        } else {
            const QString request =
                QStringLiteral("Ảnh đã được chỉnh sơ bộ (xem phần chỉnh sửa hiện tại). Yêu cầu của người dùng cho "
                               "loạt ảnh này: ") +
                *options.aiInstruction +
                QStringLiteral(" Hãy chỉnh ảnh này theo đúng yêu cầu đó, phù hợp với ánh sáng và màu của chính ảnh này.");
            text = agent->run(request, desk, 7, cancelled, ignore);
            // After a cancel the last look is skipped, yet the desk's recipe and the text so far
            // are still returned.
            if (!cancelled())
                text += QStringLiteral(" ") +
                        QualityGate::finish(desk, agent, camera, *options.aiInstruction, cancelled, ignore);
        }
    } catch (...) {
        // A server that is down or a request that timed out must not leave the
        // recipe unchecked: fall back to the self-check, and say so.
        return selfCheck(plan, *src, expert, *pipeline, context,
                         fill(qfTr("Bước AI thất bại (%@)."), {aiFailureText(std::current_exception())}) +
                             QStringLiteral(" "),
                         sample);
    }
    // What the agent left of the person's hand work, as the photo has it.
    Adjustments out = keepingHandWork(desk.currentRecipe(), plan.current, plan.start);
    out.expertNote = out.expertNote.value_or(QString()) + QStringLiteral(" AI: ") + text;
    return out;
}

}  // namespace qf::ExpertRefine

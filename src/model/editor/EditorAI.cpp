// The AI suggestion flow: measure the photo with a JPEG for the model, ask the
// chosen provider for advice, turn it into a recipe, let the self-check
// correct or reject it against the unedited photo, and offer the result.
// Measuring and the self-check run on the render queue; the request runs on
// the editor's own AI thread so a slow server never holds up renders, and
// cancelAI() aborts it through its CancelFlag.
#include <QDateTime>

#include <variant>

#include "core/Localization.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AdviceRecipe.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/analysis/QualityGate.h"
#include "engine/analysis/SuggestionChanges.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModelInternals.h"
#include "platform/http/HttpClient.h"
#include "recipe/HandWork.h"

namespace qf {

struct EditorModel::AIRunner {
    CancelFlagPtr cancel;  // of the live run
    DispatchQueue queue{"quillframe.ai"};
    // The request in flight ends first, so the queue's wait is short.
    ~AIRunner() {
        if (cancel) cancel->cancel();
    }
};

namespace {

struct Inputs {
    std::shared_ptr<ImageSource> src;
    PhotoAnalysis analysis;
    double warmth = 0;
    PhotoReport report;
    PhotoStyle style = PhotoStyle::natural;
};

// The advice, or the sentence of its failure; nothing for a cancellation.
using Outcome = std::variant<AIAdvice, QString, std::monostate>;

Outcome ask(const AIAdvisor::ChosenAI& chosen, const Inputs& in, const CancelFlag* cancel) {
    try {
        return AIAdvisor::adviseWithChosenAI(chosen, *in.analysis.jpeg, in.analysis.stats, in.analysis.autoTone,
                                             in.warmth, in.src->isRAW(), in.report, in.style, cancel);
    } catch (const http::Error& e) {
        if (e.failure == http::Failure::cancelled) return std::monostate{};
        return aiFailureText(std::current_exception());
    } catch (...) {
        // One sentence for every failure: never a library's English text.
        return aiFailureText(std::current_exception());
    }
}

}  // namespace

void EditorModel::setAIState(const AIState& state) { change(aiState_, state, &EditorModel::aiStateChanged); }

void EditorModel::cancelAI() {
    ++aiRun_;
    if (aiRunner_ && aiRunner_->cancel) {
        aiRunner_->cancel->cancel();
        aiRunner_->cancel.reset();
    }
    if (aiState_.kind == AIState::Kind::running) setAIState(AIState::idle());
}

void EditorModel::analyzeWithAI() {
    if (!source_) return;
    cancelAI();
    setAIState(AIState::running(QDateTime::currentDateTime()));
    if (!aiRunner_) aiRunner_ = std::make_shared<AIRunner>();
    const int run = aiRun_;
    const CancelFlagPtr cancel = aiRunner_->cancel = std::make_shared<CancelFlag>();
    const std::shared_ptr<ImageSource> src = source_;
    const PhotoStyle style = adjustments_.style.value_or(PhotoStyle::natural);
    const std::shared_ptr<PhotoAnalyzer> analyzer = analyzer_;
    const AIAdvisor::ChosenAI chosen = AIAdvisor::ChosenAI::current();
    // A result counts only for the live run on the photo it was made for.
    const auto live = [run, src](const EditorModel& m) { return m.aiRun_ == run && m.source_ == src; };

    background<std::optional<PhotoAnalysis>>(
        [src, analyzer] { return analyzer->analysis(*src, true); },
        [=](EditorModel& m, std::optional<PhotoAnalysis>&& analysis) {
            if (!live(m)) return;
            if (!analysis || !analysis->jpeg) {
                m.setAIState(AIState::failed(qfTr("Không đọc được ảnh để phân tích.")));
                return;
            }
            auto in = std::make_shared<Inputs>();
            in->src = src;
            in->analysis = std::move(*analysis);
            in->warmth = in->analysis.neutralWarmth(src->isRAW(), src->asShotTemperature());
            in->report = Diagnosis::make(in->analysis, Diagnosis::Photo::of(*src));
            in->style = style;
            QPointer<EditorModel> self(&m);
            m.aiRunner_->queue.async([=] {
                auto outcome = std::make_shared<Outcome>(ask(chosen.withKey(), *in, cancel.get()));
                postToMain([=] {
                    if (!self || cancel->isCancelled() || !live(*self)) return;
                    if (std::holds_alternative<std::monostate>(*outcome)) return;
                    if (const QString* failure = std::get_if<QString>(outcome.get())) {
                        self->setAIState(AIState::failed(*failure));
                        return;
                    }
                    self->checkSuggestion(live, in->src, in->analysis, std::get<AIAdvice>(*outcome));
                });
            });
        });
}

void EditorModel::checkSuggestion(const std::function<bool(const EditorModel&)>& live,
                                  const std::shared_ptr<ImageSource>& src, const PhotoAnalysis& analysis,
                                  const AIAdvice& advice) {
    // The recipe as it is now, not when the button was pressed.
    const Adjustments candidate = qf::adjustments(advice, adjustments_, analysis, AutoAdjust::Photo::of(*src));
    // The photo as shot in its framing, with the person's hand work, as the
    // candidate has it: the check judges what the advice changes.
    const Adjustments reference =
        keepingHandWork(Adjustments().taking({SettingsGroup::geometry}, adjustments_), adjustments_);
    std::vector<QRectF> faces;
    for (const FaceInfo& face : analysis.stats.faces)
        if (face.rect.width() > 0.015) faces.push_back(face.rect);
    const std::shared_ptr<Pipeline> pipeline = pipeline_;
    const imaging::Context context = context_;
    background<QualityGate::Result>(
        [=] { return QualityGate::check(candidate, reference, *src, faces, *pipeline, context); },
        [=](EditorModel& m, QualityGate::Result&& checked) {
            if (!live(m)) return;
            Suggestion s;
            s.advice = advice;
            const QString summary = checked.summary();
            s.result = checked.adjustments;
            s.result.expertNote = summary;
            if (!checked.problemsFound.empty() || checked.revertedToReference)
                s.advice.explanation += u' ' + summary;
            s.changes = changes(m.adjustments_, s.result, src->isRAW());
            m.setAIState(AIState::done(std::move(s)));
        });
}

void EditorModel::applySuggestion() {
    if (aiState_.kind != AIState::Kind::done || !aiState_.suggestion) return;
    // The advice sets none of the hand work: it comes from the recipe as it
    // is now, retouching done while the card waited included.
    const Adjustments& suggested = aiState_.suggestion->result;
    setAdjustments(keepingHandWork(suggested, adjustments_, suggested));
    setAIState(AIState::idle());
    PresetRecipe recipe;
    recipe.mode = PresetRecipe::Mode::advice;
    recipe.request = QStringLiteral("Chỉnh ảnh này cho đẹp như một chuyên viên hậu kỳ chuyên nghiệp.");
    setLastAIRecipe(recipe);
    setMessage(qfTr("Đã áp dụng gợi ý của AI. Bấm Ctrl+Z nếu muốn quay lại."));
}

}  // namespace qf

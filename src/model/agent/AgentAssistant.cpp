/*
 * Carries out one AI edit of the open photo. run() gathers the inputs on the main thread and
 * starts a worker, which builds the agent, obtains an analysis, lets an agent desk produce recipes
 * and posts rows, recipes and the outcome back. The run's cancel flag is both its stop signal and
 * its identity: posted work is checked against flag_ at the moment it executes. Threads stay in
 * workers_ until a later run finds them done or the destructor joins them.
 */
#include "model/agent/AgentAssistant.h"

#include <QPointer>

#include <exception>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/CandidatePicker.h"
#include "engine/ai/QualityGateFinish.h"
#include "engine/analysis/Expert.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "model/editor/AIRegion.h"
#include "model/editor/EditorModel.h"
#include "recipe/HandWork.h"
#include "recipe/SettingsGroup.h"

namespace qf {

namespace {

// A function-local static is built on first use, so a default may be installed during start-up
// without depending on the order in which other globals are initialised.
AgentAssistant::AgentFactory& factorySlot() {
    static AgentAssistant::AgentFactory factory;
    return factory;
}

// What the worker needs, captured on the main thread when the run starts.
struct RunInput {
    CancelFlagPtr flag;
    AgentAssistant::AgentFactory factory;
    std::shared_ptr<ImageSource> src;
    Adjustments start;
    std::optional<QUuid> region;
    QString instruction;
    bool usePicker = false;
    std::optional<PhotoAnalysis> reportAnalysis;
    // Borrowed from the editor, like queue below. Unlike src and pipeline, holding these pointers
    // keeps nothing alive, so both objects must outlast the worker.
    PhotoAnalyzer* analyzer = nullptr;
    std::shared_ptr<Pipeline> pipeline;
    imaging::Context context;
    DispatchQueue* queue = nullptr;
};

// The expert's automatic edit of the open photo, without its note: the
// picker's starting point.
Adjustments expertBase(ImageSource& src, const PhotoAnalysis& analysis, const Adjustments& camera, Pipeline& pipeline,
                       const imaging::Context& context) {
    const ExpertPlan plan = Expert::plan(src, analysis, camera, std::nullopt);
    ExpertOptions options;
    options.harmonize = true;
    options.straighten = true;
    options.skipHandEdited = true;
    Adjustments base = Expert::finish(plan, src, pipeline, context, options);
    base.expertNote.reset();
    return base;
}

}  // namespace

// Reaches only assistants constructed afterwards, because the constructor copies the slot into
// factory_.
void AgentAssistant::setDefaultFactory(AgentFactory factory) { factorySlot() = std::move(factory); }

const AgentAssistant::AgentFactory& AgentAssistant::defaultFactory() { return factorySlot(); }

QString AgentAssistant::defaultInstruction() {
    return QStringLiteral("Chỉnh ảnh này cho đẹp như một chuyên viên hậu kỳ chuyên nghiệp.");
}

AgentAssistant::AgentAssistant(QObject* parent) : QObject(parent), factory_(factorySlot()) {}

AgentAssistant::~AgentAssistant() {
    // Cancel before joining, so that a run in progress can end early instead of holding up the
    // destructor for its full length.
    flag_->cancel();
    for (Worker& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

// Joins only workers that have set done, which each does as its last step, so the main thread
// hardly waits. A stopped run that is still winding down stays in the list for a later call.
void AgentAssistant::reapWorkers() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.done->load()) return false;
        // Destroying a std::thread that is still joinable terminates the program, so the join must
        // come before the erase.
        if (w.thread.joinable()) w.thread.join();
        return true;
    });
}

void AgentAssistant::setSteps(const QList<AgentStep>& steps) {
    if (steps == steps_) return;
    steps_ = steps;
    emit stepsChanged();
}

void AgentAssistant::setSummary(const std::optional<QString>& summary) {
    if (summary == summary_) return;
    summary_ = summary;
    emit summaryChanged();
}

void AgentAssistant::setError(const std::optional<QString>& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

void AgentAssistant::setRunning(bool on) {
    if (on == running_) return;
    running_ = on;
    emit runningChanged();
}

void AgentAssistant::append(const AgentStep& step) {
    steps_.append(step);
    emit stepsChanged();
}

void AgentAssistant::stop() {
    // Cancelling comes first: tasks already posted but not yet executed then fail isCurrent(). The
    // worker itself may go on for a while, though the assistant counts as idle at once and can
    // start another run.
    flag_->cancel();
    setRunning(false);
    append(AgentStep::make(AgentStep::Kind::error, qfTr("Đã dừng theo yêu cầu.")));
}

void AgentAssistant::reset() {
    // stop() logs a stop row, which setSteps({}) below removes again, so the log ends up empty
    // either way.
    if (running_) stop();
    flag_->cancel();
    flag_ = std::make_shared<CancelFlag>();
    setSteps({});
    setSummary(std::nullopt);
    setError(std::nullopt);
}

void AgentAssistant::run(const QString& request, EditorModel& editor) {
    if (running_ || !editor.source()) return;
    reapWorkers();
    const QString trimmed = request.trimmed();
    const std::optional<QUuid> region = AIRegion::regionID(editor.adjustments());
    if (region) editor.stopPaintingAIRegion();
    // The instruction goes to the agent, while the text built next is what the log shows. For "
    // brighter " both are "brighter" without a region; with one, the agent gets AIRegion's wording
    // and the log still shows "brighter". A request of blanks counts as empty.
    const QString instruction =
        region ? AIRegion::instruction(trimmed) : (trimmed.isEmpty() ? defaultInstruction() : trimmed);
    const QString shown = !trimmed.isEmpty() ? trimmed
                          : region           ? qfTr("chỉnh cho đẹp, hợp với phần còn lại")
                                             : defaultInstruction();
    setSteps({AgentStep::make(AgentStep::Kind::action,
                              (region ? qfTr("Yêu cầu cho vùng đã khoanh: ") : qfTr("Yêu cầu: ")) + shown)});
    setSummary(std::nullopt);
    setError(std::nullopt);
    setRunning(true);
    // A fresh flag per run makes an older worker's late tasks compare unequal to flag_, even if
    // that worker is still busy.
    flag_ = std::make_shared<CancelFlag>();

    // The worker must not read the editor itself, so everything is copied here. Later changes to
    // the recipe or the factory do not alter the inputs of this run.
    RunInput in;
    in.flag = flag_;
    in.src = editor.source();
    in.start = editor.adjustments();
    in.region = region;
    in.instruction = instruction;
    in.usePicker = trimmed.isEmpty() && !region;
    in.reportAnalysis = editor.reportAnalysis();
    in.analyzer = &editor.analyzer();
    in.pipeline = editor.sharedPipeline();
    in.context = editor.context();
    in.queue = &editor.renderQueue();

    in.factory = factory_;

    QPointer<AgentAssistant> self(this);
    QPointer<EditorModel> editorPtr(&editor);
    const CancelFlagPtr flag = flag_;
    const std::shared_ptr<ImageSource> src = in.src;
    // Everything the worker hands over runs on the main thread, in order, and
    // only while this run is still the current one.
    auto onMain = [self, flag](std::function<void(AgentAssistant&)> work) {
        // The test sits inside the posted task, not before posting: a stop that comes between the
        // two still drops the work. The QPointer covers an assistant destroyed meanwhile.
        postToMain([self, flag, work = std::move(work)] {
            if (self && self->isCurrent(flag)) work(*self);
        });
    };
    // Sources are compared by pointer. The captured src keeps the old source alive, so a new photo
    // cannot reuse its address and pass for it. Used only inside posted tasks, since it reads the
    // editor.
    auto sameEditorPhoto = [editorPtr, src]() -> EditorModel* {
        return editorPtr && editorPtr->source() == src ? editorPtr.data() : nullptr;
    };

    // Shared by the thread and its entry in workers_, so the flag stays valid when the vector
    // moves its elements.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([in = std::move(in), onMain, sameEditorPhoto, done]() mutable {
        // The agent is built here: the provider's key comes from the key
        // vault, which can wait on an unlock prompt.
        QString failure;
        // With no factory set, failure stays empty and the general AgentError text is shown
        // instead.
        const PhotoAgentPtr agent = in.factory ? in.factory(failure) : nullptr;
        if (!agent) {
            onMain([failure](AgentAssistant& a) {
                a.setError(failure.isEmpty() ? AgentError{}.description() : failure);
                a.setRunning(false);
            });
            done->store(true);
            return;
        }
        const AgentLog log = [onMain](const AgentStep& step) {
            onMain([step](AgentAssistant& a) { a.append(step); });
        };
        std::optional<PhotoAnalysis> analysis = in.reportAnalysis;
        if (!analysis) {
            // The analyzer belongs to the editor, so it is used on the editor's render queue while
            // this thread waits. The step is skipped when the editor already had a report
            // analysis.
            in.queue->sync([&] {
                // A failed analysis becomes an empty value inside the queued task, so that no
                // exception leaves it; the check below then reports the failure.
                try {
                    analysis = in.analyzer->analysis(*in.src, false);
                } catch (...) {
                    analysis.reset();
                }
            });
        }
        if (!analysis) {
            onMain([](AgentAssistant& a) {
                a.setError(qfTr("Không đọc được ảnh để phân tích."));
                a.setRunning(false);
            });
            done->store(true);
            return;
        }
        AgentDesk desk(in.src, *analysis, in.start, in.pipeline, in.context, in.queue, in.region);
        desk.onChange = [onMain, sameEditorPhoto](const Adjustments& recipe) {
            onMain([recipe, sameEditorPhoto](AgentAssistant&) {
                if (EditorModel* e = sameEditorPhoto()) e->setAdjustments(recipe);
            });
        };
        const CancelFlagPtr flag = in.flag;
        const std::function<bool()> cancelled = [flag] { return flag->isCancelled(); };
        std::optional<QString> result, error;
        try {
            if (in.usePicker) {
                // The photo as shot in its framing, with the person's hand
                // work: every version the picker offers keeps that work.
                const Adjustments camera =
                    keepingHandWork(Adjustments().taking({SettingsGroup::geometry}, in.start), in.start);
                Adjustments base;
                // The result is needed on the next line, so this relies on onQueue having finished
                // the task before it returns.
                desk.onQueue([&] { base = expertBase(*in.src, *analysis, camera, *in.pipeline, in.context); });
                result = CandidatePicker::run(desk, *agent, camera, base, std::nullopt, cancelled, log);
            } else {
                const QString text = agent->run(in.instruction, desk, 8, cancelled, log);
                // The self-check judges the whole photo, so a region run ends with the agent's own
                // text. A cancelled run skips it too, and its text is dropped in onMain anyway.
                if (flag->isCancelled() || in.region)
                    result = text;
                else
                    result = text + QStringLiteral(" ") +
                             QualityGate::finish(desk, agent.get(), in.start, in.instruction, cancelled, log);
            }
        } catch (...) {
            // Failures of the picker, the agent and the self-check all end here as one sentence.
            // An exception must not escape the thread function, which would terminate the program.
            error = aiFailureText(std::current_exception());
        }
        // Posted after every row and recipe of the run, so the summary and the idle state come
        // last.
        onMain([result, error, instruction = in.instruction, sameEditorPhoto](AgentAssistant& a) {
            if (error) {
                a.setError(error);
            } else {
                a.setSummary(result);
                // The summary belongs to the assistant, but the recipe and note are written only
                // if the editor still shows the photo the run began with.
                if (EditorModel* e = sameEditorPhoto()) {
                    e->setLastAIRecipe(PresetRecipe{PresetRecipe::Mode::agent, instruction});
                    // Starts from the editor's present recipe rather than in.start: the desk's
                    // recipes have been applied by now, and the older one would undo them.
                    Adjustments noted = e->adjustments();
                    noted.expertNote = fill(qfTr("Trợ lý AI (%@): "), {AgentSettings::shortName()}) + *result;
                    e->setAdjustments(noted);
                }
            }
            a.setRunning(false);
        });
        done->store(true);
    });
    workers_.push_back({std::move(worker), done});
}

}  // namespace qf

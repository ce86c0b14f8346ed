// The library's expert pass: moments in capture order, up to three photos of
// a moment opened and analysed at once, plans harmonised, then each photo
// finished, refined and published one at a time while the next moment is
// opened and analysed.
#include <QPointer>

#include <future>
#include <mutex>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/ai/ExpertRefine.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/agent/AgentAssistant.h"
#include "model/library/EditedThumbRender.h"
#include "model/library/LibraryExport.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace {

struct Photo {
    std::optional<ExpertPlan> plan;
    std::shared_ptr<ImageSource> src;
    // The expert recipe, made while planning when no harmonising can change
    // the plan afterwards.
    std::optional<Adjustments> expert;
    // The review's last measure, which the self-check takes over.
    std::optional<QualityGate::Sample> sample;
    bool skipped = false;
};

// A finished photo on its way to the main thread.
struct Finished {
    QString path;
    QString name;
    QString line;
    std::optional<Adjustments> recipe;
    std::future<QImage> thumbnail;
    bool failed = false;
};

// One moment's planning: its photos' slots and the queue that opens and
// analyses up to three of them at once.
struct MomentPlanning {
    std::vector<Photo> photos;
    std::mutex lock;
    DispatchQueue planners{"quillframe.expertplan", 3};
    explicit MomentPlanning(std::size_t count) : photos(count) {}
};

}  // namespace

void LibraryModel::batchExpert(const QStringList& targets, const ExpertOptions& options) {
    if (targets.isEmpty()) return;
    BatchJobPtr job = BatchJob::create(qfTr("Chỉnh chuyên gia %n ảnh", nullptr, int(targets.size())),
                                       targets.size());
    // The agent is made here, on the main thread, and copied to the worker;
    // without one the refinement is the self-check.
    PhotoAgentPtr agent;
    if (options.useAI)
        if (const AgentAssistant::AgentFactory& factory = AgentAssistant::defaultFactory()) {
            QString ignored;
            agent = factory(ignored);
        }
    const std::shared_ptr<EditBook> book = services_.book;
    const std::shared_ptr<Pipeline> pipeline = services_.pipeline;
    const std::shared_ptr<const imaging::Context> context = services_.context;
    const QPointer<LibraryModel> self = self_;
    const CancelFlagPtr cancel = job->cancelFlag();
    std::vector<std::filesystem::path> urls;
    for (const QString& t : targets) urls.push_back(pathOf(t));

    DispatchQueue::global().async([=] {
        const auto moments = Expert::moments(urls, Expert::momentGap);
        // Opens and analyses one moment's photos in the background. A moment
        // planned ahead (while the one before it is being finished) is
        // skipped once a stop was requested: none of its photos would be
        // finished.
        const auto startPlanning = [&](std::size_t m, bool ahead) {
            auto planning = std::make_unique<MomentPlanning>(moments[m].size());
            MomentPlanning* work = planning.get();
            for (std::size_t p = 0; p < moments[m].size(); ++p)
                work->planners.async([&, work, ahead, url = moments[m][p], p] {
                    if (ahead && cancel->isCancelled()) return;
                    const std::optional<Adjustments> stored = book->load(pathText(url));
                    if (options.skipHandEdited && stored && !stored->expertNote) {
                        std::lock_guard guard(work->lock);
                        work->photos[p].skipped = true;
                        return;
                    }
                    std::shared_ptr<ImageSource> src;
                    try {
                        src = std::make_shared<ImageSource>(url, *context, 1200);
                    } catch (...) {
                        return;
                    }
                    PhotoAnalyzer analyzer(*context, pipeline);
                    const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, options.useAI);
                    if (!analysis) return;
                    ExpertPlan plan = Expert::plan(*src, *analysis, stored, options.fixedStyle);
                    // Finishing a plan is a function of the plan and its photo
                    // alone: without harmonising it is made here, three photos
                    // at once, and only the self-check waits for its turn.
                    std::optional<Adjustments> expert;
                    std::optional<QualityGate::Sample> sample;
                    if (!options.harmonize)
                        expert = Expert::finish(plan, *src, *pipeline, *context, options, &sample);
                    std::lock_guard guard(work->lock);
                    work->photos[p].plan = std::move(plan);
                    work->photos[p].src = std::move(src);
                    work->photos[p].expert = std::move(expert);
                    work->photos[p].sample = std::move(sample);
                });
            return planning;
        };
        // Every result goes through applyBatchRecipe: stored in the book, and
        // an open photo takes it as an undo step, whichever photo the editor
        // shows by then. Published in processing order.
        const auto publish = [&](Finished done) {
            const QImage thumbnail = done.thumbnail.valid() ? done.thumbnail.get() : QImage();
            postToMain([self, job, path = done.path, name = done.name, line = done.line, recipe = done.recipe,
                        failed = done.failed, thumbnail] {
                job->itemDone(failed ? &name : nullptr);
                job->appendLog(line);
                if (self && recipe) self->applyBatchRecipe(path, *recipe, thumbnail);
            });
        };
        std::unique_ptr<MomentPlanning> planning;
        for (std::size_t m = 0; m < moments.size(); ++m) {
            const auto& moment = moments[m];
            if (cancel->isCancelled()) break;
            if (!planning) planning = startPlanning(m, false);
            planning->planners.waitIdle();
            std::vector<Photo> photos = std::move(planning->photos);
            planning.reset();
            // Opening and analysing the next moment, the slow part, goes on
            // while this one is finished; finishing stays one photo at a time.
            if (m + 1 < moments.size()) planning = startPlanning(m + 1, true);
            if (options.harmonize) {
                std::vector<ExpertPlan> plans;
                std::vector<std::size_t> where;
                for (std::size_t p = 0; p < photos.size(); ++p)
                    if (photos[p].plan) {
                        plans.push_back(*photos[p].plan);
                        where.push_back(p);
                    }
                Expert::harmonize(plans);
                for (std::size_t i = 0; i < plans.size(); ++i) photos[where[i]].plan = plans[i];
            }
            bool stopped = false;
            // The photo finished last, published once its thumbnail is
            // rendered: that render runs beside the next photo's finishing.
            std::optional<Finished> last;
            for (std::size_t p = 0; p < photos.size(); ++p) {
                if (cancel->isCancelled()) {
                    stopped = true;
                    break;
                }
                Finished done;
                done.path = pathText(moment[p]);
                done.name = pathText(moment[p].filename());
                done.line = done.name + QStringLiteral(": ");
                if (photos[p].skipped) {
                    done.line += qfTr("giữ nguyên chỉnh tay");
                } else if (!photos[p].plan || !photos[p].src) {
                    done.line += qfTr("không đọc được");
                    done.failed = true;
                } else {
                    const ExpertPlan& plan = *photos[p].plan;
                    const std::shared_ptr<ImageSource> src = photos[p].src;
                    std::optional<QualityGate::Sample>& sample = photos[p].sample;
                    const Adjustments expert =
                        photos[p].expert ? *photos[p].expert
                                         : Expert::finish(plan, *src, *pipeline, *context, options, &sample);
                    const Adjustments recipe = ExpertRefine::refine(plan, src, expert, options, pipeline, *context,
                                                                    cancel, agent.get(), sample ? &*sample : nullptr);
                    done.recipe = recipe;
                    done.line += recipe.expertNote.value_or(QString());
                    // The source goes with the render and is let go after it.
                    done.thumbnail = std::async(std::launch::async, [src, recipe, pipeline, context] {
                        return renderEditedThumb(*src, *pipeline, *context, recipe);
                    });
                }
                photos[p] = Photo{};
                if (last) publish(std::move(*last));
                last = std::move(done);
            }
            if (last) publish(std::move(*last));
            if (stopped) break;
        }
        // A moment planned ahead of a stop ends before the record does.
        planning.reset();
        postToMain([job] { job->setFinished(true); });
    });
    setJob(std::move(job));
}

}  // namespace qf

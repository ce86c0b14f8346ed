// The library's expert pass: moments in capture order, up to three photos of
// a moment opened and analysed at once, plans harmonised, then each photo
// finished, refined and published one at a time.
#include <QPointer>

#include <mutex>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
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

std::filesystem::path toPath(const QString& path) { return std::filesystem::path(path.toStdString()); }
QString toQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

struct Photo {
    std::optional<ExpertPlan> plan;
    std::shared_ptr<ImageSource> src;
    bool skipped = false;
};

}  // namespace

void LibraryModel::batchExpert(const QStringList& targets, const ExpertOptions& options) {
    if (targets.isEmpty()) return;
    BatchJobPtr job = BatchJob::create(fill(qfTr("Chỉnh chuyên gia %lld ảnh"), {QString::number(targets.size())}),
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
    for (const QString& t : targets) urls.push_back(toPath(t));

    DispatchQueue::global().async([=] {
        const auto moments = Expert::moments(urls, Expert::momentGap);
        for (const auto& moment : moments) {
            if (cancel->isCancelled()) break;
            std::vector<Photo> photos(moment.size());
            std::mutex lock;
            {
                // Opening and analysing, the slow part: three photos at once.
                DispatchQueue planners("quillframe.expertplan", 3);
                for (std::size_t p = 0; p < moment.size(); ++p)
                    planners.async([&, p] {
                        const std::optional<Adjustments> stored = book->load(toQString(moment[p]));
                        if (options.skipHandEdited && stored && !stored->expertNote) {
                            std::lock_guard guard(lock);
                            photos[p].skipped = true;
                            return;
                        }
                        std::shared_ptr<ImageSource> src;
                        try {
                            src = std::make_shared<ImageSource>(moment[p], *context, 1200);
                        } catch (...) {
                            return;
                        }
                        PhotoAnalyzer analyzer(*context, pipeline);
                        const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, options.useAI);
                        if (!analysis) return;
                        ExpertPlan plan = Expert::plan(*src, *analysis, stored, options.fixedStyle);
                        std::lock_guard guard(lock);
                        photos[p].plan = std::move(plan);
                        photos[p].src = std::move(src);
                    });
                planners.waitIdle();
            }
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
            for (std::size_t p = 0; p < photos.size(); ++p) {
                if (cancel->isCancelled()) {
                    stopped = true;
                    break;
                }
                const QString path = toQString(moment[p]);
                QString line = QString::fromStdString(moment[p].filename().string()) + QStringLiteral(": ");
                std::optional<Adjustments> recipe;
                QImage thumbnail;
                bool failed = false;
                if (photos[p].skipped) {
                    line += qfTr("giữ nguyên chỉnh tay");
                } else if (!photos[p].plan || !photos[p].src) {
                    line += qfTr("không đọc được");
                    failed = true;
                } else {
                    const ExpertPlan& plan = *photos[p].plan;
                    ImageSource& src = *photos[p].src;
                    const Adjustments expert = Expert::finish(plan, src, *pipeline, *context, options);
                    recipe = ExpertRefine::refine(plan, photos[p].src, expert, options, pipeline, *context, cancel,
                                                  agent.get());
                    line += recipe->expertNote.value_or(QString());
                    thumbnail = renderEditedThumb(src, *pipeline, *context, *recipe);
                }
                const QString name = QString::fromStdString(moment[p].filename().string());
                // Every result goes through applyBatchRecipe: stored in the
                // book, and an open photo takes it as an undo step, whichever
                // photo the editor shows by then.
                postToMain([self, job, path, name, line, recipe, thumbnail, failed] {
                    job->itemDone(failed ? &name : nullptr);
                    job->appendLog(line);
                    if (self && recipe) self->applyBatchRecipe(path, *recipe, thumbnail);
                });
            }
            if (stopped) break;
        }
        postToMain([job] { job->setFinished(true); });
    });
    setJob(std::move(job));
}

}  // namespace qf

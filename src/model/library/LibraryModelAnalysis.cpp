// LibraryModel: batch auto styling, culling runs and person search.
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/CullStore.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/EditedThumbRender.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace {

// Two places need the same sentence: storeCull shows it at once, and cullingDone puts it in the
// job's log and its closing message.
QString cullNotSaved() {
    return qfTr("Không lưu được kết quả lọc: tệp Cull.json hiện có không đọc được nên được giữ nguyên. Hãy kiểm tra "
                "quyền đọc của tệp.");
}

// Photos measured at once by culling and person search: each decodes a full
// photo, which bounds memory.
constexpr int parallelPhotos = 4;

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }
QString qPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Runs body(i) for each index, at most four at a time, skipping every index
// not yet started once the flag is set; returns when all have ended.
template <typename Body>
void boundedLoop(qsizetype count, const CancelFlagPtr& cancel, Body body) {
    DispatchQueue queue("quillframe.analysis", parallelPhotos);
    for (qsizetype i = 0; i < count; ++i)
        queue.async([&body, cancel, i] {
            // Tested as each item starts, so cancelling lets the bodies already running finish. A
            // skipped item never calls body, so it reports no progress and leaves no result
            // behind.
            if (cancel->isCancelled()) return;
            body(i);
        });
    // The queued blocks hold body by reference, and the callers' bodies hold their own locals by
    // reference too. Returning before the queue is idle would leave running blocks with dangling
    // references.
    queue.waitIdle();
}

}  // namespace

// ---- Batch auto styling -------------------------------------------------------------

void LibraryModel::batchAuto(PhotoStyle style, double strength) {
    // Only photos that are both selected and visible are styled, in the order of the grid. A
    // selected photo hidden by a filter is left out.
    QStringList targets;
    for (const LibraryItem& item : visible())
        if (selection_.contains(item.path)) targets << item.path;
    if (targets.isEmpty()) return;
    const QString title = fill(qfTr("Sửa tự động %n ảnh – %@", nullptr, int(targets.size())), {name(style)});
    // NaN would pass through clamp unchanged, because every comparison with it is false, so
    // non-finite values become 100 first. Otherwise -20 gives 0 and 180 gives 150.
    const double f = std::clamp(std::isfinite(strength) ? strength : 100.0, 0.0, 150.0);
    EditBook* book = &editor_.book();
    Pipeline* pipeline = &editor_.pipeline();
    const imaging::Context context = editor_.context();
    // Each recipe reaches its photo on the main thread when its item is
    // counted (applyBatchRecipe): stored in the book, and taken by the editor
    // as an undo step when that photo is open then, even if another photo
    // was open when the batch started.
    startBatch(title, targets, [this, book, pipeline, context, style, f](const QString& path) -> BatchItemResult {
        std::shared_ptr<ImageSource> src;
        try {
            // One opened source serves the analysis, the recipe and the thumbnail. A photo that
            // throws while opening becomes a failed item, so the batch goes on with the others.
            src = std::make_shared<ImageSource>(fsPath(path), context, 1200);
        } catch (const std::exception&) {
            return BatchItemResult{false, {}};
        }
        // The analyzer wants a shared_ptr, but the pipeline belongs to the editor. The empty
        // deleter keeps the analyzer's end from destroying it.
        PhotoAnalyzer analyzer(context, std::shared_ptr<Pipeline>(pipeline, [](Pipeline*) {}));
        const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, false);
        if (!analysis) return BatchItemResult{false, {}};
        // Read when the worker reaches this photo, not when the batch starts, so a recipe saved to
        // the book in between is the one built upon.
        const Adjustments stored = book->load(path).value_or(Adjustments::neutral());
        const Adjustments recipe = AutoAdjust::compose(stored, *analysis, AutoAdjust::Photo::of(*src),
                                                       analysis->autoTone, std::nullopt, 0, {}, style, f);
        const QImage thumb = renderEditedThumb(*src, *pipeline, context, recipe);
        return recipeResult(path, recipe, thumb);
    });
}

// ---- Culling ------------------------------------------------------------------------

QStringList LibraryModel::analysisTargets() const {
    // Goes through items_ rather than visible(), so neither the filters nor the selection narrow
    // culling, person search or rateBest. A paired JPEG is left out only while hidePairedJPEG_ is
    // on.
    QStringList out;
    for (const LibraryItem& item : items_)
        if (!(hidePairedJPEG_ && pairedJPEGs_.contains(item.path))) out << item.path;
    return out;
}

// Any job given to setJob counts, exports included, so culling and person search also refuse to
// start while one of those is unfinished.
bool LibraryModel::batchRunning() const { return job_ && !job_->finished(); }

std::optional<CullInfo> LibraryModel::cullInfo(const QString& path) const {
    // An empty result means the photo has no verdict yet, which differs from a verdict without
    // flags.
    const auto it = cull_.find(path);
    if (it == cull_.end()) return std::nullopt;
    return *it;
}

void LibraryModel::setCullFilter(CullFilter filter) {
    if (cullFilter_ == filter) return;
    cullFilter_ = filter;
    emit cullFilterChanged();
}

// Measuring and judging run on the batch queue. Photos are measured in parallel, then judged
// together in one call, and the verdicts go back to the main thread, where cullingDone stores them
// and closes the job.
void LibraryModel::runCulling() {
    const QStringList targets = analysisTargets();
    if (targets.isEmpty() || batchRunning()) return;
    BatchJobPtr job = BatchJob::create(qfTr("Lọc ảnh tự động %n ảnh", nullptr, int(targets.size())),
                                       targets.size());
    setJob(job);
    QPointer<LibraryModel> self = self_;
    batchQueue_->async([self, job, targets] {
        const CancelFlagPtr cancel = job->cancelFlag();
        // Sized before the loop so that slot i belongs to targets[i]. The measures then keep the
        // order of the targets whichever photo finishes first.
        std::vector<std::optional<CullMeasure>> results(std::size_t(targets.size()));
        std::mutex lock;
        boundedLoop(targets.size(), cancel, [&](qsizetype i) {
            std::optional<CullMeasure> m = Culling::measure(fsPath(targets[i]));
            const bool failed = !m;
            {
                std::lock_guard guard(lock);
                results[std::size_t(i)] = std::move(m);
            }
            const QString name = QFileInfo(targets[i]).fileName();
            // The name is copied into the block because itemDone takes a pointer to it, and the
            // block runs after this iteration has ended. A null pointer reports success.
            postToMain([job, failed, name] { job->itemDone(failed ? &name : nullptr); });
        });
        std::vector<CullMeasure> measured;
        // Slots of failed or skipped photos are empty and drop out here: five targets with one
        // failure leave four measures, still in order.
        for (auto& r : results)
            if (r) measured.push_back(std::move(*r));
        std::map<std::filesystem::path, CullInfo> verdicts;
        // A cancelled run has measured only part of the photos, so it is not judged. The empty map
        // is still posted, because cullingDone is what marks the job finished.
        if (!cancel->isCancelled()) verdicts = Culling::judge(measured);
        postToMain([self, job, verdicts = std::move(verdicts)] {
            if (self) self->cullingDone(verdicts, job);
        });
    });
}

bool LibraryModel::storeCull(const std::map<std::filesystem::path, CullInfo>& verdicts) {
    // New verdicts replace older ones for the same path. Entries for photos outside this run stay
    // in cull_ and are saved along with them.
    for (const auto& [url, info] : verdicts) cull_.insert(qPath(url), info);
    emit cullChanged();
    if (!CullStore::save(cull_).unreadable) return true;
    editor_.setMessage(cullNotSaved());
    return false;
}

void LibraryModel::cullingDone(const std::map<std::filesystem::path, CullInfo>& verdicts, const BatchJobPtr& job) {
    // Stored before the report is put together, since the closing log and message depend on
    // whether the save went through.
    const bool saved = storeCull(verdicts);
    std::set<std::int64_t> groups;
    long long best = 0, flagged = 0, eyes = 0, blurry = 0;
    for (const auto& [url, info] : verdicts) {
        // The set counts each burst once: photos in groups 4, 4 and 7 make two bursts.
        groups.insert(info.group);
        if (isCleanBest(info)) ++best;
        if (!info.flags.empty()) ++flagged;
        const auto has = [&](CullInfo::Flag f) {
            return std::find(info.flags.begin(), info.flags.end(), f) != info.flags.end();
        };
        // These counts overlap. A photo with both closed eyes and blur adds one to flagged, one to
        // eyes and one to blurry, so the last two can add up to more than flagged.
        if (has(CullInfo::Flag::eyesClosed)) ++eyes;
        if (has(CullInfo::Flag::blurry)) ++blurry;
    }
    const auto n = [](long long v) { return QString::number(v); };
    // Every count of photos or bursts takes its own form.
    const QString bestPhotos = qfTr("%n ảnh tốt nhất", nullptr, int(best));
    const QString faulty = qfTr("%n ảnh có lỗi", nullptr, int(flagged));
    job->appendLog(fill(qfTr("%n ảnh, %@: %@; %@ (%lld nhắm mắt, %lld mờ nét).", nullptr, int(verdicts.size())),
                        {qfTr("%n loạt chụp", nullptr, int(groups.size())), bestPhotos, faulty, n(eyes), n(blurry)}));
    job->setFinished(true);
    QString done = fill(qfTr("Lọc xong: %@ trong %@, %@."),
                        {bestPhotos, qfTr("%n loạt", nullptr, int(groups.size())), faulty});
    if (!saved) {
        job->appendLog(cullNotSaved());
        // storeCull has already set this warning as the editor's message, but the summary is set
        // after it, so the warning has to be part of the summary as well.
        done += u' ' + cullNotSaved();
    }
    editor_.setMessage(done);
}

void LibraryModel::selectBest() {
    // Replaces the whole selection instead of adding to it. If no visible photo qualifies, the
    // selection ends up empty.
    QSet<QString> chosen;
    for (const LibraryItem& item : visible())
        if (const auto info = cullInfo(item.path); info && isCleanBest(*info)) chosen.insert(item.path);
    setSelection(chosen);
}

void LibraryModel::rateBest() {
    QMap<QString, std::int64_t> ratings = ratingsMap_;
    bool changed = false;
    // Covers photos that a filter hides, unlike selectBest. Ratings are only ever raised: 0, 1 or
    // 2 becomes 3, while 4 stays 4.
    for (const QString& path : analysisTargets())
        if (const auto info = cullInfo(path); info && isCleanBest(*info) && ratings.value(path, 0) < 3) {
            ratings.insert(path, 3);
            changed = true;
        }
    if (changed) setRatings(ratings);
    // Runs even when no rating changed, whereas setRatings is called once for the whole set and
    // only after a change.
    if (onRatingsChanged_) onRatingsChanged_();
}

// ---- Person search --------------------------------------------------------------------

void LibraryModel::setPersonFilter(std::optional<PersonFilter> filter) {
    personFilter_ = std::move(filter);
    emit personFilterChanged();
}

void LibraryModel::setPersonPick(std::optional<PersonPick> pick) {
    if (personPick_ == pick) return;
    personPick_ = std::move(pick);
    emit personPickChanged();
}

void LibraryModel::findPerson(const FaceEntry& face, const QImage& faceImage) {
    const QStringList targets = analysisTargets();
    if (targets.isEmpty() || batchRunning()) return;
    // The store is read on the first search only. Later searches use the prints kept in
    // facePrints_, which personSearchDone replaces after each run.
    if (!facePrints_) facePrints_ = FacePrintStore::load();
    // The worker gets its own copy, so it never reads the member that the main thread may replace.
    const FacePrints known = *facePrints_;
    // A photo whose prints came from another descriptor is printed again:
    // its old prints could never match the new query.
    QStringList toIndex;
    for (const QString& path : targets) {
        const auto it = known.find(path);
        if (it == known.end() || !FaceSearch::isCurrent(*it)) toIndex << path;
    }
    // The title counts all targets, but progress counts only photos that need printing. When every
    // photo already has current prints that would be zero, so the total is raised to 1 and
    // personSearchDone fills that single step.
    BatchJobPtr job = BatchJob::create(qfTr("Tìm ảnh có người này trong %n ảnh", nullptr, int(targets.size())),
                                       std::max<qsizetype>(toIndex.size(), 1));
    setJob(job);
    QPointer<LibraryModel> self = self_;
    const std::vector<float> query = face.print;
    batchQueue_->async([self, job, targets, toIndex, known, query, faceImage] {
        const CancelFlagPtr cancel = job->cancelFlag();
        FacePrints fresh;
        std::mutex lock;
        boundedLoop(toIndex.size(), cancel, [&](qsizetype i) {
            std::vector<FaceEntry> faces;
            // A photo without a preview gets an empty list of faces, which is recorded like any
            // other result and counts as done, not as failed.
            if (auto preview = FaceSearch::preview(fsPath(toIndex[i]))) faces = FaceSearch::faces(*preview);
            {
                std::lock_guard guard(lock);
                fresh.insert(toIndex[i], std::move(faces));
            }
            postToMain([job] { job->itemDone(); });
        });
        FacePrints all = known;
        // Fresh prints go in last, so they replace outdated ones for the same path. After a
        // cancel, the photos already printed are still merged.
        for (auto it = fresh.begin(); it != fresh.end(); ++it) all.insert(it.key(), *it);
        FacePrints folder;
        // The known prints can include photos that are not among the targets. Ranking only the
        // targets keeps those out of the results.
        for (const QString& path : targets)
            if (const auto it = all.find(path); it != all.end()) folder.insert(path, *it);
        FaceDistances distances = FaceSearch::rank(query, folder);
        const bool cancelled = cancel->isCancelled();
        const bool indexedAny = !fresh.isEmpty();
        postToMain([self, all = std::move(all), indexedAny, job, faceImage, distances = std::move(distances),
                    cancelled]() mutable {
            if (self) self->personSearchDone(std::move(all), indexedAny, job, faceImage, std::move(distances), cancelled);
        });
    });
}

void LibraryModel::personSearchDone(FacePrints all, bool indexedAny, const BatchJobPtr& job, const QImage& face,
                                    FaceDistances distances, bool cancelled) {
    // Kept and saved before the cancel check, so a stopped search does not lose its work: the next
    // one prints only what is still missing or outdated.
    facePrints_ = std::move(all);
    if (indexedAny) FacePrintStore::save(*facePrints_);
    if (!indexedAny && job->done() != 1) job->setDone(1);
    job->setFinished(true);
    // A cancelled search leaves the person filter, the grid and the editor's message as they were,
    // since its distances may cover only some of the photos.
    if (cancelled) return;
    int strict = 0;
    for (float d : distances)
        if (d <= 0.5f) ++strict;
    // The last field is true when fewer than two photos lie within 0.5. Distances 0.2, 0.4 and 0.7
    // give strict = 2 and false; 0.2 and 0.7 give 1 and true.
    PersonFilter filter{face, std::move(distances), strict < 2};
    // Counted before the filter is moved into setPersonFilter, because the moved-from object can
    // no longer be relied on for the count.
    const int n = filter.count();
    setPersonFilter(std::move(filter));
    setShowGrid(true);
    job->appendLog(qfTr("Có %n ảnh có người này.", nullptr, int(n)));
    editor_.setMessage(qfTr("Tìm thấy %n ảnh có người này.", nullptr, int(n)));
}

}  // namespace qf

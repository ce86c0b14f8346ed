/*
 * Applies one preset to a batch of photos in two background passes with a choice in between.
 * Measuring takes a fingerprint of each photo, then compares them with a base and groups those
 * that differ. While the run is ready, rows can be toggled; applying then writes one shared recipe
 * to the matching photos and one refitted recipe per group to the others. The workers use copies
 * taken on the main thread and post their results back, so rows, groups and counters change on the
 * main thread. The phase guards the order: measuring, ready, applying, done.
 */
#include "model/presets/PresetBatchRun.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/presets/PresetFit.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace {

// Photos opened at once while measuring, and groups fitted at once while applying.
constexpr int parallelPhotos = 3;
constexpr double fitLongEdge = 1200;

struct Opened {
    std::shared_ptr<ImageSource> src;
    PhotoAnalysis analysis;
};

// The photo at 1200 px with a fresh analysis; nothing when either fails.
std::optional<Opened> openForFit(const QString& path, const LentTools& tools) {
    try {
        auto src = std::make_shared<ImageSource>(std::filesystem::path(path.toStdString()), *tools.context,
                                                 fitLongEdge);
        std::optional<PhotoAnalysis> analysis = PhotoAnalyzer(*tools.context, tools.pipeline).analysis(*src, false);
        if (!analysis) return std::nullopt;
        return Opened{std::move(src), std::move(*analysis)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The fingerprint of the photo at 1200 px; nothing when it cannot be read.
// It needs only the statistics and faces of the analysis, not the rest.
std::optional<PresetReference> fingerprintOf(const QString& path, const LentTools& tools) {
    try {
        ImageSource src(std::filesystem::path(path.toStdString()), *tools.context, fitLongEdge);
        const std::optional<ImageStats> stats = PhotoAnalyzer(*tools.context, tools.pipeline).statistics(src);
        if (!stats) return std::nullopt;
        // Just raw files pass on an as-shot temperature; the others leave it empty rather than
        // giving a made-up value.
        const std::optional<double> kelvin = src.isRAW() ? std::optional<double>(src.asShotTemperature()) : std::nullopt;
        return PresetReference(*stats, src.info(), kelvin);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The recipe of one photo: its own without any earlier preset, the usual
// groups from `look`, the note, and the record of this preset.
Adjustments written(const std::optional<Adjustments>& current, const Adjustments& look, const UserPreset& preset,
                    const QString& note) {
    Adjustments base = current.value_or(Adjustments::neutral()).withoutPreset();
    base.preset.reset();
    Adjustments out = base.taking(usualSettingsGroups(), look);
    out.expertNote = note;
    // The record keeps the bytes of `base`, the recipe before the look is merged in, not those of
    // `out`.
    out.preset = AppliedPreset{preset.id, preset.name, true, AppliedPreset::recipeBytes(base), std::nullopt};
    return out;
}

// The midpoint of two statistics, used to compare photos by distance: p50 0.4 and p95 0.8 give
// 0.6.
double brightnessOf(const PresetReference& r) { return (r.p50 + r.p95) / 2; }

QString problemLabels(const std::vector<QualityGate::Problem>& list) {
    QStringList out;
    for (QualityGate::Problem p : list) out << QualityGate::label(p);
    return out.join(QStringLiteral(", "));
}

// What the worker needs of one group, copied out so that it never reads `groups_`, which the main
// thread goes on changing.
struct GroupJob {
    qint64 id = 0;
    QString representative;
    QStringList members;
};

}  // namespace

// Ownership by a shared pointer is required: `apply` hands the run to the library through
// `shared_from_this`, which throws on an object that has no such owner.
std::shared_ptr<PresetBatchRun> PresetBatchRun::create(const UserPreset& preset, const QStringList& paths) {
    return std::shared_ptr<PresetBatchRun>(new PresetBatchRun(preset, paths));
}

PresetBatchRun::PresetBatchRun(const UserPreset& preset, const QStringList& paths)
    : id_(QUuid::createUuid()), preset_(preset), flag_(std::make_shared<CancelFlag>()) {
    for (const QString& path : paths) rows_.push_back(Row{path});
}

// ---- Derived lists ---------------------------------------------------------------

QList<PresetBatchRun::Row> PresetBatchRun::same() const {
    // Together with `fitted` this splits the readable rows by their `fit` mark, so the result
    // changes with every toggle.
    QList<Row> out;
    for (const Row& r : rows_)
        if (!r.unreadable && !r.fit) out << r;
    return out;
}

QList<PresetBatchRun::Row> PresetBatchRun::fitted() const {
    QList<Row> out;
    for (const Row& r : rows_)
        if (!r.unreadable && r.fit) out << r;
    return out;
}

// Looks at the measured differences and not at the `fit` mark, so a photo stays listed here after
// it is toggled.
QList<PresetBatchRun::Row> PresetBatchRun::different() const {
    QList<Row> out;
    for (const Row& r : rows_)
        if (!r.unreadable && !r.differences.isEmpty()) out << r;
    return out;
}

QList<PresetBatchRun::Row> PresetBatchRun::unreadable() const {
    QList<Row> out;
    for (const Row& r : rows_)
        if (r.unreadable) out << r;
    return out;
}

// Counts photos, not differences: a row adds at most one to a kind but may count under several.
// One photo differing in two kinds gives 1 and 1. Kinds without photos are left out.
QList<std::pair<ShotDifference, qint64>> PresetBatchRun::countByKind() const {
    QList<std::pair<ShotDifference, qint64>> out;
    for (std::size_t k = 0; k < EnumText<ShotDifference>::raw.size(); ++k) {
        // Relies on the enum's values running from 0 in step with its text table; that also fixes
        // the order of the result.
        const auto kind = ShotDifference(k);
        qint64 n = 0;
        for (const Row& r : rows_)
            if (std::any_of(r.differences.begin(), r.differences.end(), [&](const auto& d) { return d.first == kind; }))
                ++n;
        if (n > 0) out.push_back({kind, n});
    }
    return out;
}

QList<PresetBatchRun::Group> PresetBatchRun::fittedGroups() const {
    QList<Group> out;
    for (const Group& g : groups_)
        if (std::any_of(g.members.begin(), g.members.end(), [&](const QString& m) {
                const qsizetype i = rowOf(m);
                return i >= 0 && rows_[i].fit;
            }))
            out << g;
    return out;
}

// Gives the first row with this path, or -1. Callers compare the result with their own index to
// pass over a repeated path.
qsizetype PresetBatchRun::rowOf(const QString& path) const {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_[i].url == path) return i;
    return -1;
}

double PresetBatchRun::brightness(const QString& path) const {
    const qsizetype i = rowOf(path);
    // A photo with no row or no fingerprint gets the fixed value 9, which takes part in the
    // distance comparisons of `apply` like any other.
    if (i < 0 || !rows_[i].reference) return 9;
    return brightnessOf(*rows_[i].reference);
}

void PresetBatchRun::setPhase(Phase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    emit phaseChanged();
}

void PresetBatchRun::toggle(const QString& path) {
    // Marks may change only between the two passes, since `apply` reads them once to build its
    // work lists.
    if (phase_ != Phase::ready) return;
    const qsizetype i = rowOf(path);
    if (i < 0) return;
    rows_[i].fit = !rows_[i].fit;
    emit rowsChanged();
}

// ---- Measuring -------------------------------------------------------------------

void PresetBatchRun::measure(const LentTools& tools) {
    if (phase_ != Phase::measuring || measuring_ || !tools.valid()) return;
    // Set before the work is queued, so a second call in the same phase does not measure and count
    // the rows twice.
    measuring_ = true;
    QStringList paths;
    for (const Row& r : rows_) paths << r.url;
    // Handed to the workers but looked at only in the code posted to the main thread, where the
    // run may already be gone.
    QPointer<PresetBatchRun> self(this);
    const CancelFlagPtr flag = flag_;
    // The outer task exists to wait for the gate, so the main thread is not blocked. The gate is
    // local to it and must be idle before it goes out of scope.
    DispatchQueue::global().async([self, flag, tools, paths] {
        DispatchQueue gate("quillframe.presetrun", parallelPhotos);
        for (qsizetype i = 0; i < paths.size(); ++i)
            gate.async([self, flag, tools, path = paths[i], i] {
                // A cancelled photo posts nothing, so the count in `got` stays short of the rows
                // and no groups are formed.
                if (flag->isCancelled() || tools.closing->isCancelled()) return;
                const std::optional<PresetReference> reference = fingerprintOf(path, tools);
                postToMain([self, reference, i] {
                    if (self) self->got(reference, i);
                });
            });
        gate.waitIdle();
    });
}

// Results arrive in whatever order the photos finish; the index ties each to its row, which works
// because the rows keep their order.
void PresetBatchRun::got(const std::optional<PresetReference>& reference, qsizetype index) {
    if (index < 0 || index >= rows_.size()) return;
    rows_[index].reference = reference;
    rows_[index].unreadable = !reference;
    // Unreadable photos count too, otherwise a single one would keep the run from ever reaching
    // the grouping.
    ++measured_;
    emit rowsChanged();
    emit measuredChanged();
    if (measured_ == rows_.size()) chooseBaseAndGroups();
}

// Settles what the photos are compared with, then which of them differ and how these group. The
// preset's own reference serves as the base only if it has a shutter value and the preset was not
// imported; otherwise the main group of this batch supplies it. There may be no base at all, and
// then no groups are formed.
void PresetBatchRun::chooseBaseAndGroups() {
    std::optional<PresetReference> base;
    bool sample = false;
    if (preset_.reference && preset_.reference->shutter && !preset_.importedFrom) {
        base = preset_.reference;
        sample = true;
    } else {
        PresetBatch::Fingerprints shots;
        // A path listed twice goes in once, so that it does not weigh double when the main group
        // is chosen.
        for (qsizetype i = 0; i < rows_.size(); ++i)
            if (rows_[i].reference && rowOf(rows_[i].url) == i) shots.push_back({rows_[i].url, *rows_[i].reference});
        if (const auto main = PresetBatch::mainGroup(shots)) base = main->base;
    }
    if (base_ != base || baseIsSample_ != sample) {
        base_ = base;
        baseIsSample_ = sample;
        emit baseChanged();
    }
    PresetBatch::Fingerprints differing;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        if (!r.reference || !base_) continue;
        r.differences = PresetBatch::differences(*r.reference, *base_);
        // The starting mark: a photo that differs from the base is refitted unless the user
        // toggles it.
        r.fit = !r.differences.isEmpty();
        if (r.fit && rowOf(r.url) == i) differing.push_back({r.url, *r.reference});
    }
    QList<Group> groups;
    if (base_) {
        // Ids start at 1 because the number also appears in the note written to the photos;
        // `groupDone` finds its group by it.
        qint64 id = 0;
        for (const PresetBatch::Group& g : PresetBatch::groups(differing)) {
            Group group{++id, g.members, g.base, PresetBatch::differences(g.base, *base_)};
            // Each member differs from the batch's base, yet the group's own base may not. The
            // first member's differences then explain the group.
            if (group.differences.isEmpty() && !g.members.isEmpty()) {
                const qsizetype first = rowOf(g.members.first());
                if (first >= 0) group.differences = rows_[first].differences;
            }
            groups.push_back(std::move(group));
        }
    }
    groups_ = std::move(groups);
    emit rowsChanged();
    emit groupsChanged();
    // Comes last, so whoever reacts to the ready phase finds the base, marks and groups already in
    // place.
    setPhase(Phase::ready);
}

// ---- Applying --------------------------------------------------------------------

void PresetBatchRun::apply(LibraryModel& library) {
    // Turns the marks into work lists, starts the worker and returns at once. Leaving the ready
    // phase refuses a second call and further toggles while photos are being written.
    if (phase_ != Phase::ready) return;
    const LentTools tools = library.lentTools();
    if (!tools.valid()) return;
    setPhase(Phase::applying);
    library.setPresetRun(shared_from_this());

    QStringList sameList;
    for (const Row& r : same()) sameList << r.url;
    QList<GroupJob> jobs;
    for (const Group& g : groups_) {
        GroupJob job{g.id, {}, {}};
        // Picks the marked member nearest in brightness to the group's base, since the fit made on
        // it is written to the whole group. With a base of 0.5 and members 0.75, 0.375 and 0.625
        // the gaps are 0.25, 0.125 and 0.125: the second wins, as a tie keeps the earlier one.
        double nearest = 0;
        for (const QString& m : g.members) {
            const qsizetype i = rowOf(m);
            if (i < 0 || !rows_[i].fit) continue;
            job.members << m;
            const double gap = std::abs(brightness(m) - brightnessOf(g.base));
            if (job.representative.isEmpty() || gap < nearest) {
                job.representative = m;
                nearest = gap;
            }
        }
        // A group whose members were all unmarked leaves no job.
        if (!job.members.isEmpty()) jobs << job;
    }
    // The photo on which the shared recipe is fitted: the matching one nearest to the base in
    // brightness, or simply the first when there is no base.
    std::optional<QString> basePhoto;
    if (!sameList.isEmpty()) {
        basePhoto = sameList.first();
        if (base_) {
            double nearest = std::abs(brightness(sameList.first()) - brightnessOf(*base_));
            for (const QString& p : sameList) {
                const double gap = std::abs(brightness(p) - brightnessOf(*base_));
                if (gap < nearest) basePhoto = p, nearest = gap;
            }
        }
    }

    QPointer<PresetBatchRun> self(this);
    QPointer<LibraryModel> lib(&library);
    const UserPreset preset = preset_;
    // With the preset's own sample as the base, the matching photos take its values unchanged; a
    // base drawn from the batch calls for one fit first.
    const bool fitShared = !baseIsSample_;
    const CancelFlagPtr flag = flag_;
    // Captures copies, and no member of the run is read in here. `self` and `lib` are followed
    // only inside the blocks posted to the main thread.
    DispatchQueue::global().async([=] {
        const auto stopped = [&] { return flag->isCancelled() || tools.closing->isCancelled(); };
        const auto report = [&](const QString& path, const std::optional<Adjustments>& recipe,
                                const std::optional<QString>& text, const std::vector<QualityGate::Problem>& faults) {
            postToMain([self, lib, path, recipe, text, faults] {
                if (self) self->finished(path, recipe, text, faults, lib.data());
            });
        };
        const auto write = [&](const QString& path, const Adjustments& look, const QString& note) {
            // Builds the recipe from the one the book hands over at the moment of writing, so
            // edits made since `apply` began are not replaced by an older copy.
            return tools.book->update(path, [&](const std::optional<Adjustments>& current) {
                return written(current, look, preset, note);
            });
        };

        // The fallback: the preset's usual groups on a neutral recipe. It stays in force when no
        // fit is wanted, the photo cannot be opened, or the fit is not storable.
        Adjustments shared = Adjustments::neutral().taking(usualSettingsGroups(), preset.adjustments);
        if (fitShared && basePhoto && !stopped())
            if (const std::optional<Opened> opened = openForFit(*basePhoto, tools)) {
                Adjustments fit = PresetFit::fit(preset, *opened->src, opened->analysis, Adjustments::neutral(),
                                                 *tools.pipeline, *tools.context)
                                      .recipe;
                fit.expertNote.reset();
                if (PresetFit::storable(fit)) shared = fit;
            }
        const QString sameNote = fill(qfTr("Preset “%@”: cùng thông số với ảnh chuẩn, áp y nguyên."), {preset.name});
        for (const QString& path : sameList) {
            // Stopping takes effect between photos; what has been written by then stays and is
            // counted.
            if (stopped()) break;
            report(path, write(path, shared, sameNote), std::nullopt, {});
        }
        postToMain([self, shared] {
            if (self && self->sharedEdit_ != shared) {
                self->sharedEdit_ = shared;
                emit self->sharedEditChanged();
            }
        });

        {
            // The group tasks borrow `shared`, `write`, `report` and `stopped` by reference, so
            // the gate must be idle before this function leaves them. Each job is copied because
            // the loop moves on. The shared recipe is final by now, and the descriptions are made
            // against it.
            DispatchQueue gate("quillframe.presetrun", parallelPhotos);
            for (const GroupJob& job : jobs)
                gate.async([&, job] {
                    if (stopped()) return;
                    const std::optional<Opened> opened = openForFit(job.representative, tools);
                    if (!opened) {
                        // Without its representative a group has no recipe, so each member is
                        // reported without one, which `finished` turns into an unreadable row.
                        for (const QString& m : job.members) report(m, std::nullopt, qfTr("không đọc được"), {});
                        return;
                    }
                    PresetFit::Fit fit = PresetFit::fit(preset, *opened->src, opened->analysis, Adjustments::neutral(),
                                                        *tools.pipeline, *tools.context);
                    Adjustments refit = fit.recipe;
                    // The fit's note is dropped here; `written` puts the group's own note on each
                    // photo.
                    refit.expertNote.reset();
                    const QString description = PresetBatch::adjustments(refit, shared, opened->src->isRAW());
                    const std::vector<QualityGate::Problem> left = fit.left;
                    const qint64 id = job.id;
                    // Posted ahead of the members' reports, so the group's recipe and description
                    // are on their way before its rows change.
                    postToMain([self, id, refit, description, left] {
                        if (self) self->groupDone(id, refit, description, left);
                    });
                    const QString note = fill(qfTr("Preset “%@”, nhóm %lld (chỉnh chung cho nhóm): %@."),
                                              {preset.name, formatInteger(id), description});
                    for (const QString& m : job.members) {
                        if (stopped()) break;
                        // The remaining faults were found on the representative alone, so the
                        // other members get an empty list.
                        report(m, write(m, refit, note), description,
                               m == job.representative ? left : std::vector<QualityGate::Problem>{});
                    }
                });
            gate.waitIdle();
        }
        // Read once both passes have ended, so the closing message tells a stopped run from a
        // complete one.
        const bool wasStopped = stopped();
        postToMain([self, lib, wasStopped] {
            if (self) self->allDone(lib.data(), wasStopped);
        });
    });
}

// Main-thread end of one photo. `applied_` counts every report and so drives the progress, while
// `written_` counts just those that carry a recipe. If the library is gone by now, the recipe is
// still in the book and only the notice to the library is skipped.
void PresetBatchRun::finished(const QString& path, const std::optional<Adjustments>& recipe,
                              const std::optional<QString>& text, const std::vector<QualityGate::Problem>& faults,
                              LibraryModel* library) {
    ++applied_;
    emit appliedChanged();
    const qsizetype i = rowOf(path);
    if (i >= 0) {
        rows_[i].adjusted = text;
        rows_[i].faults = faults;
        if (!recipe) rows_[i].unreadable = true;
        emit rowsChanged();
    }
    if (!recipe) return;
    ++written_;
    if (library) library->storedByWorker(path, *recipe);
}

void PresetBatchRun::groupDone(qint64 group, const Adjustments& edit, const QString& adjusted,
                               const std::vector<QualityGate::Problem>& faults) {
    for (Group& g : groups_)
        if (g.id == group) {
            g.edit = edit;
            g.adjusted = adjusted;
            g.faults = faults;
            emit groupsChanged();
            return;
        }
}

void PresetBatchRun::allDone(LibraryModel* library, bool stopped) {
    setPhase(Phase::done);
    if (!library) return;
    // Collects a reason for each photo worth a second look: its differences, then the faults left
    // after the fit. Differences A and B with fault C read "A, B, còn C". Photos with neither get
    // no entry, and if none has one, the library receives an empty review.
    QMap<QString, QString> reasons;
    for (const Row& r : rows_) {
        QStringList parts;
        for (const auto& d : r.differences) parts << d.second;
        if (!r.faults.empty()) parts << qfTr("còn ") + problemLabels(r.faults);
        if (!parts.isEmpty()) reasons.insert(r.url, parts.join(QStringLiteral(", ")));
    }
    library->setReview(reasons.isEmpty() ? std::nullopt
                                         : std::optional<PresetReview>(PresetReview{preset_.name, reasons, false}));

    // Includes photos that failed while applying, since `finished` marks them as well. Of 10 rows
    // with 1 unreadable and 4 written, a stopped run reports 4 applied and 5 not applied.
    const qint64 unreadableRows = unreadable().size();
    QString message;
    if (stopped) {
        // Only what was written counts once the pass was stopped.
        message = fill(qfTr("Đã dừng áp “%@”: %n ảnh đã áp, %lld ảnh chưa áp.", nullptr, int(written_)),
                       {preset_.name, formatInteger(rows_.size() - unreadableRows - written_)});
    } else {
        // Each count of photos or groups takes its own form.
        message = fill(qfTr("Đã áp “%@” cho %n ảnh: ", nullptr, int(rows_.size() - unreadableRows)), {preset_.name}) +
                  qfTr("%n ảnh dùng chung preset, ", nullptr, int(same().size())) +
                  fill(qfTr("%@ (%@) chỉnh lại preset theo nhóm."),
                       {qfTr("%n nhóm khác", nullptr, int(fittedGroups().size())),
                        qfTr("%n ảnh", nullptr, int(fitted().size()))});
        if (unreadableRows > 0) message += qfTr(" %n ảnh không đọc được.", nullptr, int(unreadableRows));
    }
    library->editor().setMessage(message);
}

}  // namespace qf

#pragma once
// One preset applied to many photos so that they end up alike although they
// were shot differently. Measuring fingerprints every photo (three at a time)
// and chooses the base shot: the preset's own sample shot when it has one with
// a shutter time (and was not imported), else the typical shot of the batch.
// The photos that differ from the base are marked and grouped into alike
// shots. Applying writes one shared recipe to the photos like the base and
// the preset refitted once per group to each group's marked photos, every
// recipe with its applied-preset record and a note, then leaves the photos
// worth a second look as the library's review.
//
// Main thread only: workers read their own copies and reach the run through
// main-thread tasks. They borrow the tab's book, pipeline and context through
// the library's lifeline and stop when the run's flag or the tab's closing
// flag is set.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/CancelFlag.h"
#include "engine/analysis/QualityGate.h"
#include "engine/presets/PresetBatch.h"
#include "engine/presets/UserPreset.h"
#include "model/library/LentTools.h"
#include "recipe/Adjustments.h"

namespace qf {

class LibraryModel;

class PresetBatchRun : public QObject, public std::enable_shared_from_this<PresetBatchRun> {
    Q_OBJECT
public:
    enum class Phase { measuring, ready, applying, done };

    struct Row {
        QString url;
        std::optional<PresetReference> reference;
        QList<PresetBatch::Difference> differences;
        bool fit = false;         // gets its group's refit; false: the shared recipe
        bool unreadable = false;
        std::optional<QString> adjusted;
        std::vector<QualityGate::Problem> faults;  // the representative's only
        friend bool operator==(const Row&, const Row&) = default;
    };

    struct Group {
        qint64 id = 0;  // 1, 2, … in the order the grouping returns them
        QStringList members;
        PresetReference base;
        QList<PresetBatch::Difference> differences;
        std::optional<Adjustments> edit;
        std::optional<QString> adjusted;
        std::vector<QualityGate::Problem> faults;
        friend bool operator==(const Group&, const Group&) = default;
    };

    // One row per path, in the given order (a path given twice makes two rows).
    static std::shared_ptr<PresetBatchRun> create(const UserPreset& preset, const QStringList& paths);

    const QUuid& id() const { return id_; }
    const UserPreset& preset() const { return preset_; }
    const QList<Group>& groups() const { return groups_; }
    const std::optional<Adjustments>& sharedEdit() const { return sharedEdit_; }
    const QList<Row>& rows() const { return rows_; }
    Phase phase() const { return phase_; }
    qint64 measured() const { return measured_; }
    qint64 applied() const { return applied_; }
    const std::optional<PresetReference>& base() const { return base_; }
    bool baseIsSample() const { return baseIsSample_; }
    const CancelFlagPtr& flag() const { return flag_; }

    // Derived lists, in row order.
    QList<Row> same() const;       // readable, not marked: the shared recipe
    QList<Row> fitted() const;     // readable, marked
    QList<Row> different() const;  // readable, with a difference
    QList<Row> unreadable() const;
    QList<std::pair<ShotDifference, qint64>> countByKind() const;
    QList<Group> fittedGroups() const;

    // Measures every row in the background (once, while measuring).
    void measure(const LentTools& tools);
    // Ready only: flips `fit` of the first row with that path.
    void toggle(const QString& path);
    // Ready only: writes the recipes in the background; the library keeps the run.
    void apply(LibraryModel& library);

signals:
    void rowsChanged();
    void groupsChanged();
    void phaseChanged();
    void measuredChanged();
    void appliedChanged();
    void baseChanged();
    void sharedEditChanged();

private:
    PresetBatchRun(const UserPreset& preset, const QStringList& paths);

    void got(const std::optional<PresetReference>& reference, qsizetype index);
    void chooseBaseAndGroups();
    void finished(const QString& path, const std::optional<Adjustments>& recipe, const std::optional<QString>& text,
                  const std::vector<QualityGate::Problem>& faults, LibraryModel* library);
    void groupDone(qint64 group, const Adjustments& edit, const QString& adjusted,
                   const std::vector<QualityGate::Problem>& faults);
    void allDone(LibraryModel* library, bool stopped);
    void setPhase(Phase phase);
    qsizetype rowOf(const QString& path) const;
    // Mean of p50 and p95; 9 for a path without a fingerprint.
    double brightness(const QString& path) const;

    const QUuid id_;
    const UserPreset preset_;
    QList<Group> groups_;
    std::optional<Adjustments> sharedEdit_;
    QList<Row> rows_;
    Phase phase_ = Phase::measuring;
    qint64 measured_ = 0;
    qint64 applied_ = 0;
    std::optional<PresetReference> base_;
    bool baseIsSample_ = false;
    const CancelFlagPtr flag_;
    bool measuring_ = false;
    qint64 written_ = 0;  // photos whose recipe was stored by this pass
};

}  // namespace qf

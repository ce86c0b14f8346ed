#pragma once
// One import run: copies the chosen photos into the store in their order on
// the global background queue (a few copies made ahead, see ImportAhead),
// skips those already there, never overwrites,
// checks every copy, makes the optional backup copy and logs what it took.
//
// Photos are reported in batches: the copies of a batch take their names
// together, their folders are synced once, and only then are the photos
// recorded in the import log and counted. A photo therefore counts as copied
// only when its checked copy and its name are on the disk, and a run that is
// killed leaves complete copies only (unlogged ones are found as already
// there by the next run).
//
// Main thread only: the counters change there, in photo order. The worker
// hands its results over through one queue that reaches the main thread at
// most once per pass of its event loop, so a card of small photos gives one
// `changed` per pass, not one per photo. A photo's outcome counts as done =
// copied + skipped + failed photos; a failed backup adds a line to `failed`
// without undoing the copy.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/CancelFlag.h"
#include "model/importer/ImportCopy.h"
#include "model/importer/ImportSettings.h"
#include "model/importer/Importer.h"
#include "platform/Volumes.h"

namespace qf {

class ImportLog;

class ImportRun : public QObject {
    Q_OBJECT
public:
    explicit ImportRun(std::int64_t total, QObject* parent = nullptr);

    // Starts the copying and returns at once. The log must outlive the run's work.
    static std::shared_ptr<ImportRun> start(const QList<Importer::Item>& items, const ImportSettings& settings,
                                            ImportLog& log, const ImportCopyTamper& tamper = {});

    std::int64_t total() const { return total_; }
    std::int64_t done() const { return done_; }
    std::int64_t copied() const { return copied_; }
    std::int64_t skipped() const { return skipped_; }
    std::int64_t verified() const { return verified_; }
    const QStringList& failed() const { return failed_; }
    bool finished() const { return finished_; }
    bool cancelled() const { return cancelled_; }
    const QStringList& folders() const { return folders_; }
    const QStringList& destinations() const { return destinations_; }
    const std::optional<QString>& ejectMessage() const { return ejectMessage_; }
    void setEjectMessage(std::optional<QString> message);
    const QDateTime& started() const { return started_; }
    std::int64_t bytes() const { return bytes_; }
    const CancelFlagPtr& cancel() const { return cancel_; }

    // After a run with the eject switch on that copied everything and was not
    // stopped: unmounts and ejects the source's card on a worker and says so
    // in ejectMessage when the answer comes; nothing when the source is on no
    // ejectable volume.
    void ejectSource(const QString& source, const platform::VolumeEjector& ejector = platform::ejectWithDiskService,
                     const platform::VolumeSources& sources = {});

    // One photo's result as the worker reports it.
    struct Outcome {
        enum class Kind { skipped, copied, failed } kind = Kind::failed;
        QString fileName;  // the photo's name on the source
        std::optional<QString> reason;
        std::optional<QString> storeFile;
        std::int64_t size = 0;
    };
    // What the worker has reported and the main thread not yet taken.
    struct Reports;

signals:
    void changed();

private:
    void takeReports();
    void count(const Outcome& outcome);

    const std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t copied_ = 0;
    std::int64_t skipped_ = 0;
    std::int64_t verified_ = 0;
    QStringList failed_;
    bool finished_ = false;
    bool cancelled_ = false;
    QStringList folders_;
    QStringList destinations_;
    std::optional<QString> ejectMessage_;
    const QDateTime started_ = QDateTime::currentDateTime();
    std::int64_t bytes_ = 0;
    const CancelFlagPtr cancel_ = std::make_shared<CancelFlag>();
    bool ejectOn_ = false;
    std::shared_ptr<Reports> reports_;
};

}  // namespace qf

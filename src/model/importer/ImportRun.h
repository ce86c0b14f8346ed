#pragma once
// One import run: copies the chosen photos into the store one after another on
// the global background queue, skips those already there, never overwrites,
// checks every copy, makes the optional backup copy and logs what it took.
//
// Main thread only: the counters change there, in photo order, through tasks
// the worker posts. A photo's outcome counts as done = copied + skipped +
// failed photos; a failed backup adds a line to `failed` without undoing
// the copy. Each photo is recorded in the import log as soon as it is done,
// so a run that is killed loses none of the photos it finished.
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
        std::optional<QString> reason;
        std::optional<QString> storeFile;
        std::int64_t size = 0;
    };

signals:
    void changed();

private:
    void publish(const Outcome& outcome, const QString& fileName, const QStringList& folders);
    void finish(bool cancelled);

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
};

}  // namespace qf

#include "model/importer/ImportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PartFile.h"
#include "core/PathText.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "model/importer/ImportAhead.h"
#include "model/importer/ImportLog.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// Makes the folder (with parents; below a pinned destination inside it, never
// through a link) and clears what killed imports left in it.
std::optional<QString> prepareFolder(const QString& folder, QStringList& prepared) {
    const fs::path path = pathOf(folder);
    try {
        if (!makeOutputFolder(path)) return writeFailureText(errno);
    } catch (const WriteTargetError& e) {
        return writeTargetMessage(path, e.problem);
    }
    if (!prepared.contains(folder)) {
        prepared << folder;
        removeStaleTemps(folder.toStdString());
    }
    return std::nullopt;
}

// A batch is reported once it holds this many photos or is this old, and
// whenever the next copy is not made yet: one folder sync stands for many
// photos, and no photo's report waits behind a slow copy.
constexpr std::size_t kBatchPhotos = 32;
constexpr qint64 kBatchMs = 250;

using Outcome = ImportRun::Outcome;

// A photo of the batch until it is reported.
struct Pending {
    qsizetype index = 0;
    Outcome outcome;
    std::optional<StagedCopy> staged;  // its checked copy, waiting for its name
    bool logged = false;               // goes into the import log when reported
};

// The run's work on its worker thread. `report` gets each batch's outcomes in
// photo order, with the folders used so far.
void copyAll(const QList<Importer::Item>& items, const ImportSettings& settings, const QHash<QString, QString>& names,
             const std::optional<QString>& refused, const CancelFlag& cancel, ImportLog& log,
             const ImportCopyTamper& tamper,
             const std::function<void(std::vector<Outcome>, const QStringList&)>& report) {
    QStringList folders, prepared;
    bool anyLogged = false;
    ImportSettings backupSettings = settings;
    const bool backupOn = settings.backup && !settings.backup->isEmpty();
    if (backupOn) backupSettings.destination = *settings.backup;
    // The destinations are taken where they are as the run begins: one
    // exchanged meanwhile for a link to another folder receives nothing
    // through it, and the folders the run makes below them are made inside
    // them, never through a link put at their names. One still to make is
    // taken once the run has made it.
    WriteFolderPin destinationPin(pathOf(settings.destination));
    std::optional<WriteFolderPin> backupPin;
    if (backupOn) backupPin.emplace(pathOf(*settings.backup));
    auto pinMade = [&] {
        destinationPin.pinIfNotYet();
        if (backupPin) backupPin->pinIfNotYet();
    };
    auto nameOf = [&](const Importer::Item& item) { return names.value(item.url, Importer::fileName(item)); };
    std::vector<ImportAhead::Job> jobs;
    for (const Importer::Item& item : items)
        jobs.push_back({item.url, Importer::folder(item, settings), nameOf(item), item.size});
    std::optional<ImportAhead> ahead(std::in_place, jobs, settings.verify, tamper);

    std::vector<Pending> batch;
    QSet<QString> batchTargets;  // folder/name of the batch's copies still without their name
    QElapsedTimer batchAge;

    // Gives the copy its name and makes its backup; the outcome says how it went.
    auto place = [&](Pending& p, QSet<QString>& touched) {
        const Importer::Item& item = items[p.index];
        const QString folder = Importer::folder(item, settings);
        const ImportCopyResult copy = publishStaged(*p.staged, folder.toStdString(), nameOf(item));
        p.staged.reset();
        if (!copy.target) {
            p.outcome.reason = copy.failure;
            return;
        }
        touched << folder;
        p.outcome.storeFile = QString::fromStdString(copy.target->string());
        const QString usedName = QString::fromStdString(copy.target->filename().string());
        if (backupOn) {
            const QString backupFolder = Importer::folder(item, backupSettings);
            if (auto error = prepareFolder(backupFolder, prepared)) {
                p.outcome.reason = *error;
                return;  // the good primary copy stays, but the photo counts as failed
            }
            pinMade();
            // The same photo already backed up needs no second copy.
            if (!findImported(pathOf(item.url), usedName, item.size, backupFolder.toStdString())) {
                const ImportCopyResult backup =
                    publishStaged(stageCopy(pathOf(item.url), backupFolder.toStdString(), item.size, settings.verify,
                                            tamper),
                                  backupFolder.toStdString(), usedName);
                if (backup.target) touched << backupFolder;
                if (!backup.target && !backup.checkFailed) {
                    // Not written at all: the photo has no backup, so it is not
                    // logged and the next reading of the card offers it again.
                    p.outcome.reason = backup.failure;
                    return;
                }
                if (!backup.target) p.outcome.reason = qfTr("bản dự phòng: ") + backup.failure.value_or(QString());
            }
        }
        p.outcome.kind = Outcome::Kind::copied;
        p.logged = true;
    };

    // Names the batch's copies, syncs their folders once, then logs and
    // reports the batch: nothing counts as imported before it is on the disk.
    auto flush = [&] {
        if (batch.empty()) return;
        QSet<QString> touched;
        for (Pending& p : batch)
            if (p.staged) place(p, touched);
        for (const QString& folder : std::as_const(touched)) syncFolder(folder.toStdString());
        QList<Importer::Item> toLog;
        std::vector<Outcome> outcomes;
        for (Pending& p : batch) {
            if (p.logged) toLog << items[p.index];
            outcomes.push_back(std::move(p.outcome));
        }
        if (!toLog.isEmpty()) {
            log.add(toLog);
            anyLogged = true;
        }
        report(std::move(outcomes), folders);
        batch.clear();
        batchTargets.clear();
    };

    for (qsizetype index = 0; index < items.size(); ++index) {
        if (cancel.isCancelled()) break;
        const Importer::Item& item = items[index];
        const QString folder = Importer::folder(item, settings);
        const QString name = nameOf(item);
        const QString target = folder + u'/' + name;
        // A photo that may be the same as one of the batch's looks for it under its name.
        if (!batch.empty() && (batch.size() >= kBatchPhotos || batchAge.elapsed() >= kBatchMs ||
                               batchTargets.contains(target) || !ahead->ready(std::size_t(index))))
            flush();
        Pending p;
        p.index = index;
        p.outcome.size = item.size;
        p.outcome.fileName = Importer::fileName(item);
        [&] {
            if (refused) {
                p.outcome.reason = refused;
                return;
            }
            if (auto error = prepareFolder(folder, prepared)) {
                ahead->skip(std::size_t(index));
                p.outcome.reason = *error;
                return;
            }
            pinMade();
            if (!folders.contains(folder)) folders << folder;
            if (auto existing = findImported(pathOf(item.url), name, item.size, folder.toStdString())) {
                ahead->skip(std::size_t(index));
                p.outcome.kind = Outcome::Kind::skipped;
                p.outcome.storeFile = QString::fromStdString(existing->string());
                p.logged = true;
                return;
            }
            StagedCopy staged = ahead->take(std::size_t(index));
            if (staged.failure || staged.temp.empty()) {
                p.outcome.reason = staged.failure;
                return;
            }
            p.staged = std::move(staged);
            batchTargets << target;
        }();
        if (batch.empty()) batchAge.start();
        batch.push_back(std::move(p));
    }
    // A stop lets the copies already made and checked take their names.
    flush();
    ahead.reset();  // copies made ahead and not taken are gone before the run ends
    if (anyLogged) log.flush();
}

}  // namespace

struct ImportRun::Reports {
    std::mutex lock;
    std::vector<Outcome> outcomes;
    QStringList folders;
    std::optional<bool> finished;  // whether the run was stopped, once it ended
    bool posted = false;           // a takeReports is on its way

    // Applies `change` and makes sure the main thread will take it: one post
    // stands for every change made until it runs.
    void hand(const QPointer<ImportRun>& target, const std::function<void(Reports&)>& change) {
        {
            // Held only for the change: a worker that loses its core here
            // must not hold up the main thread's takeReports.
            std::lock_guard guard(lock);
            change(*this);
            if (posted) return;
            posted = true;
        }
        postToMain([target] {
            if (target) target->takeReports();
        });
    }
};

ImportRun::ImportRun(std::int64_t total, QObject* parent)
    : QObject(parent), total_(total), reports_(std::make_shared<Reports>()) {}

void ImportRun::setEjectMessage(std::optional<QString> message) {
    if (ejectMessage_ == message) return;
    ejectMessage_ = std::move(message);
    emit changed();
}

std::shared_ptr<ImportRun> ImportRun::start(const QList<Importer::Item>& items, const ImportSettings& settings,
                                            ImportLog& log, const ImportCopyTamper& tamper) {
    auto run = std::make_shared<ImportRun>(static_cast<std::int64_t>(items.size()));
    run->ejectOn_ = settings.eject;
    const QHash<QString, QString> names = Importer::names(items, settings);
    // Numbers past the largest one would repeat: nothing is copied, each photo
    // fails with the reason and stays new for the next import.
    const std::optional<QString> refused = Importer::numberingProblem(items, settings);
    QPointer<ImportRun> target(run.get());
    CancelFlagPtr cancel = run->cancel_;
    std::shared_ptr<Reports> reports = run->reports_;
    ImportLog* logPtr = &log;
    DispatchQueue::global().async([items, settings, names, refused, target, cancel, reports, logPtr, tamper] {
        copyAll(items, settings, names, refused, *cancel, *logPtr, tamper,
                [&](std::vector<Outcome> outcomes, const QStringList& folders) {
                    reports->hand(target, [&](Reports& r) {
                        std::move(outcomes.begin(), outcomes.end(), std::back_inserter(r.outcomes));
                        r.folders = folders;
                    });
                });
        const bool wasCancelled = cancel->isCancelled();
        reports->hand(target, [&](Reports& r) { r.finished = wasCancelled; });
    });
    return run;
}

void ImportRun::takeReports() {
    std::vector<Outcome> outcomes;
    std::optional<bool> finished;
    {
        std::lock_guard guard(reports_->lock);
        outcomes.swap(reports_->outcomes);
        folders_ = reports_->folders;
        finished = reports_->finished;
        reports_->posted = false;
    }
    const bool ends = finished && !finished_;
    if (outcomes.empty() && !ends) return;  // taken already by an earlier pass
    for (const Outcome& outcome : outcomes) count(outcome);
    if (ends) {
        cancelled_ = *finished;
        finished_ = true;
    }
    emit changed();
}

void ImportRun::count(const Outcome& outcome) {
    ++done_;
    switch (outcome.kind) {
    case Outcome::Kind::skipped: ++skipped_; break;
    case Outcome::Kind::copied:
        ++copied_;
        ++verified_;
        bytes_ += outcome.size;
        break;
    case Outcome::Kind::failed: break;
    }
    if (outcome.reason) failed_ << outcome.fileName + QStringLiteral(": ") + *outcome.reason;
    if (outcome.storeFile) destinations_ << *outcome.storeFile;
}

void ImportRun::ejectSource(const QString& source, const platform::VolumeEjector& ejector,
                            const platform::VolumeSources& sources) {
    if (!ejectOn_ || !finished_ || cancelled_ || !failed_.isEmpty()) return;
    const auto path = Importer::ejectableVolume(source, sources);
    if (!path) return;
    const auto volume = platform::volumeOf(*path, sources);
    const QString name = QFileInfo(*path).fileName();
    // The disk service can take seconds to answer (a busy card): it is asked
    // on a worker, and the answer is dropped when the run is gone by then.
    QPointer<ImportRun> target(this);
    DispatchQueue::global().async([target, volume, ejector, name] {
        const bool ejected = volume && ejector && ejector(*volume);
        postToMain([target, ejected, name] {
            if (!target) return;
            if (ejected)
                target->setEjectMessage(qfTr("Đã đẩy thẻ “") + name + qfTr("” ra, có thể rút thẻ."));
            else
                target->setEjectMessage(qfTr(
                    "Chưa đẩy thẻ ra được (có chương trình khác đang mở thẻ). Hãy đẩy thẻ trong trình quản lý tệp."));
        });
    });
}

}  // namespace qf

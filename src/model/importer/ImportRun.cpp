#include "model/importer/ImportRun.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstring>
#include <filesystem>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "model/importer/ImportAhead.h"
#include "model/importer/ImportLog.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

QString errorText(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message().c_str()); }

// Makes the folder (with parents) and clears what killed imports left in it.
std::optional<QString> prepareFolder(const QString& folder, QStringList& prepared) {
    std::error_code ec;
    fs::create_directories(folder.toStdString(), ec);
    if (ec) return errorText(ec);
    if (!fs::is_directory(folder.toStdString(), ec)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    if (!prepared.contains(folder)) {
        prepared << folder;
        removeStaleTemps(folder.toStdString());
    }
    return std::nullopt;
}

}  // namespace

ImportRun::ImportRun(std::int64_t total, QObject* parent) : QObject(parent), total_(total) {}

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
    ImportLog* logPtr = &log;
    DispatchQueue::global().async([items, settings, names, refused, target, cancel, logPtr, tamper] {
        QStringList folders, prepared;
        QList<Importer::Item> toLog;
        bool anyLogged = false;
        ImportSettings backupSettings = settings;
        const bool backupOn = settings.backup && !settings.backup->isEmpty();
        if (backupOn) backupSettings.destination = *settings.backup;
        std::vector<ImportAhead::Job> jobs;
        for (const Importer::Item& item : items)
            jobs.push_back({item.url, Importer::folder(item, settings), names.value(item.url, Importer::fileName(item)),
                            item.size});
        std::optional<ImportAhead> ahead(std::in_place, jobs, settings.verify, tamper);

        for (qsizetype index = 0; index < items.size(); ++index) {
            const Importer::Item& item = items[index];
            if (cancel->isCancelled()) break;
            Outcome outcome;
            outcome.size = item.size;
            const QString folder = Importer::folder(item, settings);
            const QString name = names.value(item.url, Importer::fileName(item));
            const QString sourceName = Importer::fileName(item);
            [&] {
                if (refused) {
                    outcome.reason = refused;
                    return;
                }
                if (auto error = prepareFolder(folder, prepared)) {
                    ahead->skip(std::size_t(index));
                    outcome.reason = *error;
                    return;
                }
                if (!folders.contains(folder)) folders << folder;
                if (auto existing = findImported(pathOf(item.url), name, item.size, folder.toStdString())) {
                    ahead->skip(std::size_t(index));
                    outcome.kind = Outcome::Kind::skipped;
                    outcome.storeFile = QString::fromStdString(existing->string());
                    toLog << item;
                    return;
                }
                const ImportCopyResult copy = ahead->copy(std::size_t(index));
                if (!copy.target) {
                    outcome.reason = copy.failure;
                    return;
                }
                outcome.storeFile = QString::fromStdString(copy.target->string());
                const QString usedName = QString::fromStdString(copy.target->filename().string());
                if (backupOn) {
                    const QString backupFolder = Importer::folder(item, backupSettings);
                    if (auto error = prepareFolder(backupFolder, prepared)) {
                        outcome.reason = *error;
                        return;  // the good primary copy stays, but the photo counts as failed
                    }
                    // The same photo already backed up needs no second copy.
                    if (!findImported(pathOf(item.url), usedName, item.size, backupFolder.toStdString())) {
                        const ImportCopyResult backup = copyChecked(pathOf(item.url), backupFolder.toStdString(),
                                                                    usedName, item.size, settings.verify, tamper);
                        if (!backup.target && !backup.checkFailed) {
                            // Not written at all: the photo has no backup, so it is not
                            // logged and the next reading of the card offers it again.
                            outcome.reason = backup.failure;
                            return;
                        }
                        if (!backup.target) outcome.reason = qfTr("bản dự phòng: ") + backup.failure.value_or(QString());
                    }
                }
                outcome.kind = Outcome::Kind::copied;
                toLog << item;
            }();
            // Recorded the moment the photo is done, so a killed run loses none.
            if (!toLog.isEmpty()) {
                logPtr->add(toLog);
                toLog.clear();
                anyLogged = true;
            }
            postToMain([target, outcome, sourceName, folders] {
                if (target) target->publish(outcome, sourceName, folders);
            });
        }
        ahead.reset();  // copies made ahead and not taken are gone before the run ends
        if (anyLogged) logPtr->flush();
        const bool wasCancelled = cancel->isCancelled();
        postToMain([target, wasCancelled] {
            if (target) target->finish(wasCancelled);
        });
    });
    return run;
}

void ImportRun::publish(const Outcome& outcome, const QString& fileName, const QStringList& folders) {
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
    if (outcome.reason) failed_ << fileName + QStringLiteral(": ") + *outcome.reason;
    if (outcome.storeFile) destinations_ << *outcome.storeFile;
    folders_ = folders;
    emit changed();
}

void ImportRun::finish(bool cancelled) {
    cancelled_ = cancelled;
    finished_ = true;
    emit changed();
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

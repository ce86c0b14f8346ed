/*
 * Holds the state behind an import: the source folder, its photos, which are marked, which are
 * new, the settings and the run. Choosing a folder scans it on a worker and posts the answer back;
 * later setting changes only re-check which photos are new, after a short delay. Generation
 * counters, changed on the main thread, let late answers be recognised and dropped. Starting hands
 * the marked photos to an ImportRun, whose progress is passed on as runChanged. The log is used by
 * the workers through a plain pointer, so it must outlive them.
 */
#include "model/importer/ImportSession.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <set>
#include <utility>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "model/importer/ImportLog.h"
#include "model/importer/ImportRun.h"

namespace qf {

ImportSession::ImportSession(ImportLog& log, Settings& store, QObject* parent)
    : QObject(parent), log_(log), store_(store), settings_(ImportSettings::saved(store)) {
    // Each start of the timer begins the delay anew, so a burst of changes, such as typing an
    // event name, ends in one re-check.
    recheckTimer_.setSingleShot(true);
    recheckTimer_.setInterval(recheckDelayMs);
    connect(&recheckTimer_, &QTimer::timeout, this, &ImportSession::recheckNow);
}

ImportSession::~ImportSession() {
    ImportSettings::setSaved(settings_, store_);
    // Quitting or closing mid-run: the worker ends after the photo it is copying.
    if (run_ && !run_->finished()) run_->cancel()->cancel();
}

// The change is made on a copy, so one that alters nothing emits no signal and starts no work.
void ImportSession::updateSettings(const std::function<void(ImportSettings&)>& change) {
    ImportSettings next = settings_;
    change(next);
    if (next == settings_) return;
    const ImportSettings before = std::exchange(settings_, next);
    emit settingsChanged();
    // A new subfolders choice changes the list itself. The rescan also finds the new photos, so no
    // separate re-check is needed.
    if (before.subfolders != next.subfolders && source_) {
        choose(*source_);
        return;
    }
    // These settings decide a photo's folder or name, and so whether it is found as already there;
    // other changes leave the new marks alone.
    if (before.destination != next.destination || before.event != next.event || before.byDay != next.byDay ||
        before.rename != next.rename)
        refreshFresh();
}

// Walks the list, not the set, because the set has no order and the run copies in the order given.
QList<Importer::Item> ImportSession::chosenItems() const {
    QList<Importer::Item> out;
    for (const Importer::Item& item : items_)
        if (chosen_.contains(item.url)) out << item;
    return out;
}

void ImportSession::choose(const QString& folder) {
    source_ = folder;
    scanning_ = true;
    items_.clear();
    chosen_.clear();
    fresh_.clear();
    // Answers of earlier scans and re-checks no longer belong to what is shown.
    const std::uint64_t generation = ++scanGeneration_;
    ++recheckGeneration_;
    recheckTimer_.stop();
    emit sourceChanged();
    emit itemsChanged();
    emit chosenChanged();

    const bool subfolders = settings_.subfolders;
    // The worker gets its own copy, as the main thread may change the settings while the scan
    // runs.
    const ImportSettings taken = settings_;
    ImportLog* log = &log_;
    QPointer<ImportSession> self(this);
    DispatchQueue::global().async([self, folder, subfolders, taken, log, generation] {
        QList<Importer::Item> found = Importer::scan(folder, subfolders);
        QSet<QString> fresh = Importer::newItems(found, taken, *log);
        postToMain([self, generation, found = std::move(found), fresh = std::move(fresh)] {
            // Choosing folder A, then B, makes the generations 1 and 2: A's late answer carries 1,
            // no longer matches and is dropped. The session itself may also be gone by now.
            if (!self || self->scanGeneration_ != generation) return;
            self->items_ = found;
            self->fresh_ = fresh;
            if (self->settings_.onlyNew) {
                self->chosen_ = fresh;
            } else {
                self->chosen_.clear();
                for (const Importer::Item& item : found) self->chosen_.insert(item.url);
            }
            // Cleared before the signals, so that listeners asking canStart already get the final
            // answer.
            self->scanning_ = false;
            emit self->itemsChanged();
            emit self->chosenChanged();
        });
    });
}

void ImportSession::refreshFresh() {
    // A check already asked for is overtaken by this one.
    ++recheckGeneration_;
    recheckTimer_.start();
}

void ImportSession::recheckNow() {
    if (items_.isEmpty()) return;
    const std::uint64_t generation = ++recheckGeneration_;
    const std::uint64_t scan = scanGeneration_;
    const QList<Importer::Item> items = items_;
    const ImportSettings taken = settings_;
    ImportLog* log = &log_;
    QPointer<ImportSession> self(this);
    DispatchQueue::global().async([self, items, taken, log, generation, scan] {
        QSet<QString> fresh = Importer::newItems(items, taken, *log);
        postToMain([self, generation, scan, fresh = std::move(fresh)] {
            // The answer must belong both to the latest check and to the list still shown; a new
            // scan or a later setting change makes it stale.
            if (!self || self->recheckGeneration_ != generation || self->scanGeneration_ != scan) return;
            if (self->fresh_ == fresh) return;
            // Only the new marks change here. The chosen photos stay as they are, so a re-check
            // does not undo what the user marked.
            self->fresh_ = fresh;
            emit self->itemsChanged();
        });
    });
}

void ImportSession::toggle(const QString& url) {
    // remove returns false when the url was not in the set, which is the case where it has to be
    // added.
    if (!chosen_.remove(url)) chosen_.insert(url);
    emit chosenChanged();
}

void ImportSession::chooseAll() {
    QSet<QString> all;
    all.reserve(items_.size());
    for (const Importer::Item& item : items_) all.insert(item.url);
    chosen_ = std::move(all);
    emit chosenChanged();
}

void ImportSession::chooseNone() {
    chosen_.clear();
    emit chosenChanged();
}

void ImportSession::chooseFresh() {
    chosen_ = fresh_;
    emit chosenChanged();
}

// A run that has finished still counts as present, so a session that has started once does not
// start again.
bool ImportSession::canStart() const { return !run_ && !scanning_ && !chosen_.isEmpty(); }

std::shared_ptr<ImportRun> ImportSession::start() {
    if (!canStart()) return nullptr;
    ImportSettings::setSaved(settings_, store_);
    // Drops a waiting re-check and the answer of one under way, which would otherwise judge the
    // photos against a folder this run is filling.
    recheckTimer_.stop();
    ++recheckGeneration_;
    run_ = ImportRun::start(chosenItems(), settings_, log_);
    connect(run_.get(), &ImportRun::changed, this, [this] {
        // The run also emits changed after its end, for instance with the eject message; only the
        // first such signal sets the time, so the speed stays fixed.
        if (run_->finished() && !finishedAt_) finishedAt_ = QDateTime::currentDateTime();
        emit runChanged();
    });
    emit runChanged();
    return run_;
}

QString ImportSession::summary() const {
    if (scanning_) return qfTr("Đang đọc ảnh…");
    if (items_.isEmpty()) return source_ ? qfTr("Không thấy ảnh nào ở đây.") : QString();
    std::int64_t bytes = 0;
    std::set<QDate> days;
    for (const Importer::Item& item : items_) {
        bytes += item.size;
        days.insert(item.date.date());
    }
    const QLocale locale = uiLocale();
    // Relies on the scan's date order: the first and last items bound the range. Photos of 1, 1
    // and 3 May give a range of 1 to 3 May but two days.
    const QString first = locale.toString(items_.first().date.date(), QLocale::ShortFormat);
    const QString last = locale.toString(items_.last().date.date(), QLocale::ShortFormat);
    const QString range = first == last ? first : first + QStringLiteral(" – ") + last;
    return fill(qfTr("%n ảnh, %@, chụp %@ (%@) · %lld ảnh mới", nullptr, int(items_.size())),
                {locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat), range,
                 qfTr("%n ngày", nullptr, int(days.size())), formatInteger(fresh_.size())});
}

std::optional<QString> ImportSession::examplePath() const {
    const QList<Importer::Item> marked = chosenItems();
    if (marked.isEmpty() && items_.isEmpty()) return std::nullopt;
    const Importer::Item sample = marked.isEmpty() ? items_.first() : marked.first();
    // All marked photos are named together, since a name can depend on the others through
    // numbering. With none marked, the first photo stands alone as the example.
    const QList<Importer::Item> named = marked.isEmpty() ? QList<Importer::Item>{sample} : marked;
    const QString name = Importer::names(named, settings_).value(sample.url, Importer::fileName(sample));
    return QDir(Importer::folder(sample, settings_)).filePath(name);
}

QString ImportSession::speedText() const {
    if (!run_) return {};
    const double megabytes = double(run_->bytes()) / 1048576.0;
    const QDateTime until = finishedAt_.value_or(QDateTime::currentDateTime());
    // The floor of 0.1 seconds prevents a division by zero right after the start. 52428800 bytes
    // in 2 seconds give "50 MB, 25 MB/s"; the bytes are those of copied photos, without skipped
    // ones.
    const double seconds = std::max(0.1, double(run_->started().msecsTo(until)) / 1000.0);
    // Machine-style numbers, as the line is not localised.
    return QString::asprintf("%.0f MB, %.0f MB/s", megabytes, megabytes / seconds);
}

// True on the first call only, so the follow-up is taken once however often the caller asks.
bool ImportSession::takeFollowUp() { return !std::exchange(followedUp_, true); }

}  // namespace qf

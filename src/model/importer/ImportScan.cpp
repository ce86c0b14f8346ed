/*
 * Turns a source folder into a sorted list of photos and works out which of them are new. A scan
 * walks the folder, keeps the regular photo files, reads each one's metadata for date and camera,
 * then sorts by date and name. The new ones are those found neither in the import log nor under
 * their planned name in the destination. The functions keep no state between calls, so a caller
 * can run them on a worker with its own copies of the list and settings.
 */
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/PathText.h"
#include "core/TextTrim.h"
#include "engine/source/PhotoInfo.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/metadata/ImageProperties.h"
#include "imaging/metadata/MetadataReader.h"
#include "model/importer/ImportCopy.h"
#include "model/importer/ImportLog.h"
#include "model/importer/Importer.h"
#include "platform/Volumes.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// What the walk learns before any metadata is read. A size of 0 or an empty time can also mean
// that the file system did not give it.
struct Found {
    fs::path path;
    std::int64_t size = 0;
    std::optional<QDateTime> modified;
};

bool isHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

std::optional<QDateTime> modificationOf(const fs::directory_entry& entry) {
    std::error_code ec;
    const auto t = entry.last_write_time(ec);
    if (ec) return std::nullopt;
    // The file clock's epoch is left to the implementation, so the time must become system time
    // before it is counted from 1970.
    const auto sys = std::chrono::file_clock::to_sys(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}

void consider(const fs::directory_entry& entry, std::vector<Found>& out) {
    std::error_code ec;
    // Links are skipped, not followed: a link on a card may point anywhere.
    if (isHidden(entry.path()) || !fs::is_regular_file(entry.symlink_status(ec)) || ec) return;
    if (!imaging::isPhotoFile(entry.path())) return;
    Found f{entry.path(), 0, modificationOf(entry)};
    // A size that cannot be read stays 0 and the photo is still listed.
    const auto size = entry.file_size(ec);
    if (!ec) f.size = static_cast<std::int64_t>(size);
    out.push_back(std::move(f));
}

std::vector<Found> listSource(const fs::path& source, bool subfolders) {
    std::vector<Found> out;
    std::error_code ec;
    if (subfolders) {
        fs::recursive_directory_iterator it(source, fs::directory_options::skip_permission_denied, ec);
        if (!ec) {
            for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
                // An error midway ends the walk but keeps the photos found so far.
                if (ec) break;
                // Hidden folders are not walked; links to folders are not followed.
                if (isHidden(it->path())) {
                    std::error_code dirError;
                    // Must come before the increment, since that is the step that goes down into
                    // the folder.
                    if (it->is_directory(dirError)) it.disable_recursion_pending();
                    continue;
                }
                consider(*it, out);
            }
            return out;
        }
        // The recursive walk could not be opened: the folder's own level is tried instead, with
        // the error cleared so that it cannot stop the loop below.
        ec.clear();
    }
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) consider(*it, out);
    return out;
}

std::optional<QString> cameraModel(const imaging::ImageProperties& properties) {
    const auto tiff = imaging::propertyDictionary(properties, imaging::props::tiffDictionary);
    const auto model = imaging::propertyText(tiff, imaging::props::tiff::model);
    if (!model) return std::nullopt;
    return trimSpacesAndTabs(*model);
}

}  // namespace

QList<Importer::Item> Importer::scan(const QString& source, bool subfolders) {
    // Taken once for the whole scan, so photos without any date share one value and fall into name
    // order among themselves.
    const QDateTime now = QDateTime::currentDateTime();
    QList<Item> items;
    for (const Found& f : listSource(pathOf(source), subfolders)) {
        Item item;
        item.url = pathText(f.path);  // a name that is not UTF-8 keeps its bytes
        item.size = f.size;
        const imaging::ImageProperties properties = imaging::readImageProperties(f.path);
        std::optional<QDateTime> date;
        if (!properties.isEmpty()) {
            date = PhotoInfo::captureDate(properties);
            item.camera = cameraModel(properties);
        }
        // The capture date wins, then the file's modification time, then the time of the scan, so
        // every item has a date to sort by.
        item.date = date.value_or(f.modified.value_or(now));
        items << item;
    }
    // Date, then the name by Unicode scalar values of its composed form.
    QList<std::pair<QList<uint>, qsizetype>> keys;
    // Keys are built once, not at each comparison, and stay at the items' original positions.
    // Scalar values make the order case-sensitive: "B.jpg" (66) comes before "a.jpg" (97).
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.push_back({QFileInfo(items[i].url).fileName().normalized(QString::NormalizationForm_C).toUcs4(), i});
    // Positions are sorted instead of the items, so that keys[i] keeps belonging to items[i].
    // Items dated 3, 1, 2 May give the order 1, 2, 0. The stable sort leaves equal dates and
    // names, as from two subfolders, in walk order.
    std::vector<qsizetype> order(static_cast<size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (items[a].date != items[b].date) return items[a].date < items[b].date;
        return keys[a].first < keys[b].first;
    });
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order) sorted << items[i];
    return sorted;
}

// Names are planned for the whole list at once, then looked up by url. A logged photo is not new
// even when the destination no longer holds it; the log is asked first, which spares the search of
// the folder.
QSet<QString> Importer::newItems(const QList<Item>& items, const ImportSettings& settings, const ImportLog& log) {
    const QHash<QString, QString> planned = names(items, settings);
    QSet<QString> result;
    for (const Item& item : items) {
        if (log.contains(item)) continue;
        const QString name = planned.value(item.url, fileName(item));
        if (alreadyThere(item.url, name, item.size, folder(item, settings))) continue;
        result.insert(item.url);
    }
    return result;
}

// Uses the same search as the import run, so a photo judged present here is judged by the same
// rule when copying.
bool Importer::alreadyThere(const QString& source, const QString& name, std::int64_t size, const QString& folder) {
    return findImported(pathOf(source), name, size, folder.toStdString()).has_value();
}

std::optional<QString> Importer::ejectableVolume(const QString& path, const platform::VolumeSources& sources) {
    const auto volume = platform::volumeOf(path, sources);
    if (!volume) return std::nullopt;
    // One of the three signs is enough, but the volume mounted at the root is refused whatever it
    // reports.
    const bool qualifies = volume->removable || volume->ejectable || volume->internal == false;
    if (!qualifies || volume->path == u"/") return std::nullopt;
    return volume->path;
}

}  // namespace qf

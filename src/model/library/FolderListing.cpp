#include "model/library/FolderListing.h"

#include <QFile>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/DispatchQueue.h"
#include "core/PathText.h"
#include "imaging/PhotoFileTypes.h"
#include "model/library/LibrarySorting.h"

namespace qf {

namespace fs = std::filesystem;

FolderContents listFolder(const QString& folder) {
    FolderContents out;
    out.folder = folder;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';

    std::error_code ec;
    // Bytes in, escaped text out (PathText.h): a name that is not UTF-8 lists
    // as the file that opens, not as replacement characters that name none.
    fs::directory_iterator it(pathOf(folder), ec);
    if (ec) return out;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path name = it->path().filename();
        const std::string& native = name.native();
        if (native.empty() || native.front() == '.') continue;  // hidden
        const std::string ext = imaging::lowerExtension(name);
        if (!imaging::isPhotoExtension(ext)) continue;
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;  // folders, and links to folders
        out.items.append(LibraryItem{prefix + pathText(name), imaging::isRawExtension(ext)});
    }
    if (ec) {  // a folder that fails half-way lists nothing rather than a part
        out.items.clear();
        return out;
    }
    out.nameRanks = NameOrder().sortAndRank(out.items);
    out.pairedJPEGs = pairedJPEGs(out.items);
    return out;
}

namespace {

// The file's modification time, read through its bytes (PathText.h): a name
// that is not UTF-8 finds its file, as QFileInfo would not.
std::optional<QDateTime> modificationTime(const QString& path) {
    std::error_code ec;
    const auto t = fs::last_write_time(pathOf(path), ec);
    if (ec) return std::nullopt;
    const auto sys = std::chrono::file_clock::to_sys(t);
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count());
}

}  // namespace

QSet<QString> pairedJPEGs(const QList<LibraryItem>& items) {
    QSet<QString> rawKeys;
    for (const LibraryItem& item : items)
        if (item.isRAW) rawKeys.insert(item.pairKey());
    QSet<QString> out;
    if (rawKeys.isEmpty()) return out;
    for (const LibraryItem& item : items)
        if (!item.isRAW && rawKeys.contains(item.pairKey())) out.insert(item.path);
    return out;
}

CaptureTimes readCaptureTimes(const QStringList& paths, const CaptureDateReader& reader, const CancelFlag* cancel) {
    CaptureTimes out;
    out.reserve(paths.size());
    for (const QString& path : paths) {
        if (cancel && cancel->isCancelled()) break;
        std::optional<QDateTime> date;
        if (reader) {
            try {
                date = reader(path);
            } catch (...) {
                date.reset();  // an unreadable photo falls back to its file date
            }
        }
        if (!date || !date->isValid()) date = modificationTime(path);
        if (date && date->isValid()) out.insert(path, *date);
    }
    return out;
}

CancelFlagPtr loadCaptureTimes(DispatchQueue& queue, const QStringList& paths,
                               std::function<void(CaptureTimes)> onMain, CaptureDateReader reader) {
    auto cancel = std::make_shared<CancelFlag>();
    queue.async([paths, reader = std::move(reader), onMain = std::move(onMain), cancel] {
        CaptureTimes times = readCaptureTimes(paths, reader, cancel.get());
        if (cancel->isCancelled()) return;
        postToMain([times = std::move(times), onMain] { onMain(times); });
    });
    return cancel;
}

}  // namespace qf

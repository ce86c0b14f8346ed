#include "model/importer/ImportLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFileInfo>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileLock.h"
#include "core/KeptAside.h"
#include "core/Json.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

constexpr qint64 kRewriteIntervalMs = 2000;

enum class Read { missing, ok, unreadable };

// Reads the key array of a regular file. A missing file is empty; anything
// else that is not an array of strings is unreadable.
Read readKeys(const fs::path& file, QSet<QString>& into) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Read::missing : Read::unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Read::unreadable;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return Read::unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    try {
        const auto j = json::read(bytes);
        if (!j.is_array()) return Read::unreadable;
        for (const auto& v : j)
            if (v.is_string()) into.insert(QString::fromStdString(v.get<std::string>()));
        return Read::ok;
    } catch (const std::exception&) {
        return Read::unreadable;
    }
}

fs::path journalOf(const fs::path& file) {
    fs::path j = file;
    j += ".journal";
    return j;
}

// Keys appended since the last rewrite, one per line; a torn last line is dropped.
void readJournal(const fs::path& file, QSet<QString>& into) {
    const int fd = ::open(journalOf(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)  // the part after the last newline is unfinished
        if (!lines[i].isEmpty()) into.insert(lines[i]);
}

void appendJournal(const fs::path& file, const QStringList& keys) {
    const int fd = ::open(journalOf(file).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const QByteArray bytes = (keys.join(u'\n') + u'\n').toUtf8();
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= n;
    }
    ::close(fd);
}

}  // namespace

ImportLog& ImportLog::shared() {
    static ImportLog log(folders::appData() / "ImportLog.json");
    return log;
}

ImportLog::ImportLog(fs::path file) : file_(std::move(file)) { load(); }

QString ImportLog::key(const Importer::Item& item) {
    const qint64 ms = item.date.toMSecsSinceEpoch();
    const QStringView name = QStringView(item.url).mid(item.url.lastIndexOf(u'/') + 1);
    return name.toString().toLower() + u'|' + QString::number(item.size) + u'|' +
           QString::number(ms / 1000);  // C++ division cuts toward zero
}

void ImportLog::load() {
    FileLock guard(file_);
    QSet<QString> keys;
    if (readKeys(file_, keys) == Read::unreadable) keptAside::move(file_);
    readJournal(file_, keys);
    std::lock_guard lock(lock_);
    keys_ = std::move(keys);
}

bool ImportLog::contains(const Importer::Item& item) const {
    const QString k = key(item);
    std::lock_guard lock(lock_);
    return keys_.contains(k);
}

void ImportLog::add(const QList<Importer::Item>& items) {
    if (items.isEmpty()) return;
    QStringList added;
    {
        std::lock_guard lock(lock_);
        for (const Importer::Item& item : items) {
            const QString k = key(item);
            keys_.insert(k);
            added << k;
        }
    }
    bool due;
    {
        std::lock_guard writer(writeLock_);
        FileLock guard(file_);
        appendJournal(file_, added);
        due = QDateTime::currentMSecsSinceEpoch() - lastRewriteMs_ >= kRewriteIntervalMs;
    }
    if (due) rewrite();
}

void ImportLog::flush() { rewrite(); }

void ImportLog::rewrite() {
    std::lock_guard writer(writeLock_);
    FileLock guard(file_);
    lastRewriteMs_ = QDateTime::currentMSecsSinceEpoch();
    QSet<QString> onDisk;
    // A log that can neither be read nor kept aside is never written over; the
    // keys stay in memory and in the journal.
    if (readKeys(file_, onDisk) == Read::unreadable && !keptAside::move(file_)) return;
    readJournal(file_, onDisk);
    json::Json array = json::Json::array();
    {
        std::lock_guard lock(lock_);
        keys_.unite(onDisk);
        for (const QString& k : std::as_const(keys_)) array.push_back(k.toStdString());
    }
    try {
        writeFileAtomically(file_, array.dump());
        // Everything the journal held is in the file now.
        ::truncate(journalOf(file_).c_str(), 0);
    } catch (const std::exception&) {
        // The keys stay in memory and in the journal; the next rewrite tries again.
    }
}

}  // namespace qf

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
#include "core/PathText.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

constexpr qint64 kRewriteIntervalMs = 2000;

enum class Read { missing, ok, unreadable };

// A key as the file and the journal hold it: UTF-8 text in which the bytes of
// a name that is not UTF-8 (carried in the key as escapes, see PathText.h), a
// line break and '/' are written as '/' and two hex digits. No file name holds
// a '/', so a key stored before names kept their bytes reads as it was.
std::string storedKey(const QString& key) {
    std::string out;
    out.reserve(std::size_t(key.size()));
    qsizetype plain = 0;  // where the characters written as they are begin
    const auto writePlain = [&](qsizetype end) {
        if (end > plain) out += QStringView(key).mid(plain, end - plain).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t u = key[i].unicode();
        const unsigned byte = escapedByteAt(key, i) ? u - 0xDC00 : u == u'\n' || u == u'/' ? u : 0;
        if (byte == 0) continue;
        writePlain(i);
        static const char digits[] = "0123456789abcdef";
        out += '/';
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
        plain = i + 1;
    }
    writePlain(key.size());
    return out;
}

QString keyOf(std::string_view stored) {
    // What storedKey writes is UTF-8 throughout; most keys have nothing escaped.
    if (stored.find('/') == std::string_view::npos) return QString::fromUtf8(stored.data(), qsizetype(stored.size()));
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string bytes;
    bytes.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '/' && i + 2 < stored.size() && hex(stored[i + 1]) >= 0 && hex(stored[i + 2]) >= 0) {
            bytes += char(hex(stored[i + 1]) * 16 + hex(stored[i + 2]));
            i += 2;
        } else {
            bytes += stored[i];
        }
    }
    return pathText(fs::path(std::move(bytes)));
}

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
            if (v.is_string()) into.insert(keyOf(v.get_ref<const std::string&>()));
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
    // The part after the last newline is unfinished.
    for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start) into.insert(keyOf(std::string_view(bytes).substr(start, end - start)));
}

// The journal opened for appending. A journal that is not a regular file
// (a pipe would block the open until a reader came, and the import with it)
// is moved aside like an unreadable log, and a new one started; -1 when
// neither works.
int openJournal(const fs::path& file) {
    const fs::path journal = journalOf(file);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0 && errno != ENXIO) return -1;  // ENXIO: a pipe nobody reads
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        if (fd >= 0) ::close(fd);
        if (!keptAside::move(journal)) return -1;
    }
    return -1;
}

void appendJournal(const fs::path& file, const QStringList& keys) {
    const int fd = openJournal(file);
    if (fd < 0) return;
    std::string bytes;
    for (const QString& key : keys) bytes += storedKey(key) + '\n';
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= std::size_t(n);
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
    const QString name = item.url.mid(item.url.lastIndexOf(u'/') + 1);
    // Lower case between the escaped bytes of a name that is not UTF-8: Qt's
    // case mapping would turn each into U+FFFD, and different names into one.
    QString lowered;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !escapedByteAt(name, i)) continue;
        lowered += QStringView(name).mid(start, i - start).toString().toLower();
        if (i < name.size()) lowered += name[i];
        start = i + 1;
    }
    return lowered + u'|' + QString::number(item.size) + u'|' +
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
        for (const QString& k : std::as_const(keys_)) array.push_back(storedKey(k));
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

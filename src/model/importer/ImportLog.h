#pragma once
// The log of imported photos: one key per photo (its file name in lower case,
// its size and its capture second), so a card read again shows only what was
// not taken before, whatever reader or folder it comes through. A name that is
// not UTF-8 keeps its bytes in the key and on disk, so it matches only itself.
//
// Any thread. The keys are guarded by one lock held only for a lookup or an
// insertion. The file is shared with every other process of the program: each
// write takes an advisory lock on a companion lock file, merges the keys the
// file holds now with ours, and replaces the file atomically, so two imports
// running at once both end up in it. A file that cannot be read is moved
// aside, never overwritten.
//
// Every add() first appends its keys to a journal beside the file (one line
// per key, cheap), so a photo is in the log the moment it is recorded, even
// if the process is killed right after; the whole file is rewritten from the
// journal at most every two seconds, and by flush().
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "model/importer/Importer.h"

namespace qf {

class ImportLog {
public:
    // The log of this user: ImportLog.json in the application data folder.
    static ImportLog& shared();

    // A log over any file (tests pass a temporary one). Reads it once.
    explicit ImportLog(std::filesystem::path file);
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;

    static QString key(const Importer::Item& item);

    bool contains(const Importer::Item& item) const;
    // Adds the items' keys and records them on disk; an empty list does
    // nothing. A failed write is ignored: the keys stay in memory.
    void add(const QList<Importer::Item>& items);
    // Rewrites the file now with every key recorded so far.
    void flush();

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void rewrite();

    const std::filesystem::path file_;
    mutable std::mutex lock_;
    QSet<QString> keys_;
    std::mutex writeLock_;  // one write of this process at a time
    std::int64_t lastRewriteMs_ = 0;
};

}  // namespace qf

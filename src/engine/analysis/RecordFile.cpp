#include "engine/analysis/RecordFile.h"

#include <cerrno>
#include <mutex>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/FileLock.h"
#include "core/KeptAside.h"

namespace qf::RecordFile {

namespace {

// Threads of one process: each FileLock opens the lock file anew, and flock
// locks belong to an open file, so the file lock already keeps two threads of
// this process apart as it does two processes. This lock only keeps them apart
// where no file lock could be had (a lock file that cannot be made), so their
// read-merge-writes still never interleave.
std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

struct Contents {
    std::map<std::string, json::OrderedJson> records;
    bool blocked = false;  // there, but neither readable nor kept aside
};

// Reads the file; an unparseable one is moved aside. Caller holds both locks.
Contents readLocked(const std::filesystem::path& file) {
    Contents out;
    const std::optional<std::string> text = tryReadFile(file);
    if (!text) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(file, ec);
        out.blocked = std::filesystem::exists(status) || (ec && ec.value() != ENOENT);
        return out;
    }
    json::OrderedJson j;
    try {
        j = json::readOrdered(*text);
    } catch (const json::OrderedJson::exception&) {
    }
    if (!j.is_object()) {
        // Keep what cannot be read, so a later save never erases it unseen.
        if (!keptAside::move(file)) out.blocked = true;
        return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it) out.records[it.key()] = std::move(it.value());
    return out;
}

}  // namespace

std::map<std::string, json::OrderedJson> read(const std::filesystem::path& file) {
    std::lock_guard lock(processLock());
    FileLock fileLock(file);
    return readLocked(file).records;
}

Saved save(const std::filesystem::path& file, const std::map<std::string, json::OrderedJson>& records) {
    for (const auto& [path, record] : records)
        if (!json::allFinite(record)) return {};
    std::lock_guard lock(processLock());
    FileLock fileLock(file);
    Contents there = readLocked(file);
    if (there.blocked) return {false, true};
    for (const auto& [path, record] : records) there.records[path] = record;
    json::OrderedJson whole = json::OrderedJson::object();
    for (auto& [path, record] : there.records) whole[path] = std::move(record);
    try {
        writeFileAtomically(file, json::dumpCompact(whole));
    } catch (const std::exception&) {
        return {};
    }
    return {true, false};
}

}  // namespace qf::RecordFile

#include "engine/analysis/RecordFile.h"

#include <mutex>
#include <system_error>

#include "core/AtomicFile.h"

namespace qf::RecordFile {

namespace {

std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

// Reads the file; an unparseable one is moved aside. Caller holds the lock.
std::map<std::string, json::OrderedJson> readLocked(const std::filesystem::path& file) {
    std::map<std::string, json::OrderedJson> out;
    const std::optional<std::string> text = tryReadFile(file);
    if (!text) return out;
    json::OrderedJson j;
    bool ok = true;
    try {
        j = json::OrderedJson::parse(*text);
        ok = j.is_object();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        // Keep what cannot be read, so a later save never erases it unseen.
        std::error_code ec;
        std::filesystem::rename(file, asideName(file), ec);
        return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = it.value();
    return out;
}

}  // namespace

std::filesystem::path asideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside.replace_filename(file.stem().string() + ".unreadable" + file.extension().string());
    return aside;
}

std::map<std::string, json::OrderedJson> read(const std::filesystem::path& file) {
    std::lock_guard lock(fileLock());
    return readLocked(file);
}

bool save(const std::filesystem::path& file, const std::map<std::string, json::OrderedJson>& records) {
    for (const auto& [path, record] : records)
        if (!json::allFinite(record)) return false;
    std::lock_guard lock(fileLock());
    std::map<std::string, json::OrderedJson> merged = readLocked(file);
    for (const auto& [path, record] : records) merged[path] = record;
    json::OrderedJson whole = json::OrderedJson::object();
    for (auto& [path, record] : merged) whole[path] = std::move(record);
    try {
        writeFileAtomically(file, json::dumpCompact(whole));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace qf::RecordFile

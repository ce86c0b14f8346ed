// The record of launched model servers and the clean-up at launch: only a
// server this program started, whose launching process is gone and whose
// command line still names the models folder, is ended. A pattern match on
// command lines alone would also end the servers of another running
// Quillframe (a headless mode, a second window) in the middle of a request.
#include <signal.h>
#include <unistd.h>

#include <sstream>

#include "core/AtomicFile.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelStore.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::int64_t pid = 0;
    std::int64_t startTime = 0;  // clock ticks after boot, from /proc: tells a reused pid apart
    std::int64_t owner = 0;      // the process that launched it
};

fs::path recordPath() { return ModelStore::folder() / "engine-servers.txt"; }

struct ProcInfo {
    std::int64_t parent = 0;
    std::int64_t startTime = 0;
};

std::optional<ProcInfo> procInfo(std::int64_t pid) {
    const std::optional<std::string> stat = tryReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return std::nullopt;
    // The command name may hold spaces and parentheses: fields follow the last ")".
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string field;
    ProcInfo info;
    for (int index = 3; fields >> field; ++index) {
        if (index == 4) info.parent = std::stoll(field);
        if (index == 22) {
            info.startTime = std::stoll(field);
            return info;
        }
    }
    return std::nullopt;
}

std::string commandLine(std::int64_t pid) {
    std::string text = tryReadFile("/proc/" + std::to_string(pid) + "/cmdline").value_or(std::string());
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

std::vector<Entry> readRecord() {
    std::vector<Entry> entries;
    std::istringstream in(tryReadFile(recordPath()).value_or(std::string()));
    Entry e;
    while (in >> e.pid >> e.startTime >> e.owner)
        if (e.pid > 1) entries.push_back(e);
    return entries;
}

void writeRecord(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries)
        text += std::to_string(e.pid) + ' ' + std::to_string(e.startTime) + ' ' + std::to_string(e.owner) + '\n';
    try {
        writeFileAtomically(recordPath(), text);
    } catch (const std::exception&) {
        // Without the record, leftovers of this run are not cleaned later; nothing else fails.
    }
}

bool sameProcess(const Entry& e) {
    const std::optional<ProcInfo> info = procInfo(e.pid);
    return info && info->startTime == e.startTime;
}

// A recorded server whose launcher is gone: reparented, or the launcher's pid
// no longer alive.
bool orphaned(const Entry& e) {
    const std::optional<ProcInfo> info = procInfo(e.pid);
    return info && (info->parent != e.owner || !procInfo(e.owner));
}

}  // namespace

void LocalEngine::recordServer(std::int64_t pid, std::int64_t ownerPid) {
    const std::optional<ProcInfo> info = procInfo(pid);
    if (!info) return;
    std::vector<Entry> kept;
    for (const Entry& e : readRecord())
        if (sameProcess(e) && e.pid != pid) kept.push_back(e);
    kept.push_back({pid, info->startTime, ownerPid});
    writeRecord(kept);
}

void LocalEngine::cleanUpLeftovers() {
    const std::string pattern = " -m " + ModelStore::folder().string() + "/";
    std::vector<Entry> kept;
    for (const Entry& e : readRecord()) {
        if (!sameProcess(e)) continue;  // gone, or the pid now belongs to someone else
        if (orphaned(e) && commandLine(e.pid).find(pattern) != std::string::npos) {
            ::kill(pid_t(e.pid), SIGTERM);
            continue;
        }
        kept.push_back(e);
    }
    writeRecord(kept);
}

}  // namespace qf

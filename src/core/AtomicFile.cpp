#include "core/AtomicFile.h"

#include <limits>

#include "core/AppFolders.h"
#include "core/PlaceholderFile.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qf {
namespace fs = std::filesystem;

namespace {

std::string errnoText(int code) { return std::strerror(code); }

// Our temporaries are ".qf-<pid>-<16 hex digits>.tmp": short and independent of
// the target's name, so a target whose name is near the file-system limit can
// still be written, and so a later write can recognise the ones a killed
// process left behind.
constexpr std::string_view tempPrefix = ".qf-";
constexpr std::string_view tempEnding = ".tmp";

std::string tempName() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char hex[17];
    const auto value = rng();
    for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xf];
    hex[16] = '\0';
    std::string name(tempPrefix);
    name += std::to_string(::getpid());
    name += '-';
    name += hex;
    name += tempEnding;
    return name;
}

// The process id in one of our temporary names, or nullopt for any other name.
std::optional<pid_t> tempOwner(const std::string& name) {
    if (name.size() < tempPrefix.size() + 2 + 16 + tempEnding.size()) return std::nullopt;
    if (name.compare(0, tempPrefix.size(), tempPrefix) != 0) return std::nullopt;
    if (name.compare(name.size() - tempEnding.size(), tempEnding.size(), tempEnding) != 0)
        return std::nullopt;
    const char* first = name.data() + tempPrefix.size();
    const char* last = name.data() + name.size() - tempEnding.size();
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end == first || pid <= 0 || *end != '-') return std::nullopt;
    if (last - (end + 1) != 16) return std::nullopt;
    for (const char* c = end + 1; c < last; ++c)
        if (!std::isxdigit(static_cast<unsigned char>(*c))) return std::nullopt;
    return pid;
}

// A temporary is stale when the process that made it has gone: no process has
// its id any more, or the one that has it started after the file was last
// written (the id was reused).
bool isStale(const fs::path& file, pid_t owner) {
    struct stat fileStat {};
    if (::lstat(file.c_str(), &fileStat) != 0 || !S_ISREG(fileStat.st_mode)) return false;
    if (::kill(owner, 0) != 0 && errno == ESRCH) return true;
    struct stat processStat {};
    const std::string proc = "/proc/" + std::to_string(owner);
    if (::stat(proc.c_str(), &processStat) != 0) return false;
    return processStat.st_mtim.tv_sec > fileStat.st_mtim.tv_sec + 1;
}

// Removes what killed writers left in this folder, once per folder and
// process: the folder may hold thousands of photos, and a process's own
// writes never leave anything behind.
void removeStaleTemporaries(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<fs::path> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto owner = tempOwner(name);
        if (owner && isStale(it->path(), *owner)) ::unlink(it->path().c_str());
    }
}

fs::path folderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// A large file is flushed to disk in the background while it is still being
// written: the flush at commit() then waits only for the last part. Where
// the disk's own cache sits behind the flush (virtual machines), a flush
// costs about as long as the data takes to reach the disk, whatever was
// started before.
constexpr std::uint64_t kFlushEvery = std::uint64_t(8) << 20;

using Kind = WriteTargetProblem::Kind;

// What a kind of file would suffer from a rename over it; nothing for a regular file.
std::optional<Kind> kindProblem(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return Kind::folder;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::device;
    if (S_ISFIFO(mode)) return Kind::pipe;
    if (S_ISSOCK(mode)) return Kind::socket;
    return Kind::otherKind;
}

// Where a write to `path` goes (the path itself, or the file a link leads
// to), or why nothing can go there.
struct Target {
    fs::path file;
    std::optional<WriteTargetProblem> problem;
};

Target inspect(const fs::path& path) {
    Target target{path, std::nullopt};
    auto cannotCreate = [&target](int error) {
        target.problem = WriteTargetProblem{Kind::cannotCreate, error};
        return target;
    };
    // No name: "" would otherwise pass as a file in the working folder, and
    // only the final rename, after all the work, would find there is none.
    if (path.empty()) return cannotCreate(ENOENT);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            char* real = ::realpath(path.c_str(), nullptr);
            if (!real) {
                const int code = errno;
                if (code != ENOENT && code != ELOOP) return cannotCreate(code);
                target.problem = WriteTargetProblem{Kind::brokenLink};
                return target;
            }
            target.file = real;
            std::free(real);
            if (::stat(target.file.c_str(), &info) != 0) return cannotCreate(errno);
        }
        if (const std::optional<Kind> kind = kindProblem(info.st_mode)) {
            target.problem = WriteTargetProblem{*kind};
            return target;
        }
    } else if (errno != ENOENT) {
        return cannotCreate(errno);
    }
    const fs::path folder = folderOf(target.file);
    if (::stat(folder.c_str(), &info) != 0) return cannotCreate(errno);
    if (!S_ISDIR(info.st_mode)) return cannotCreate(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return cannotCreate(errno);
    return target;
}

// The pinned targets (pinWriteTarget), by the path as given.
struct Pin {
    fs::path file;  // where the rename goes: in `folderPath`
    fs::path folderPath;  // with no link in it, as it was found
    FileIdentity folder;
    std::optional<FileIdentity> held;  // what stood at the name; nothing when nullopt
};

// The folder's path with every link resolved; empty when it cannot be found.
fs::path resolvedPath(const fs::path& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    fs::path resolved(real);
    std::free(real);
    return resolved;
}

// The path of the folder open at `fd` as the system sees it now; empty
// when it cannot say.
fs::path openedPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    fs::path opened = fs::read_symlink(link, ec);
    return ec ? fs::path() : opened;
}

// Whether the folder open at `fd` is the pinned one: the same folder, or one
// at the same place on a path without a new link in it (a disk mounted over
// the folder, a folder made anew under its name: only what the pinned name
// held may be replaced there, and nothing did stand there in a new one).
// A folder reached through a link put into the path is another place.
bool isPinnedFolder(int fd, const struct stat& info, const FileIdentity& folder, const fs::path& folderPath) {
    if (fileIdentity(info) == folder) return true;
    const fs::path opened = openedPath(fd);
    return (opened.empty() ? resolvedPath(folderPath) : opened) == folderPath;
}
bool isPinnedFolder(int fd, const struct stat& info, const Pin& pin) {
    return isPinnedFolder(fd, info, pin.folder, pin.folderPath);
}
std::mutex g_pinsMutex;
std::map<fs::path, Pin> g_pins;

// The pinned folders (pinWriteFolder), by the path as given without a
// trailing separator: where the folder was, with no link in it, and which.
struct FolderPin {
    fs::path folderPath;
    FileIdentity folder;
};
std::map<fs::path, FolderPin> g_folderPins;  // under g_pinsMutex

fs::path folderKey(const fs::path& folder) { return (folder / "x").parent_path(); }

std::optional<Pin> pinOf(const fs::path& path) {
    std::lock_guard lock(g_pinsMutex);
    const auto found = g_pins.find(path);
    if (found == g_pins.end()) return std::nullopt;
    return found->second;
}

// What a pinned target suffers now, found through paths (the writer checks
// again through its open folder when it renames).
std::optional<WriteTargetProblem> pinnedProblem(const Pin& pin) {
    struct stat info {};
    if (::stat(pin.folderPath.c_str(), &info) == 0 && fileIdentity(info) != pin.folder &&
        resolvedPath(pin.folderPath) != pin.folderPath)
        return WriteTargetProblem{Kind::changedMeanwhile};
    if (::lstat(pin.file.c_str(), &info) == 0 &&
        (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && fileIdentity(info) != pin.held)))
        return WriteTargetProblem{Kind::changedMeanwhile};
    return inspect(pin.file).problem;
}

// The temporaries being written, where a signal handler can find them: plain
// memory and lock-free atomics only. A writer beyond the last place is
// written as well; only a signal's cleanup would miss its temporary.
struct LiveTemporary {
    std::atomic<int> state{0};  // 0 free, 1 being recorded, 2 recorded
    int folder = -1;
    char name[48] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
LiveTemporary g_live[64];

int recordLive(int folder, const std::string& name) {
    if (name.size() >= sizeof(LiveTemporary::name)) return -1;
    for (int i = 0; i < int(std::size(g_live)); ++i) {
        int expected = 0;
        if (!g_live[i].state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) continue;
        g_live[i].folder = folder;
        std::memcpy(g_live[i].name, name.c_str(), name.size() + 1);
        g_live[i].state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

void forgetLive(int slot) {
    if (slot >= 0) g_live[slot].state.store(0, std::memory_order_release);
}

}  // namespace

std::optional<WriteTargetProblem> writeTargetProblem(const fs::path& path) {
    if (const std::optional<Pin> pin = pinOf(path)) return pinnedProblem(*pin);
    return inspect(path).problem;
}

std::string writeTargetText(const fs::path& path, const WriteTargetProblem& problem) {
    const std::string name = path.string();
    switch (problem.kind) {
        case Kind::folder: return name + " is a folder, not a regular file";
        case Kind::device: return name + " is a device, not a regular file";
        case Kind::pipe: return name + " is a pipe, not a regular file";
        case Kind::socket: return name + " is a socket, not a regular file";
        case Kind::otherKind: return name + " is not a regular file";
        case Kind::brokenLink: return name + " is a symbolic link that leads to no file";
        case Kind::changedMeanwhile:
            return name + " was replaced by a link or another file while it was being made; nothing was written";
        case Kind::cannotCreate: break;
    }
    return "cannot create " + name + ": " + errnoText(problem.error);
}

void checkWriteTarget(const fs::path& path) {
    if (const std::optional<WriteTargetProblem> problem = writeTargetProblem(path))
        throw FileError(writeTargetText(path, *problem), path, problem->error);
}

WriteTargetError::WriteTargetError(const fs::path& path, WriteTargetProblem problem)
    : FileError(writeTargetText(path, problem), path, problem.error), problem(problem) {}

bool pinWriteTarget(const fs::path& path) {
    const Target target = inspect(path);
    if (target.problem) return false;
    const fs::path name = target.file.filename();
    Pin pin{{}, resolvedPath(folderOf(target.file)), {}, std::nullopt};
    struct stat info {};
    if (name.empty() || name == "." || name == ".." || pin.folderPath.empty() ||
        ::stat(pin.folderPath.c_str(), &info) != 0)
        return false;
    pin.file = pin.folderPath / name;
    pin.folder = fileIdentity(info);
    if (::lstat(pin.file.c_str(), &info) == 0) pin.held = fileIdentity(info);
    std::lock_guard lock(g_pinsMutex);
    return g_pins.emplace(path, std::move(pin)).second;
}

bool pinWriteTarget(const fs::path& path, int folder) {
    const fs::path name = path.filename();
    struct stat info {};
    if (name.empty() || name == "." || name == ".." || ::fstat(folder, &info) != 0) return false;
    Pin pin{{}, openedPath(folder), fileIdentity(info), std::nullopt};
    if (pin.folderPath.empty()) return false;
    pin.file = pin.folderPath / name;
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) pin.held = fileIdentity(info);
    std::lock_guard lock(g_pinsMutex);
    return g_pins.emplace(path, std::move(pin)).second;
}

void unpinWriteTarget(const fs::path& path) {
    std::lock_guard lock(g_pinsMutex);
    g_pins.erase(path);
}

bool pinWriteFolder(const fs::path& folder) {
    FolderPin pin{resolvedPath(folder), {}};
    struct stat info {};
    if (pin.folderPath.empty() || ::stat(pin.folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    pin.folder = fileIdentity(info);
    std::lock_guard lock(g_pinsMutex);
    return g_folderPins.emplace(folderKey(folder), std::move(pin)).second;
}

void unpinWriteFolder(const fs::path& folder) {
    std::lock_guard lock(g_pinsMutex);
    g_folderPins.erase(folderKey(folder));
}

int openOutputFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::optional<FolderPin> pin;
    {
        std::lock_guard lock(g_pinsMutex);
        if (const auto found = g_folderPins.find(folderKey(folder)); found != g_folderPins.end()) pin = found->second;
    }
    struct stat info {};
    if (pin && (::fstat(fd, &info) != 0 || !isPinnedFolder(fd, info, pin->folder, pin->folderPath))) {
        ::close(fd);
        throw WriteTargetError(folder, {Kind::changedMeanwhile});
    }
    return fd;
}

bool makeOutputFolder(const fs::path& folder) {
    const int fd = makeOutputFolderOpen(folder);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int makeOutputFolderOpen(const fs::path& folder) {
    // The path from `folder` (a trailing separator aside) up to its root;
    // where to start in it.
    std::vector<fs::path> chain{folderKey(folder)};
    while (!chain.back().empty() && chain.back().parent_path() != chain.back())
        chain.push_back(chain.back().parent_path());
    auto pinOf = [](const fs::path& p) -> std::optional<FolderPin> {
        std::lock_guard lock(g_pinsMutex);
        const auto found = g_folderPins.find(folderKey(p));
        if (found == g_folderPins.end()) return std::nullopt;
        return found->second;
    };
    auto stands = [](const fs::path& p) {
        struct stat info {};
        return ::stat(p.empty() ? "." : p.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    auto start = std::find_if(chain.begin(), chain.end(), [&](const fs::path& p) { return pinOf(p).has_value(); });
    const std::optional<FolderPin> pin = start == chain.end() ? std::nullopt : pinOf(*start);
    if (start == chain.end()) start = std::find_if(chain.begin(), chain.end(), stands);
    if (start == chain.end()) {
        errno = ENOENT;
        return -1;
    }
    int fd = openOutputFolder(*start);
    if (fd < 0 && errno == ENOENT && pin && std::next(start) != chain.end()) {
        // The pinned folder is gone from its path: made anew where it was,
        // unless the folder above it now leads elsewhere.
        const fs::path gone = *start++;
        fd = ::open(start->empty() ? "." : start->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && openedPath(fd) != pin->folderPath.parent_path()) {
            ::close(fd);
            throw WriteTargetError(gone, {Kind::changedMeanwhile});
        }
    }
    if (fd < 0) return -1;
    // Each missing part inside the one opened above it, never through a link.
    for (auto part = std::make_reverse_iterator(start); fd >= 0 && part != chain.rend(); ++part) {
        const std::string name = part->filename().string();
        int next = -1;
        if (::mkdirat(fd, name.c_str(), 0777) == 0 || errno == EEXIST) next = openFolderInside(fd, name.c_str());
        const int code = errno;
        ::close(fd);
        errno = code;
        fd = next;
    }
    return fd;
}

int openFolderInside(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOTDIR) return fd;
    // The system says "not a folder" for a link as well: said as the link it is.
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) errno = ELOOP;
    else errno = ENOTDIR;
    return -1;
}

void removeUnfinishedTemporaries() noexcept {
    for (LiveTemporary& live : g_live)
        if (live.state.load(std::memory_order_acquire) == 2) ::unlinkat(live.folder, live.name, 0);
    removeUnfilledPlaceholders();
}

class AtomicFileWriter::Flusher {
public:
    Flusher(int fd, Flush flush, int& error)
        : fd_(fd), flush_(flush), error_(error), thread_([this] { run(); }) {}
    ~Flusher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void ask() {
        {
            std::lock_guard lock(mutex_);
            ++asked_;
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || asked_ > done_; });
            if (stop_) return;
            done_ = asked_;
            lock.unlock();
            const int failed = flush_(fd_) != 0 ? errno : 0;
            lock.lock();
            if (failed && !error_) error_ = failed;
        }
    }
    const int fd_;
    const Flush flush_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t asked_ = 0, done_ = 0;
    bool stop_ = false;
    // The first failed flush's error: it may not be reported again by the next.
    int& error_;
    std::thread thread_;
};

AtomicFileWriter::AtomicFileWriter(fs::path path, Flush backgroundFlush, std::function<void()> beforeRename)
    : path_(std::move(path)),
      flush_(backgroundFlush ? backgroundFlush : &::fdatasync),
      beforeRename_(std::move(beforeRename)) {
    // Messages name the file asked for: neither a link's target nor the
    // temporary's name is what whoever reads them asked to write.
    if (openOwn()) return;
    const std::optional<Pin> pin = pinOf(path_);
    if (pin) {
        file_ = pin->file;
        pinned_ = true;
        held_ = pin->held;
    } else {
        Target target = inspect(path_);
        // What stands there is said as such; a folder that takes no file, by its errno.
        if (target.problem && target.problem->kind != Kind::cannotCreate)
            throw WriteTargetError(path_, *target.problem);
        if (target.problem) throw FileError(writeTargetText(path_, *target.problem), path_, target.problem->error);
        file_ = std::move(target.file);
    }
    folder_ = folderOf(file_);
    name_ = file_.filename().string();
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder {};
    if (folderFd_ < 0 || ::fstat(folderFd_, &folder) != 0) {
        const int code = errno;
        if (folderFd_ >= 0) ::close(folderFd_);
        throw FileError("cannot create " + path_.string() + ": " + errnoText(code), path_, code);
    }
    folderId_ = fileIdentity(folder);
    if (pin) {
        try {
            if (!isPinnedFolder(folderFd_, folder, *pin)) refuse({Kind::changedMeanwhile});
            checkPlace();  // found now rather than after the work
        } catch (...) {
            ::close(folderFd_);
            throw;
        }
    }
    removeStaleTemporaries(folder_);
}

bool AtomicFileWriter::openOwn() {
    // The program's own file: its folder opened from the base without
    // following a link, and the name taken as it stands, never followed.
    const std::optional<int> own = folders::openOwnFolder(folderOf(path_), false);
    if (!own) return false;
    if (*own < 0) {
        const int code = errno;
        throw FileError("cannot create " + path_.string() + ": " + errnoText(code), path_, code);
    }
    folderFd_ = *own;
    file_ = path_;
    folder_ = folderOf(file_);
    name_ = file_.filename().string();
    struct stat info {};
    try {
        const bool noName = name_.empty() || name_ == "." || name_ == "..";
        if (noName || ::fstat(folderFd_, &info) != 0) {
            const int code = noName ? EINVAL : errno;
            throw FileError("cannot create " + path_.string() + ": " + errnoText(code), path_, code);
        }
        folderId_ = fileIdentity(info);
        if (::fstatat(folderFd_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode))
                throw FileError(path_.string() + " is a symbolic link; the program's own files are not written through one",
                                path_, ELOOP);
            if (const std::optional<Kind> kind = kindProblem(info.st_mode)) throw WriteTargetError(path_, {*kind});
        }
    } catch (...) {
        ::close(folderFd_);
        folderFd_ = -1;
        throw;
    }
    removeStaleTemporaries(folder_);
    return true;
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
    if (folderFd_ >= 0) ::close(folderFd_);
}

void AtomicFileWriter::open() {
    // A file being replaced keeps its permission bits (a private 0600 file
    // stays private); a new one gets the usual 0644 less the umask.
    mode_t mode = 0644;
    struct stat old {};
    const bool replacing =
        ::fstatat(folderFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    if (replacing) mode = old.st_mode & 07777;

    tempName_ = tempName();
    // Recorded before it exists: a signal between the two finds it all the same.
    liveSlot_ = recordLive(folderFd_, tempName_);
    fd_ = ::openat(folderFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
    if (fd_ < 0) {
        const int code = errno;
        tempName_.clear();
        discard();
        throw FileError("cannot create " + path_.string() + ": " + errnoText(code), path_, code);
    }
    if (replacing && ::fchmod(fd_, mode) != 0) fail("cannot set the permissions of");
}

void AtomicFileWriter::discard() {
    flusher_.reset();  // waits for a flush under way
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Through the folder it was made in: found even when that folder was
    // moved or renamed meanwhile.
    if (!tempName_.empty()) ::unlinkat(folderFd_, tempName_.c_str(), 0);
    tempName_.clear();
    forgetLive(liveSlot_);
    liveSlot_ = -1;
    finished_ = true;
}

int AtomicFileWriter::stopFlusher() {
    if (!flusher_) return 0;
    flusher_.reset();  // waits for a flush under way
    return flushError_;
}

void AtomicFileWriter::fail(const std::string& step) {
    const int code = errno;
    discard();
    throw FileError(step + " " + path_.string() + ": " + errnoText(code), path_, code);
}

void AtomicFileWriter::refuse(WriteTargetProblem problem) {
    discard();
    throw WriteTargetError(path_, problem);
}

// What stands where the rename goes must be what the rename may replace: the
// folder at its path still the one opened (else a link put at a folder of
// the path would send a later path-based step elsewhere), and at the name a
// regular file or nothing, never a symbolic link (no link is followed here:
// one that is there now was put there after the writer looked), and for a
// pinned target only what stood there when the work began.
void AtomicFileWriter::checkPlace() {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0) {
        if (errno != ENOENT) fail("cannot replace");
        discard();
        throw FileError("cannot replace " + path_.string() + ": its folder was moved or removed", path_, ENOENT);
    }
    if (fileIdentity(info) != folderId_) refuse({Kind::changedMeanwhile});
    if (::fstatat(folderFd_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) fail("cannot replace");
        return;  // nothing there: nothing to replace (a file removed meanwhile included)
    }
    if (S_ISLNK(info.st_mode)) refuse({Kind::changedMeanwhile});
    // A device, pipe or folder put at the target while the file was written
    // is not replaced either, and is named for what it is.
    if (const std::optional<Kind> kind = kindProblem(info.st_mode)) refuse({*kind});
    if (pinned_ && fileIdentity(info) != held_) refuse({Kind::changedMeanwhile});
}

void AtomicFileWriter::write(std::string_view bytes) { writeAt(size_, bytes); }

void AtomicFileWriter::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (finished_) throw FileError("cannot write " + path_.string(), path_);
    if (fd_ < 0) open();
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd_, p, left, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += n;
        offset += std::uint64_t(n);
        left -= static_cast<size_t>(n);
    }
    size_ = std::max(size_, offset);
    if (size_ - flushAsked_ >= kFlushEvery) {
        if (!flusher_) {
            try {
                flusher_ = std::make_unique<Flusher>(fd_, flush_, flushError_);
            } catch (const std::system_error&) {
                return;  // no thread to spare: all is flushed at commit()
            }
        }
        flusher_->ask();
        flushAsked_ = size_;
    }
}

void AtomicFileWriter::commit() {
    if (finished_) throw FileError("cannot write " + path_.string(), path_);
    if (fd_ < 0) open();  // nothing was written: an empty file
    if (const int error = stopFlusher()) {
        errno = error;
        fail("cannot flush");
    }
    if (::fsync(fd_) != 0) fail("cannot flush");
    struct stat written {};
    if (::fstat(fd_, &written) != 0) fail("cannot flush");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("cannot close");
    checkPlace();
    if (beforeRename_) beforeRename_();
    // Within the folder opened, from the temporary to the name: a link put
    // at the name between the check and here is itself replaced, never
    // followed.
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0) {
        if (errno != ENOENT) fail("cannot replace");
        discard();
        throw FileError("cannot replace " + path_.string() + ": its folder was moved or removed", path_, ENOENT);
    }
    tempName_.clear();
    forgetLive(liveSlot_);
    liveSlot_ = -1;
    finished_ = true;
    ::fsync(folderFd_);
    if (pinned_) {
        // The file written is what the name holds now: a later write of the
        // same pinned target replaces it.
        std::lock_guard lock(g_pinsMutex);
        if (const auto pin = g_pins.find(path_); pin != g_pins.end() && pin->second.file == file_)
            pin->second.held = fileIdentity(written);
    }
}

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    AtomicFileWriter file(path);
    file.write(bytes);
    file.commit();
}

std::string readFile(const fs::path& path) {
    // One reader for every file: only regular files, checked on what was opened.
    return readRegularFile(path, std::numeric_limits<std::uintmax_t>::max());
}

std::optional<std::string> tryReadFile(const fs::path& path) {
    try {
        return readFile(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace qf

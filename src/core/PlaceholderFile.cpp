/*
 * Keeps a fixed table of 64 slots, so that a signal handler can walk it without locking or
 * allocating. Recording claims a free slot, opens the folder, notes the file's device and inode
 * and then publishes the slot; ending the record takes it back, unlinks the file if asked and
 * frees the slot. The signal sweep reads published slots and leaves the table unchanged.
 */
#include "core/PlaceholderFile.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {

namespace {

// Plain memory and lock-free atomics only, for the signal handler.
struct Placeholder {
    std::atomic<int> state{0};  // 0 free, 1 being recorded or forgotten, 2 recorded
    int folder = -1;            // the folder it was made in, open for fstatat and unlinkat
    dev_t device = 0;
    ino_t inode = 0;
    char name[NAME_MAX + 1] = {};
};
// An atomic built on a lock could hang the handler if the signal interrupted the thread holding
// that lock.
static_assert(std::atomic<int>::is_always_lock_free);
Placeholder g_placeholders[64];

// Whether `name` in `folder` is still the empty file recorded.
bool stillUnfilled(const Placeholder& p) noexcept {
    struct stat info {};
    // A link now at the name is judged as itself and fails S_ISREG; an output written into the
    // same inode fails the size test.
    return ::fstatat(p.folder, p.name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_dev == p.device && info.st_ino == p.inode && info.st_size == 0;
}

}  // namespace

int recordPlaceholder(const std::filesystem::path& file, int folder) noexcept {
    const std::filesystem::path fileName = file.filename();
    const std::string& name = fileName.native();
    if (name.empty() || name.size() > NAME_MAX) return -1;
    const std::filesystem::path parent = file.parent_path();
    for (int i = 0; i < int(std::size(g_placeholders)); ++i) {
        Placeholder& p = g_placeholders[i];
        int expected = 0;
        // Going from 0 to 1 claims the slot for this thread alone, and the sweep passes over it
        // while its fields are half written.
        if (!p.state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) continue;
        // Opening "." gives the slot a descriptor of its own, so closing it later leaves the
        // caller's `folder` open.
        p.folder = folder >= 0 ? ::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                               : ::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        if (p.folder < 0 || ::fstatat(p.folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (p.folder >= 0) ::close(p.folder);
            p.folder = -1;
            p.state.store(0, std::memory_order_release);
            return -1;
        }
        p.device = info.st_dev;
        p.inode = info.st_ino;
        std::memcpy(p.name, name.c_str(), name.size() + 1);
        // Stored last, with release: whoever reads 2 with acquire sees the folder, inode and name
        // complete.
        p.state.store(2, std::memory_order_release);
        return i;
    }
    return -1;
}

namespace {
void endRecord(int record, bool remove) noexcept {
    if (record < 0 || record >= int(std::size(g_placeholders))) return;
    Placeholder& p = g_placeholders[record];
    int expected = 2;
    // End a record once only: after the slot is freed, the same index may stand for another file.
    if (!p.state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
    if (remove && stillUnfilled(p)) ::unlinkat(p.folder, p.name, 0);
    ::close(p.folder);
    p.folder = -1;
    p.state.store(0, std::memory_order_release);
}
}  // namespace

void forgetPlaceholder(int record) noexcept { endRecord(record, false); }

void removePlaceholder(int record) noexcept { endRecord(record, true); }

void removeUnfilledPlaceholders() noexcept {
    for (const Placeholder& p : g_placeholders)
        if (p.state.load(std::memory_order_acquire) == 2 && stillUnfilled(p)) ::unlinkat(p.folder, p.name, 0);
}

}  // namespace qf

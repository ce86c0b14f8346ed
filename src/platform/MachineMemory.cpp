#include "platform/MachineMemory.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <system_error>

namespace qf::MachineMemory {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The blocks the kernel lists with state "online", times the block size.
std::uint64_t onlineBlocks(const std::filesystem::path& folder) {
    std::uint64_t blockSize = 0;
    try {
        blockSize = std::stoull(firstLine(folder / "block_size_bytes"), nullptr, 16);
    } catch (const std::exception&) {
        return 0;
    }
    std::uint64_t blocks = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("memory", 0) != 0 || name.size() == 6) continue;
        if (firstLine(it->path() / "state") == "online") ++blocks;
    }
    return blocks * blockSize;
}

std::uint64_t memTotalRounded(const std::filesystem::path& meminfo) {
    std::ifstream in(meminfo);
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemTotal:") {
            const double gib = std::round(double(kib) / (1024.0 * 1024.0));
            return std::uint64_t(gib) << 30;
        }
    return 0;
}

}  // namespace

std::uint64_t installedBytes(const std::filesystem::path& memoryFolder, const std::filesystem::path& meminfo) {
    if (const std::uint64_t online = onlineBlocks(memoryFolder)) return online;
    return memTotalRounded(meminfo);
}

std::uint64_t installedBytes() {
    // Read once: the sysfs walk opens a file per memory block (hundreds), and
    // the model manager asks on the main thread at every rebuild of its rows.
    static const std::uint64_t installed = [] {
        if (const std::uint64_t bytes = installedBytes("/sys/devices/system/memory", "/proc/meminfo")) return bytes;
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : std::uint64_t(0);
    }();
    return installed;
}

}  // namespace qf::MachineMemory

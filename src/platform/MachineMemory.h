#pragma once
// How much memory the machine has installed, as people count it (24 GiB),
// not what the kernel keeps for itself (MemTotal reads 23.5 GiB there): the
// sum of the memory blocks the kernel lists as online, else MemTotal
// rounded to the nearest whole GiB, else the pages sysconf reports. Any thread.
#include <cstdint>
#include <filesystem>

namespace qf::MachineMemory {

// This machine's, read once per process.
std::uint64_t installedBytes();

// The same from given places (tests): the sysfs memory folder and meminfo.
std::uint64_t installedBytes(const std::filesystem::path& memoryFolder, const std::filesystem::path& meminfo);

}  // namespace qf::MachineMemory

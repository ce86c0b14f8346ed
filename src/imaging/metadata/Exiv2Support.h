#pragma once
// One-time Exiv2 set-up shared by every metadata reader and writer: silence
// its log (nothing is printed) and let it read HEIF and CR3 containers.
#include <mutex>

namespace qf::imaging::meta {

void ensureExiv2();

// Held around every readMetadata and writeMetadata. Adobe's XMP toolkit under
// Exiv2 0.27 loses packets when two threads parse at once (whatever lock is
// handed to its initialisation), so metadata parsing is serialised; it takes
// milliseconds, and the files' bytes are still read in parallel.
std::unique_lock<std::mutex> exiv2ParseLock();

}  // namespace qf::imaging::meta

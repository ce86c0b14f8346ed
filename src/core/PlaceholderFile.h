#pragma once
// Empty files that hold a free name for an output still being made (a batch
// takes its names so: engine/export/OutputNames.h). Left behind by a signal,
// such a file would pass for a finished output of 0 bytes that a later run
// keeps or skips. Each is recorded while it waits, where the cleanup a signal
// runs (removeUnfinishedTemporaries) finds it, and removed then unless its
// output has been put in its place. Any thread.
#include <filesystem>

namespace qf {

// Records the empty file just made at `file` (in the folder open at
// `folder` when given, else in `file`'s folder); the record to forget, or -1
// when it cannot be recorded (every place taken, the file already gone): that
// file alone then stays on a signal.
int recordPlaceholder(const std::filesystem::path& file, int folder = -1) noexcept;

// Ends the record: the output is in place over the file, or the file is gone.
void forgetPlaceholder(int record) noexcept;

// Ends the record and removes the file if it is still the empty file made,
// through the folder it was made in: found there even when that folder was
// moved or renamed meanwhile.
void removePlaceholder(int record) noexcept;

// Removes every recorded file that is still the empty file made (an output
// renamed over it is another file and stays): async-signal-safe, only
// fstatat and unlinkat on what was recorded.
void removeUnfilledPlaceholders() noexcept;

}  // namespace qf

#pragma once
// The file work of an import: copying a photo so that nothing but a checked,
// complete copy ever carries a photo name, and telling whether the store
// already holds a photo.
//
// A copy is written into a hidden temporary file beside its target (created
// exclusively, so nothing there is replaced), flushed to the disk, checked,
// and only then linked under the first free name: name.ext, name-2.ext …
// A kill, a full disk or a pulled card leaves at most a hidden temporary file,
// which removeStaleTemps() clears at the next run. The copy keeps the
// source's modification time. Any thread.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/UniqueFd.h"
#include "model/importer/ImportSettings.h"

namespace qf {

struct ImportCopyResult {
    std::optional<std::filesystem::path> target;  // the checked copy under its photo name
    std::optional<QString> failure;                // why there is none
    bool checkFailed = false;                      // written, but the copy failed its check
};

// Tests corrupt the bytes between reading and writing to prove the check.
using ImportCopyTamper = std::function<void(char* data, std::size_t size)>;

// Copies `source` into `folder` as `name` (or the next free "-n" name) and
// checks the copy: its size against `expectedSize`, and in hash mode the
// SHA-256 of the bytes read from the source against that of the copy read
// back from the disk (its cached pages dropped first).
ImportCopyResult copyChecked(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const QString& name, std::int64_t expectedSize, ImportVerify mode,
                             const ImportCopyTamper& tamper = {});

// The two halves of copyChecked, so that copies can be made and checked
// ahead of the moment they take their names: a checked copy in a hidden
// temporary file of `folder`, flushed to the disk, else why not …
// The copy is made in the folder as opened when it begins (for a pinned
// folder, pinWriteFolder in core/AtomicFile.h, only where it still stands;
// below it, never through a link put at a subfolder) and stays there: it
// is published or removed through that folder, wherever it has gone, never
// through what its path leads to by then.
struct StagedCopy {
    std::shared_ptr<const UniqueFd> folder;  // the folder it is in, open
    std::string temp;                        // its name there; empty when there is none
    std::optional<QString> failure;
    bool checkFailed = false;  // written, but the copy failed its check
};
StagedCopy stageCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                     std::int64_t expectedSize, ImportVerify mode, const ImportCopyTamper& tamper = {});
// … then linked under the first free name (never replacing a file), in that
// folder only while `folder` still leads to it (else it goes, and the
// failure says the folder was replaced); a failed stage gives its failure. The new name is durable only once the caller has
// synced the folder (syncFolder), which a run does once for a batch of photos.
ImportCopyResult publishStaged(const StagedCopy& staged, const std::filesystem::path& folder, const QString& name);
// Removes a staged copy that will not be published.
void discardStaged(const StagedCopy& staged);

// The file among name.ext, name-2.ext, name-3.ext … in `folder` (up to the
// first missing one) that holds the same bytes as `source`, of `size` bytes.
std::optional<std::filesystem::path> findImported(const std::filesystem::path& source, const QString& name,
                                                  std::int64_t size, const std::filesystem::path& folder);

// True when both are regular files with equal bytes.
bool sameFileContent(const std::filesystem::path& a, const std::filesystem::path& b);

// Writes the bytes into a hidden temporary file in `folder`, flushed to the
// disk, then gives it the first free name among name, name-2 …; never
// replaces a file. The placed file, else why not.
ImportCopyResult placeBytes(const QByteArray& bytes, const std::filesystem::path& folder, const QString& name);

// Removes the temporary files in `folder` left by imports whose process is gone.
void removeStaleTemps(const std::filesystem::path& folder);

// "name-2.ext" for n = 2, `name` itself for n = 1.
QString numberedName(const QString& name, int n);

}  // namespace qf

#pragma once
// The desktop's list of recently used files, the freedesktop
// "recently-used.xbel" in the user's data folder, shared with every other
// program. Adding re-reads the file, replaces the entry for the same file (or
// appends one) and writes the whole file atomically; a file that does not
// parse is left alone. Any thread, one writer at a time per process.
#include <QDateTime>
#include <QString>

#include <filesystem>

namespace qf::recent {

// $XDG_DATA_HOME/recently-used.xbel.
std::filesystem::path defaultFile();

// Notes `path` as used now by Quillframe, with its media type. False when the
// list could not be read or written (nothing is changed then).
bool add(const QString& path, const QString& mimeType, const std::filesystem::path& file = defaultFile(),
         const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace qf::recent

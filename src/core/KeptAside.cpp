/*
 * Finds unused names beside a file, then either renames the file to one or writes given bytes
 * under one. Each search takes its time stamp once, so between dated tries only the number
 * changes. The move lets the rename itself find out whether a name is free, while the write looks
 * for a free name first.
 */
#include "core/KeptAside.h"

#include <fcntl.h>
#include <stdio.h>

#include <QDateTime>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/AtomicFile.h"

namespace qf::keptAside {

namespace fs = std::filesystem;

namespace {

// The n-th candidate name: 0 the plain one, 1 dated, 2… dated and numbered.
fs::path candidate(const fs::path& file, const std::string& stamp, int n) {
    // For data.json, n = 0 gives data.unreadable.json and n = 2 gives
    // data.unreadable-STAMP-2.json.
    std::string name = file.stem().string() + ".unreadable";
    if (n > 0) name += '-' + stamp;
    if (n > 1) name += '-' + std::to_string(n);
    fs::path out = file;
    out.replace_filename(name + file.extension().string());
    return out;
}

std::string nowStamp() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
}

bool taken(const fs::path& path) {
    std::error_code ec;
    // The link itself is looked at, so a dangling link counts as taken, and so does a path that
    // permissions hide.
    return fs::exists(fs::symlink_status(path, ec)) || ec.value() == EACCES;
}

}  // namespace

fs::path freeName(const fs::path& file) {
    const std::string stamp = nowStamp();
    for (int n = 0;; ++n)
        if (const fs::path c = candidate(file, stamp, n); !taken(c)) return c;
}

std::optional<fs::path> move(const fs::path& file) {
    const std::string stamp = nowStamp();
    for (int n = 0; n < 10000; ++n) {
        const fs::path target = candidate(file, stamp, n);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        // These two errors mean the flag is not supported; others, such as a missing source file,
        // would not change with another name.
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without no-replace renames: check first, then rename.
        if (taken(target)) continue;
        std::error_code ec;
        fs::rename(file, target, ec);
        return ec ? std::nullopt : std::optional<fs::path>(target);
    }
    return std::nullopt;
}

fs::path write(const fs::path& file, std::string_view bytes) {
    const fs::path target = freeName(file);
    writeFileAtomically(target, bytes);
    return target;
}

}  // namespace qf::keptAside

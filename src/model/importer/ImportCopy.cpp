/*
 * Copies photos so that the final name appears only once the data has been written, flushed and
 * checked. stageCopy fills a hidden temporary; publishStaged then gives it the first free name, or
 * discardStaged removes it. copyChecked joins staging and publishing, and placeBytes writes bytes
 * from memory through the same temporary and naming steps. A staged copy holds its folder open,
 * which lets publishing notice that the path now leads elsewhere. findImported searches the same
 * numbered names for an earlier copy, and removeStaleTemps clears leftovers of processes that are
 * gone.
 */
#include "model/importer/ImportCopy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/PartFile.h"
#include "core/PathText.h"
#include "core/UniqueFd.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 4 * 1024 * 1024;
constexpr char kTempPrefix[] = ".qf-import-";

QString errorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

using Fd = UniqueFd;

// Opens a regular file for reading (`name` in the folder open at `folder`,
// or a path), never through a link; -1 with errno set otherwise.
int openRegularAt(int folder, const char* name) {
    // Without O_NONBLOCK, opening a FIFO would hang until a writer came; the type can be checked
    // only after the open.
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
int openRegular(const fs::path& path) { return openRegularAt(AT_FDCWD, path.c_str()); }

ssize_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

// A single write may take only part of the data, so the loop advances by what was accepted. A
// write of zero bytes sets no error, so errno is filled in for the caller's message.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Digest {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    Digest() { EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr); }
    void update(const char* data, std::size_t size) { EVP_DigestUpdate(ctx.get(), data, size); }
    // Ends the digest, so it may be called once per object. The string holds the 32 raw bytes, not
    // hex text.
    std::string finish() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx.get(), out, &len);
        return std::string(reinterpret_cast<char*>(out), len);
    }
};

// The SHA-256 of the whole file behind fd, read from its start; nothing on a read error.
std::optional<std::string> digestOf(int fd, std::span<char> buffer) {
    // The seek lets the digest start at byte 0 wherever the descriptor stood.
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    Digest digest;
    for (;;) {
        const ssize_t n = readSome(fd, buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        digest.update(buffer.data(), static_cast<std::size_t>(n));
    }
    return digest.finish();
}

using SharedFolder = std::shared_ptr<const UniqueFd>;

// The folder a copy goes into, made when missing and opened (below a pinned
// folder never through a link), else why not.
struct OpenedFolder {
    SharedFolder fd;
    std::optional<QString> failure;
};
OpenedFolder openFolder(const fs::path& folder) {
    try {
        const int fd = makeOutputFolderOpen(folder);
        if (fd < 0) return {nullptr, writeFailureText(errno)};
        return {std::make_shared<const UniqueFd>(fd), std::nullopt};
    } catch (const WriteTargetError& e) {
        return {nullptr, writeTargetMessage(folder, e.problem)};
    }
}

// Why the folder at `folder` is no longer the one open at `staged`, or
// nothing when it is.
std::optional<QString> folderReplaced(const fs::path& folder, const SharedFolder& staged) {
    // Opening the path again creates a folder that has gone missing; the new one then fails the
    // identity comparison below, unlike the one still open.
    const OpenedFolder now = openFolder(folder);
    if (now.failure) return now.failure;
    struct stat a {}, b {};
    // Device and inode together identify a folder, so a renamed folder with another put in its
    // place is noticed although the path reads the same.
    if (::fstat(now.fd->get(), &a) == 0 && ::fstat(staged->get(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return std::nullopt;
    return writeTargetMessage(folder, {WriteTargetProblem::Kind::changedMeanwhile});
}

// A new hidden temporary in the folder open at `folder`: its name, or
// empty with errno set.
std::string makeTemp(int folder, Fd& fd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id in the name is what removeStaleTemps reads back to tell whether the owner
        // still runs.
        const QString name = QString::fromLatin1(kTempPrefix) + QString::number(::getpid()) + u'-' +
                             QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part");
        std::string temp = name.toStdString();
        // O_EXCL makes the creation fail if the name exists, so two workers cannot share a
        // temporary; only that clash is worth another random name.
        const int f = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (f >= 0) {
            fd.reset(f);
            return temp;
        }
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// Gives the temp file its photo name without ever replacing a file, inside
// the folder it is in. Returns the name taken, or nothing with errno set.
std::optional<fs::path> publish(int folderFd, const std::string& temp, const fs::path& folder, const QString& name) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path fileName = pathOf(numberedName(name, n));
        // linkat fails when the name exists, so testing and claiming the name are one step. With
        // "a.jpg" and "a-2.jpg" present, the third round takes "a-3.jpg".
        if (::linkat(folderFd, temp.c_str(), folderFd, fileName.c_str(), 0) == 0) {
            ::unlinkat(folderFd, temp.c_str(), 0);
            return folder / fileName;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links (FAT, exFAT on cards) rename without replacing.
        if (::renameat2(folderFd, temp.c_str(), folderFd, fileName.c_str(), RENAME_NOREPLACE) == 0)
            return folder / fileName;
        // The name may also turn out to be taken in the rename, which again means the next number;
        // other errors end the search.
        if (errno == EEXIST) continue;
        return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Publishes the temp in the folder open at `folderFd` while `folder` still
// leads there; the temp is gone either way.
ImportCopyResult publishTemp(const SharedFolder& folderFd, const std::string& temp, const fs::path& folder,
                             const QString& name) {
    // Checked just before naming, as a staged copy may have waited while the folder was moved or
    // replaced.
    if (const std::optional<QString> replaced = folderReplaced(folder, folderFd)) {
        ::unlinkat(folderFd->get(), temp.c_str(), 0);
        return {std::nullopt, replaced};
    }
    const auto target = publish(folderFd->get(), temp, folder, name);
    if (!target) {
        // Saved first because the unlink may overwrite errno.
        const int code = errno;
        ::unlinkat(folderFd->get(), temp.c_str(), 0);
        return {std::nullopt, errorText(code)};
    }
    return {target, std::nullopt};
}

}  // namespace

// Numbers start at 2: n = 2 turns "a.b.CR3" into "a.b-2.CR3". A name without a dot, or with its
// only dot in front, gets the number at its end, so ".photo" becomes ".photo-2".
QString numberedName(const QString& name, int n) {
    if (n <= 1) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return name + u'-' + QString::number(n);
    return name.left(dot) + u'-' + QString::number(n) + name.mid(dot);
}

StagedCopy stageCopy(const fs::path& source, const fs::path& folder, std::int64_t expectedSize, ImportVerify mode,
                     const ImportCopyTamper& tamper) {
    auto fail = [](const QString& reason) { return StagedCopy{nullptr, {}, reason}; };
    Fd in(openRegular(source));
    if (in.get() < 0) return fail(errorText(errno));
    // Taken from the open descriptor, so the times belong to the very file being read.
    struct stat sourceStat {};
    ::fstat(in.get(), &sourceStat);

    const OpenedFolder opened = openFolder(folder);
    if (opened.failure) return fail(*opened.failure);
    const int dir = opened.fd->get();
    Fd out;
    const std::string temp = makeTemp(dir, out);
    if (temp.empty()) return fail(errorText(errno));
    // Callers turn errno into text before this runs, so the cleanup cannot change the reason
    // reported.
    auto failAndRemove = [&](const QString& reason) {
        out.reset();
        ::unlinkat(dir, temp.c_str(), 0);
        return fail(reason);
    };
    // For a copy that was written but did not pass its check; checkFailed lets the caller tell
    // this from a plain read or write error.
    auto failCheck = [&](const QString& reason) {
        StagedCopy r = failAndRemove(reason);
        r.checkFailed = true;
        return r;
    };

    // Sized to the photo, and not cleared: a card of small JPEGs must not cost
    // a fresh 4 MB (mapped, zeroed, unmapped) per copy.
    const std::size_t bufferSize =
        std::clamp<std::size_t>(std::size_t(std::max<std::int64_t>(expectedSize, 0)) + 1, 64 * 1024, kChunk);
    const auto bufferMemory = std::make_unique_for_overwrite<char[]>(bufferSize);
    const std::span<char> buffer(bufferMemory.get(), bufferSize);
    Digest sourceDigest;
    const bool hashing = mode == ImportVerify::hash;
    for (;;) {
        const ssize_t n = readSome(in.get(), buffer.data(), buffer.size());
        if (n < 0) return failAndRemove(errorText(errno));
        if (n == 0) break;
        // Hashed before tamper may alter the buffer, so an alteration shows up as a difference
        // when the copy is read back.
        if (hashing) sourceDigest.update(buffer.data(), static_cast<std::size_t>(n));
        if (tamper) tamper(buffer.data(), static_cast<std::size_t>(n));
        if (!writeAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) return failAndRemove(errorText(errno));
    }
    // Set after the last write, since writing would move the modification time again, and before
    // the flush.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::futimens(out.get(), times);
    // A copy that cannot be flushed to the disk is not a copy.
    if (::fsync(out.get()) != 0) return failAndRemove(errorText(errno));

    struct stat copyStat {};
    // Compared with the size the caller expected, not the source's present size, so a source that
    // grew or shrank since then fails too. Without hashing this is the only comparison made.
    if (::fstat(out.get(), &copyStat) != 0 || copyStat.st_size != expectedSize)
        return failCheck(qfTr("bản chép khác dung lượng"));
    if (hashing) {
        out.reset();
        // Read the copy back from the disk, not from the pages just written.
        Fd back(openRegularAt(dir, temp.c_str()));
        if (back.get() < 0) return failCheck(qfTr("không đọc lại được để kiểm tra"));
        ::posix_fadvise(back.get(), 0, 0, POSIX_FADV_DONTNEED);
        // The buffer can be reused because the source is fully read and its digest keeps its own
        // state.
        const auto copyDigest = digestOf(back.get(), buffer);
        if (!copyDigest) return failCheck(qfTr("không đọc lại được để kiểm tra"));
        if (*copyDigest != sourceDigest.finish()) return failCheck(qfTr("bản chép khác nội dung (SHA-256)"));
    }
    out.reset();
    // The open folder goes along with the name, since the temporary is later addressed relative to
    // that descriptor.
    return {opened.fd, temp, std::nullopt};
}

ImportCopyResult publishStaged(const StagedCopy& staged, const fs::path& folder, const QString& name) {
    // A failed staging passes through with its reason and checkFailed intact. Its temporary was
    // already removed, so there is nothing to clean up.
    if (staged.failure || staged.temp.empty() || !staged.folder)
        return {std::nullopt, staged.failure.value_or(QString()), staged.checkFailed};
    return publishTemp(staged.folder, staged.temp, folder, name);
}

void discardStaged(const StagedCopy& staged) {
    if (staged.folder && !staged.temp.empty()) ::unlinkat(staged.folder->get(), staged.temp.c_str(), 0);
}

ImportCopyResult copyChecked(const fs::path& source, const fs::path& folder, const QString& name,
                             std::int64_t expectedSize, ImportVerify mode, const ImportCopyTamper& tamper) {
    ImportCopyResult result = publishStaged(stageCopy(source, folder, expectedSize, mode, tamper), folder, name);
    // The file's own fsync does not cover its directory entry, so the folder is synced once the
    // name exists.
    if (result.target) syncFolder(folder);
    return result;
}

ImportCopyResult placeBytes(const QByteArray& bytes, const fs::path& folder, const QString& name) {
    const OpenedFolder opened = openFolder(folder);
    if (opened.failure) return {std::nullopt, opened.failure};
    Fd out;
    const std::string temp = makeTemp(opened.fd->get(), out);
    if (temp.empty()) return {std::nullopt, errorText(errno)};
    // The flush comes before the naming, so the name never stands for bytes that are still only in
    // memory.
    if (!writeAll(out.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) || ::fsync(out.get()) != 0) {
        const int code = errno;
        out.reset();
        ::unlinkat(opened.fd->get(), temp.c_str(), 0);
        return {std::nullopt, errorText(code)};
    }
    out.reset();
    ImportCopyResult result = publishTemp(opened.fd, temp, folder, name);
    if (result.target) syncFolder(folder);
    return result;
}

bool sameFileContent(const fs::path& a, const fs::path& b) {
    Fd fa(openRegular(a)), fb(openRegular(b));
    if (fa.get() < 0 || fb.get() < 0) return false;
    struct stat sa {}, sb {};
    if (::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0 || sa.st_size != sb.st_size) return false;
    // Two paths to one inode, such as hard links, need no reading.
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (;;) {
        const ssize_t na = readSome(fa.get(), ba.data(), ba.size());
        if (na < 0) return false;
        ssize_t got = 0;
        // A read may return less than asked, so b is read until it matches the length of a's
        // block. If b ends early, the files differ.
        while (got < na) {
            const ssize_t nb = readSome(fb.get(), bb.data() + got, static_cast<std::size_t>(na - got));
            if (nb <= 0) return false;
            got += nb;
        }
        // At the end of a, b must be at its end too; it may have grown since the sizes were
        // compared.
        if (na == 0) return readSome(fb.get(), bb.data(), 1) == 0;
        if (std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) != 0) return false;
    }
}

std::optional<fs::path> findImported(const fs::path& source, const QString& name, std::int64_t size,
                                     const fs::path& folder) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path candidate = folder / pathOf(numberedName(name, n));
        std::error_code ec;
        const auto status = fs::symlink_status(candidate, ec);
        // Names are handed out without gaps, so the first free number ends the search: if
        // "a-2.jpg" is missing, "a-3.jpg" is not looked at. A failed status query ends it as well.
        if (ec || !fs::exists(status)) return std::nullopt;
        if (!fs::is_regular_file(status)) continue;
        const auto candidateSize = fs::file_size(candidate, ec);
        // The cheap size test spares reading both files when they cannot match.
        if (ec || static_cast<std::int64_t>(candidateSize) != size) continue;
        if (sameFileContent(source, candidate)) return candidate;
    }
    return std::nullopt;
}

void removeStaleTemps(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) != 0) continue;
        const std::string rest = name.substr(std::strlen(kTempPrefix));
        // Parsing stops at the dash: "1234-k3x.part" gives 1234. Text without a leading number
        // gives 0, which counts as having no live owner.
        const pid_t pid = static_cast<pid_t>(std::atol(rest.c_str()));
        // The temp of a live import (this process or another) stays.
        if (pid > 0 && (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        // The entry's own status is used, so a link or folder with such a name is left alone.
        if (fs::is_regular_file(it->symlink_status(removeError))) fs::remove(it->path(), removeError);
    }
}

}  // namespace qf

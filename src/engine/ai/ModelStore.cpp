/*
 * Locates model files on disk, tells whether they are present or proved, and copies them in from
 * another folder. Presence and proof are kept apart: isInstalled looks at file type and size,
 * while isVerified also needs a digest, taken from the stamp or computed afresh. An import hashes
 * its own part file, renames it into place and then calls stamp, in that order because stamp
 * records the identity of whatever stands at pathOf. Nothing is cached in memory, so each answer
 * reflects the disk at the time of the call.
 */
#include "engine/ai/ModelStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/PartFile.h"
#include "core/Sha256.h"

namespace qf::ModelStore {

namespace fs = std::filesystem;

namespace {

fs::path stampPath(const ModelFile& file) { return folder() / ".state" / (file.name.toStdString() + ".stamp"); }

// The file's identity as the stamp records it; empty when it cannot be read.
json::Json identity(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // The time is one integer in nanoseconds, so 2 s and 5 ns become 2000000005 and a rewrite
    // within the same second can still be told apart.
    return json::Json{{"size", std::int64_t(info.st_size)},
                      {"mtime", std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec},
                      {"inode", std::uint64_t(info.st_ino)}};
}

ModelError error(ModelError::Kind kind, const QString& text) { return ModelError{kind, text}; }

// Looks for the source before checking the digest, so a file that is absent from the folder is
// reported as missing even when it has no pinned digest.
void importFile(const fs::path& from, const ModelFile& file) {
    fs::path source;
    std::error_code ec;
    // The text after the last slash: ".../main/w.bin" gives "w.bin". An address that is empty or
    // ends in a slash gives an empty name, which the loop skips.
    const QString hubName = file.url.section(QLatin1Char('/'), -1);
    for (const QString& name : {file.name, hubName}) {
        if (name.isEmpty()) continue;
        const fs::path candidate = from / name.toStdString();
        if (fs::is_regular_file(candidate, ec)) {
            source = candidate;
            break;
        }
    }
    if (source.empty()) throw error(ModelError::Kind::missing, file.name);
    if (file.sha256.isEmpty()) throw ModelError::noDigest(file.name);

    const fs::path destination = pathOf(file);
    if (!folders::makeFolder(destination.parent_path()))
        throw error(ModelError::Kind::download, QString::fromLocal8Bit(std::strerror(errno)));
    try {
        // The copy is what gets hashed: a source still being written, or a
        // copy cut short, never reaches the installed name.
        PartFile part(destination.parent_path(), "", ".part");
        std::ifstream in(source, std::ios::binary);
        if (!in) throw error(ModelError::Kind::missing, file.name);
        Sha256Stream digest;
        std::vector<char> buffer(std::size_t(4) << 20);
        while (in) {
            // A short last read sets the stream's fail state but still delivers its bytes, so
            // gcount decides: a 10 MiB source arrives as 4, 4 and 2 MiB.
            in.read(buffer.data(), std::streamsize(buffer.size()));
            const std::string_view chunk(buffer.data(), std::size_t(in.gcount()));
            if (chunk.empty()) break;
            digest.update(chunk);
            if (!part.write(chunk)) throw error(ModelError::Kind::download, QStringLiteral("write failed"));
        }
        // Reaching the end also sets failbit, so only badbit tells a read error from a normal
        // finish.
        if (in.bad()) throw error(ModelError::Kind::download, QStringLiteral("read failed"));
        const std::string hex = digest.hex();
        // The size is checked beside the digest because isInstalled compares it too: a copy of
        // another length would never count as installed.
        if (std::int64_t(part.written()) != file.size || QString::fromStdString(hex) != file.sha256)
            throw error(ModelError::Kind::corrupt, file.name);
        // The rename must come first; stamping earlier would record the identity of the file being
        // replaced.
        part.putInPlace(destination);
        stamp(file, hex);
    } catch (const PartFileError& e) {
        throw error(ModelError::Kind::download, QString::fromStdString(e.what()));
    }
}

}  // namespace

fs::path folder() { return folders::appDataSub("Models"); }

fs::path pathOf(const ModelFile& file) { return folder() / file.name.toStdString(); }

bool isInstalled(const ModelFile& file) {
    // This also keeps a negative size from the unsigned cast below, where -1 would become the
    // largest value.
    if (file.size <= 0) return false;
    std::error_code ec;
    const fs::path path = pathOf(file);
    if (!fs::is_regular_file(path, ec) || ec) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    return !ec && size == std::uintmax_t(file.size);
}

bool isInstalled(const LocalModel& model) { return isInstalled(model.weights) && isInstalled(model.projector); }

std::vector<LocalModel> installed() {
    std::vector<LocalModel> out;
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (isInstalled(m)) out.push_back(m);
    return out;
}

std::vector<LocalModel> shown() {
    std::vector<LocalModel> out = LocalModel::catalog();
    for (const LocalModel& m : LocalModel::legacy())
        if (isInstalled(m)) out.push_back(m);
    return out;
}

void remove(const LocalModel& model) {
    std::error_code ec;
    for (const ModelFile* f : {&model.weights, &model.projector}) {
        fs::remove(pathOf(*f), ec);
        // The stamp goes even if deleting the model file failed; a file left behind is then hashed
        // again before it counts as verified.
        fs::remove(stampPath(*f), ec);
    }
}

bool isVerified(const ModelFile& file) {
    if (file.sha256.isEmpty() || !isInstalled(file)) return false;
    const json::Json now = identity(pathOf(file));
    if (now.is_null()) return false;
    try {
        if (auto text = tryReadFile(stampPath(file))) {
            const json::Json recorded = json::read(*text);
            json::Json expected = now;
            // The pinned digest is part of the comparison, so a changed pin invalidates an old
            // stamp even when the file itself is untouched.
            expected["sha256"] = file.sha256.toStdString();
            if (recorded == expected) return true;
        }
        const std::string digest = sha256HexOfFile(pathOf(file));
        if (QString::fromStdString(digest) != file.sha256) return false;
        // Renews the stamp so the next call can skip the hashing. A mismatch above leaves the file
        // where it is.
        stamp(file, digest);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Does not hash anything: the caller must have computed the digest from the content now in place.
// A file that cannot be read gets no stamp.
void stamp(const ModelFile& file, const std::string& digest) {
    json::Json record = identity(pathOf(file));
    if (record.is_null()) return;
    record["sha256"] = digest;
    folders::makeFolder(stampPath(file).parent_path());
    try {
        writeFileAtomically(stampPath(file), record.dump());
    } catch (const std::exception&) {
        // Without a stamp the file is hashed again before its next use.
    }
}

void importFiles(const fs::path& from, const LocalModel& model) {
    importFile(from, model.weights);
    importFile(from, model.projector);
}

}  // namespace qf::ModelStore

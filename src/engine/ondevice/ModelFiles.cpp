/*
 * Answers questions about a whole list of model files by asking ModelStore about each one.
 * identity() needs just a stat per file and reads no content, so callers can compare it on each
 * request and leave the digest checks for when it has changed.
 */
#include "engine/ondevice/ModelFiles.h"

#include <sys/stat.h>

#include "engine/ai/ModelStore.h"

namespace qf::ondevice {

bool allInstalled(const std::vector<ModelFile>& files) {
    if (files.empty()) return false;
    for (const ModelFile& f : files)
        if (!ModelStore::isInstalled(f)) return false;
    return true;
}

std::int64_t totalSize(const std::vector<ModelFile>& files) {
    std::int64_t sum = 0;
    for (const ModelFile& f : files) sum += f.size;
    return sum;
}

std::string identity(const std::vector<ModelFile>& files) {
    std::string out;
    for (const ModelFile& f : files) {
        out += f.name.toStdString() + "=";
        struct stat info {};
        // A file that cannot be read by stat still adds "name=-;", so its later appearance changes
        // the identity too.
        if (::stat(ModelStore::pathOf(f).c_str(), &info) != 0) {
            out += "-;";
            continue;
        }
        out += std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ino) + ";";
    }
    return out;
}

void requireVerified(const std::vector<ModelFile>& files) {
    for (const ModelFile& f : files) {
        // Tested first, so a missing digest is reported as such and not as a corrupt file.
        if (f.sha256.isEmpty()) throw ModelError::noDigest(f.name);
        if (!ModelStore::isVerified(f)) throw ModelError{ModelError::Kind::corrupt, f.name};
    }
}

bool allVerified(const std::vector<ModelFile>& files) {
    for (const ModelFile& f : files)
        if (!ModelStore::isVerified(f)) return false;
    // The loop passes an empty list, which must not count as verified.
    return !files.empty();
}

}  // namespace qf::ondevice

#include "core/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace qf {
namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

std::string tempSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::ostringstream s;
    s << ".tmp-" << ::getpid() << '-' << std::hex << rng();
    return s.str();
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.parent_path();
    std::string tempName(".");
    tempName += path.filename().string();
    tempName += tempSuffix();
    const fs::path temp = (folder.empty() ? fs::path(".") : folder) / tempName;

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("cannot create " + temp.string() + ": " + errnoText(), path);

    auto fail = [&](const std::string& step) {
        std::string why = errnoText();
        ::close(fd);
        ::unlink(temp.c_str());
        throw FileError(step + " " + path.string() + ": " + why, path);
    };

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) fail("cannot flush");
    if (::close(fd) != 0) {
        std::string why = errnoText();
        ::unlink(temp.c_str());
        throw FileError("cannot close " + path.string() + ": " + why, path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = errnoText();
        ::unlink(temp.c_str());
        throw FileError("cannot replace " + path.string() + ": " + why, path);
    }
    syncFolder(folder);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path.string(), path);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw FileError("cannot read " + path.string(), path);
    return s.str();
}

std::optional<std::string> tryReadFile(const fs::path& path) {
    try {
        return readFile(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace qf

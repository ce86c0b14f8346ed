#include "engine/update/UpdateInstall.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/Ed25519.h"
#include "engine/update/UpdateProblem.h"
#include "platform/http/HttpClient.h"

namespace qf::update {

namespace fs = std::filesystem;

namespace {

std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw Error(Problem::downloadFailed, "no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The download file: created exclusively, locked, removed on destruction
// unless it was installed.
class Download {
public:
    explicit Download(const fs::path& executable) {
        for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
            path_ = executable.parent_path() / (downloadPrefix(executable) + randomHex(8));
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) throw Error(Problem::downloadFailed, errnoText("create download"));
        }
        if (fd_ < 0) throw Error(Problem::downloadFailed, "no free download name");
        // Marks the file as in use, so another process's cleanup leaves it alone.
        ::flock(fd_, LOCK_EX);
    }
    ~Download() {
        if (fd_ >= 0) ::close(fd_);
        if (!installed_) ::unlink(path_.c_str());
    }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    const fs::path& path() const { return path_; }
    int fd() const { return fd_; }
    std::uint64_t written() const { return written_; }

    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written_ += std::uint64_t(n);
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }
    void markInstalled() { installed_ = true; }

private:
    fs::path path_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    bool installed_ = false;
};

void fetch(const Release& release, Download& file, const CancelFlag* cancel, const Progress& progress) {
    http::Request request;
    request.url = release.url;
    request.stallTimeout = std::chrono::seconds(30);
    // One byte past the announced length is enough to know the body is too long.
    request.maxBodyBytes = release.length;
    request.cancel = cancel;
    if (progress)
        request.progress = [&](std::uint64_t received, std::optional<std::uint64_t>) {
            progress(std::min(received, release.length), release.length);
        };
    bool writeFailed = false;
    http::Response response;
    try {
        response = http::send(request, [&](std::string_view chunk) {
            writeFailed = !file.write(chunk);
            return !writeFailed;
        });
    } catch (const http::Error& e) {
        switch (e.failure) {
        case http::Failure::refusedUrl:
        case http::Failure::refusedRedirect:
        case http::Failure::badUrl: throw Error(Problem::addressRefused, e.what());
        case http::Failure::tooLarge: throw Error(Problem::wrongLength, e.what());
        case http::Failure::cancelled: throw Error(Problem::cancelled, e.what());
        default: throw Error(Problem::downloadFailed, writeFailed ? errnoText("write download") : e.what());
        }
    }
    if (!response.ok()) throw Error(Problem::downloadFailed, "download status " + std::to_string(response.status));
    if (file.written() != release.length)
        throw Error(Problem::wrongLength, "received " + std::to_string(file.written()) + " of " +
                                              std::to_string(release.length) + " bytes");
}

void check(const Release& release, const std::string& publicKeyBase64, const Download& file) {
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0 || std::uint64_t(info.st_size) != release.length)
        throw Error(Problem::wrongLength, "download length differs from the feed");
    const auto key = ed25519::decodeBase64(publicKeyBase64, ed25519::publicKeySize);
    const auto signature = ed25519::decodeBase64(release.signature, ed25519::signatureSize);
    if (!key || !signature || !ed25519::verifyFile(*key, *signature, file.path()))
        throw Error(Problem::badSignature, "signature check failed");
}

void putInPlace(Download& file, const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    const std::string name = executable.filename().string();
    if (::fsync(file.fd()) != 0) throw Error(Problem::installFailed, errnoText("fsync download"));
    if (::fchmod(file.fd(), 0755) != 0) throw Error(Problem::installFailed, errnoText("chmod download"));

    // The old program stays reachable as "<name>.previous"; linked under a
    // temporary name first so an older .previous is replaced in one step.
    const fs::path previous = folder / (name + ".previous");
    std::string linkName(1, '.');
    linkName += name;
    linkName += ".previous-";
    linkName += randomHex(8);
    const fs::path link = folder / linkName;
    if (::link(executable.c_str(), link.c_str()) != 0) throw Error(Problem::installFailed, errnoText("link previous"));
    if (::rename(link.c_str(), previous.c_str()) != 0) {
        ::unlink(link.c_str());
        throw Error(Problem::installFailed, errnoText("rename previous"));
    }
    if (::rename(file.path().c_str(), executable.c_str()) != 0)
        throw Error(Problem::installFailed, errnoText("rename over program"));
    file.markInstalled();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

fs::path runningExecutable() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

bool isUpdatableLocation(const fs::path& executable) {
    if (executable.empty() || !executable.is_absolute()) return false;
    std::error_code error;
    const fs::path real = fs::canonical(executable, error);
    if (error || !fs::is_regular_file(real, error)) return false;
    const std::string text = real.string();
    for (const std::string system : {"/usr", "/opt"})
        if (text == system || text.starts_with(system + "/")) return false;
    return ::access(real.parent_path().c_str(), W_OK) == 0;
}

std::string downloadPrefix(const fs::path& executable) {
    // Appended piece by piece: GCC 12 warns falsely on "." + std::string.
    std::string prefix(1, '.');
    prefix += executable.filename().string();
    prefix += ".download-";
    return prefix;
}

int removeStaleDownloads(const fs::path& executable) {
    const std::string prefix = downloadPrefix(executable);
    std::error_code error;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(executable.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !entry.is_regular_file(error)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A lock still held means a download is running in another process.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

void installRelease(const Release& release, const std::string& publicKeyBase64, const fs::path& executable,
                    const CancelFlag* cancel, const Progress& progress) {
    if (release.length > maxDownloadBytes)
        throw Error(Problem::tooLarge, "announced " + std::to_string(release.length) + " bytes");
    if (!http::urlAllowed(release.url)) throw Error(Problem::addressRefused, "download address refused");
    // A link to the program is replaced at its target, never turned into a file.
    std::error_code error;
    const fs::path target = fs::canonical(executable, error);
    if (error) throw Error(Problem::installFailed, "program file not found: " + error.message());
    Download file(target);
    fetch(release, file, cancel, progress);
    check(release, publicKeyBase64, file);
    if (cancel && cancel->isCancelled()) throw Error(Problem::cancelled, "cancelled before install");
    putInPlace(file, target);
}

}  // namespace qf::update

/*
 * Replaces a program file with a signed release. installRelease vets the announced length and
 * address, fetch streams the body into a PartFile beside the program, check tests its size and
 * signature, and putInPlace keeps the old program under a second name before swapping. All these
 * steps work on the same PartFile, and a throw from one of them skips the rest. PartFileError and
 * http::Error are turned into Error, whose Problem tells the causes apart.
 */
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
#include "core/PartFile.h"
#include "engine/update/UpdateProblem.h"
#include "platform/http/HttpClient.h"

namespace qf::update {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string randomHex(size_t bytes) {
    try {
        return PartFile::randomHex(bytes);
    } catch (const PartFileError& e) {
        throw Error(Problem::downloadFailed, e.what());
    }
}

// The download file beside the program: removed unless it was installed.
PartFile newDownload(const fs::path& executable) {
    try {
        // Same folder as the program, because the final rename() cannot cross filesystems.
        return PartFile(executable.parent_path(), downloadPrefix(executable), "");
    } catch (const PartFileError& e) {
        throw Error(Problem::downloadFailed, e.what());
    }
}

void fetch(const Release& release, PartFile& file, const CancelFlag* cancel, const Progress& progress) {
    http::Request request;
    request.url = release.url;
    request.stallTimeout = std::chrono::seconds(30);
    // One byte past the announced length is enough to know the body is too long.
    request.maxBodyBytes = release.length;
    request.cancel = cancel;
    if (progress)
        request.progress = [&](std::uint64_t received, std::optional<std::uint64_t>) {
            // Progress is given against the announced length, and the count is capped: 1,050 bytes
            // received of 1,000 announced shows as 1,000 of 1,000.
            progress(std::min(received, release.length), release.length);
        };
    // Set when the file refuses a chunk, so the default case below can report the write error
    // instead of the transfer's message.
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
        // The body outgrew the announced length; Problem::tooLarge is kept for an announcement
        // above maxDownloadBytes.
        case http::Failure::tooLarge: throw Error(Problem::wrongLength, e.what());
        case http::Failure::cancelled: throw Error(Problem::cancelled, e.what());
        default: throw Error(Problem::downloadFailed, writeFailed ? errnoText("write download") : e.what());
        }
    }
    // Tested before the length, so that a short error page is reported as a failed download and
    // not as a wrong length.
    if (!response.ok()) throw Error(Problem::downloadFailed, "download status " + std::to_string(response.status));
    if (file.written() != release.length)
        throw Error(Problem::wrongLength, "received " + std::to_string(file.written()) + " of " +
                                              std::to_string(release.length) + " bytes");
}

void check(const Release& release, const std::string& publicKeyBase64, const PartFile& file) {
    struct stat info {};
    // Asks the kernel for the file's size instead of relying on the count that fetch compared.
    if (::fstat(file.fd(), &info) != 0 || std::uint64_t(info.st_size) != release.length)
        throw Error(Problem::wrongLength, "download length differs from the feed");
    const auto key = ed25519::decodeBase64(publicKeyBase64, ed25519::publicKeySize);
    const auto signature = ed25519::decodeBase64(release.signature, ed25519::signatureSize);
    // A key or signature that does not decode counts as a bad signature. The tests short-circuit,
    // so an empty optional is never dereferenced.
    if (!key || !signature || !ed25519::verifyFile(*key, *signature, file.path()))
        throw Error(Problem::badSignature, "signature check failed");
}

void putInPlace(PartFile& file, const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    const std::string name = executable.filename().string();
    // Done before the swap, so the program's path never names a file that cannot be run.
    if (::fchmod(file.fd(), 0755) != 0) throw Error(Problem::installFailed, errnoText("chmod download"));

    // The old program stays reachable as "<name>.previous"; linked under a
    // temporary name first so an older .previous is replaced in one step.
    const fs::path previous = folder / (name + ".previous");
    std::string linkName(1, '.');
    linkName += name;
    linkName += ".previous-";
    linkName += randomHex(8);
    const fs::path link = folder / linkName;
    // link() refuses an existing name, hence the random ending: a program named app gets
    // ".app.previous-" plus hex digits. The program's own name is not touched here.
    if (::link(executable.c_str(), link.c_str()) != 0) throw Error(Problem::installFailed, errnoText("link previous"));
    if (::rename(link.c_str(), previous.c_str()) != 0) {
        ::unlink(link.c_str());
        throw Error(Problem::installFailed, errnoText("rename previous"));
    }
    try {
        // If this fails, the program's path still holds the old file, and .previous is already a
        // second name for it.
        file.putInPlace(executable);
    } catch (const PartFileError& e) {
        throw Error(Problem::installFailed, e.what());
    }
}

}  // namespace

fs::path runningExecutable() {
    std::error_code error;
    // Linux appends " (deleted)" to this link's text once the name has been unlinked or replaced,
    // so the path returned need not exist.
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

bool isUpdatableLocation(const fs::path& executable) {
    if (executable.empty() || !executable.is_absolute()) return false;
    std::error_code error;
    // Links are resolved first, so a link in a home folder that points into /usr is judged by its
    // target.
    const fs::path real = fs::canonical(executable, error);
    if (error || !fs::is_regular_file(real, error)) return false;
    const std::string text = real.string();
    // The added slash makes whole folder names match: /opt/app is refused, while /opt2/app is not.
    for (const std::string system : {"/usr", "/opt"})
        if (text == system || text.starts_with(system + "/")) return false;
    // Write access to the folder is what counts, since creating, linking and renaming files change
    // the folder and not the old program file.
    return ::access(real.parent_path().c_str(), W_OK) == 0;
}

// For /home/u/app this gives ".app.download-". newDownload and removeStaleDownloads both depend on
// it; if the two used different prefixes, leftovers would no longer be found.
std::string downloadPrefix(const fs::path& executable) {
    // Appended piece by piece: GCC 12 warns falsely on "." + std::string.
    std::string prefix(1, '.');
    prefix += executable.filename().string();
    prefix += ".download-";
    return prefix;
}

// Takes the folder and name from executable as given, whereas installRelease resolves links first.
// Pass the resolved path to search the folder where downloads are made.
int removeStaleDownloads(const fs::path& executable) {
    return PartFile::removeStale(executable.parent_path(), downloadPrefix(executable), "");
}

void installRelease(const Release& release, const std::string& publicKeyBase64, const fs::path& executable,
                    const CancelFlag* cancel, const Progress& progress) {
    // Runs before a file is created or a request sent, because this length then bounds the
    // download. Exactly 268,435,456 bytes still passes.
    if (release.length > maxDownloadBytes)
        throw Error(Problem::tooLarge, "announced " + std::to_string(release.length) + " bytes");
    if (!http::urlAllowed(release.url)) throw Error(Problem::addressRefused, "download address refused");
    // A link to the program is replaced at its target, never turned into a file.
    std::error_code error;
    const fs::path target = fs::canonical(executable, error);
    if (error) throw Error(Problem::installFailed, "program file not found: " + error.message());
    PartFile file = newDownload(target);
    fetch(release, file, cancel, progress);
    check(release, publicKeyBase64, file);
    // The last look at the flag: a cancel that arrives during the signature check is honoured
    // here, but one that comes later does not stop the swap.
    if (cancel && cancel->isCancelled()) throw Error(Problem::cancelled, "cancelled before install");
    putInPlace(file, target);
}

}  // namespace qf::update

#include "engine/ai/ModelDownloader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <mutex>
#include <system_error>

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PartFile.h"
#include "core/Sha256.h"
#include "core/UniqueFd.h"
#include "core/WriteFailure.h"
#include "engine/ai/ModelStore.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpFailureText.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPartSuffix = ".part";

// A write past the process's file size limit (ulimit -f) would otherwise kill
// the process without a word; ignored, the write fails with EFBIG and says so.
void ignoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// Rounded up; the sum stays clear of the top of the range (bytes + 1 MB - 1
// would wrap to "0 MB" for the largest sizes).
QString megabytes(std::uint64_t bytes) { return formatInteger((long long)((bytes >> 20) + ((bytes & 0xFFFFF) != 0))); }

// The catalogue may state any size: sums stop at the largest value rather
// than wrapping, so a list too large for any disk never looks small.
std::uint64_t addBytes(std::uint64_t sum, std::int64_t size) {
    const std::uint64_t more = std::uint64_t(std::max<std::int64_t>(size, 0));
    return more > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                    : sum + more;
}

// Held while one file is fetched: a second install of the same file fails
// at once rather than writing beside the first.
void lockFor(const ModelFile& file, UniqueFd& fd) {
    const fs::path path = ModelStore::folder() / ".state" / (file.name.toStdString() + ".lock");
    folders::makeFolder(path.parent_path());
    fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw ModelError::download(writeFailureText(errno));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw ModelError::download(fill(qfTr("tệp %@ đang được tải ở nơi khác, hãy đợi lần tải đó xong"), {file.name}));
}

// Parts left by a download whose process is gone, in every folder the list writes to.
void removeStaleParts(const std::vector<ModelFile>& files) {
    std::vector<fs::path> folders;
    for (const ModelFile& f : files) {
        const fs::path dir = ModelStore::pathOf(f).parent_path();
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
    }
    for (const fs::path& dir : folders) PartFile::removeStale(dir, "", kPartSuffix);
}

}  // namespace

ModelDownloader::ModelDownloader(Progress progress, SpaceProbe probe)
    : progress_(std::move(progress)), probe_(probe ? std::move(probe) : SpaceProbe(&ModelDownloader::freeSpace)) {}

std::optional<std::uint64_t> ModelDownloader::freeSpace(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
}

void ModelDownloader::setMinimumRate(std::uint64_t bytesPerSecond, std::chrono::milliseconds grace) {
    minBytesPerSecond_ = bytesPerSecond;
    minRateGrace_ = grace;
}

void ModelDownloader::install(const std::vector<ModelFile>& files) {
    ignoreFileSizeSignal();
    std::uint64_t total = 0;
    for (const ModelFile& f : files) {
        // Never installed unchecked: a file without its digest stops the list
        // before anything is fetched.
        if (f.sha256.isEmpty()) throw ModelError::noDigest(f.name);
        total = addBytes(total, f.size);
    }
    const fs::path folder = ModelStore::folder();
    removeStaleParts(files);

    std::uint64_t needed = 0;
    for (const ModelFile& f : files)
        if (!ModelStore::isInstalled(f)) needed = addBytes(needed, f.size);
    if (needed > 0) {
        if (const auto free = probe_(folder); free && *free < needed)
            throw ModelError::download(fill(qfTr("không đủ chỗ trống trên ổ đĩa (cần %@ MB, còn %@ MB)"),
                                            {megabytes(needed), megabytes(*free)}));
    }

    std::uint64_t doneBefore = 0;
    for (const ModelFile& f : files) {
        if (cancel_.isCancelled()) throw ModelDownloadCancelled();
        if (!ModelStore::isVerified(f)) {
            UniqueFd lock;
            lockFor(f, lock);
            // Another install may have finished it while this one waited.
            if (!ModelStore::isVerified(f)) fetch(f, doneBefore, total);
        }
        doneBefore = addBytes(doneBefore, f.size);
    }
    if (progress_) progress_(1.0);
}

void ModelDownloader::fetch(const ModelFile& file, std::uint64_t doneBefore, std::uint64_t total) {
    const fs::path destination = ModelStore::pathOf(file);
    if (!folders::makeFolder(destination.parent_path())) throw ModelError::download(writeFailureText(errno));

    try {
        PartFile part(destination.parent_path(), "", kPartSuffix);
        Sha256Stream digest;
        http::Request request;
        request.url = file.url.toStdString();
        request.maxRedirects = 10;  // hubs hand downloads on to storage hosts
        request.maxBodyBytes = std::uint64_t(file.size);  // a longer body stops at once
        request.sinkOnlySuccess = true;
        request.minAverageBytesPerSecond = minBytesPerSecond_;
        request.minRateGrace = minRateGrace_;
        request.cancel = &cancel_;
        const double whole = double(std::max<std::uint64_t>(total, 1));
        if (progress_)
            request.progress = [&](std::uint64_t received, std::optional<std::uint64_t>) {
                const double w = double(std::min<std::uint64_t>(received, std::uint64_t(std::max<std::int64_t>(file.size, 0))));
                progress_((double(doneBefore) + w) / whole);
            };
        bool writeFailed = false;
        int writeError = 0;
        http::Response response;
        try {
            response = http::send(request, [&](std::string_view chunk) {
                digest.update(chunk);
                writeFailed = !part.write(chunk);
                if (writeFailed) writeError = errno;
                return !writeFailed;
            });
        } catch (const http::Error& e) {
            if (e.failure == http::Failure::cancelled) throw ModelDownloadCancelled();
            if (e.failure == http::Failure::tooLarge)
                throw ModelError::download(fill(qfTr("máy chủ gửi tệp %@ lớn hơn kích thước đã định"), {file.name}));
            if (writeFailed) throw ModelError::download(writeFailureText(writeError));
            if (e.failure == http::Failure::tooSlow)
                throw ModelError::download(
                    fill(qfTr("máy chủ gửi tệp %@ quá chậm (trung bình dưới %@ KB mỗi giây), nên đã dừng tải; hãy thử lại sau"),
                         {file.name, formatInteger((long long)(minBytesPerSecond_ / 1024))}));
            throw ModelError::download(fill(qfTr("không tải được tệp %@: %@"), {file.name, http::failureText(e.failure)}));
        }
        if (response.status != 200)
            throw ModelError::download(fill(qfTr("máy chủ trả mã %@"), {QString::number(response.status)}));
        const std::string hex = digest.hex();
        if (std::int64_t(part.written()) != file.size || QString::fromStdString(hex) != file.sha256)
            throw ModelError{ModelError::Kind::corrupt, file.name};
        if (cancel_.isCancelled()) throw ModelDownloadCancelled();
        if (progress_) progress_((double(doneBefore) + double(file.size)) / whole);
        part.putInPlace(destination);
        ModelStore::stamp(file, hex);
    } catch (const PartFileError&) {
        throw ModelError::download(writeFailureText(errno));
    }
}

}  // namespace qf

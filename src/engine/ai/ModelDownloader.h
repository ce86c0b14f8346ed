#pragma once
// Downloads a list of model files one after another into the models folder,
// each verified against its pinned SHA-256 before it is put in place.
//
// For each file: a file already installed whose content is proved (see
// ModelStore) is skipped, so a retried install resumes file by file. Else
// the file is taken under a lock (a second install of the same file, in this
// process or another, fails with a clear message instead of racing), fetched
// over the program's HTTP client into a part file beside its destination
// (hashed as it is written, stopped as soon as it passes its pinned size,
// and never written from an error response), and renamed over the
// destination only when size and digest match. Every failure and a cancel
// delete the part; an installed file is never lost. Before any byte the free
// space for the missing files is checked. A file without a pinned digest is
// never installed.
//
// One install at a time per downloader; blocks: run it off the main thread.
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/CancelFlag.h"
#include "engine/ai/LocalModel.h"

namespace qf {

// The install ended because it was cancelled (not a failure to report).
struct ModelDownloadCancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

class ModelDownloader {
public:
    // The overall fraction done, 0 to 1; called from the installing thread.
    using Progress = std::function<void(double fraction)>;
    // Free bytes for new files in a folder; nullopt when unknown (no check).
    using SpaceProbe = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

    explicit ModelDownloader(Progress progress, SpaceProbe probe = {});

    // Downloads and installs the files in order. Throws ModelError or
    // ModelDownloadCancelled; the files before the failing one stay installed.
    void install(const std::vector<ModelFile>& files);

    // The slowest average a download may keep once `grace` has passed (a hub
    // trickling a byte now and then would otherwise keep it going for ever).
    static constexpr std::uint64_t kMinBytesPerSecond = 4 * 1024;
    static constexpr std::chrono::milliseconds kMinRateGrace{120'000};
    // Another floor (tests); 0 bytes a second: none.
    void setMinimumRate(std::uint64_t bytesPerSecond, std::chrono::milliseconds grace);

    // Ends the install in flight (any thread).
    void cancel() { cancel_.cancel(); }

    // The free space statvfs reports for the folder.
    static std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder);

private:
    void fetch(const ModelFile& file, std::uint64_t doneBefore, std::uint64_t total);

    Progress progress_;
    SpaceProbe probe_;
    CancelFlag cancel_;
    std::uint64_t minBytesPerSecond_ = kMinBytesPerSecond;
    std::chrono::milliseconds minRateGrace_ = kMinRateGrace;
};

}  // namespace qf

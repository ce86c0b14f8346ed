#pragma once
// The shared photo analysis: one opened photo measured once, at a small size,
// for every automatic feature: tonal statistics, faces, dominant colours,
// sharpness, tilt, people coverage, a suggested tone correction, the white
// balance that would neutralise the cast and, on request, a JPEG for a
// language model. Each user makes its own analyzer; it remembers the result
// for the last photo it measured.
//
// Threads: analysis() may be called from any thread; the one-entry cache has
// a lock (held only around its read and its write), so an analyzer shared by
// several queues stays consistent. The cache is keyed by the file's path,
// size and modification time, so a changed file is measured again.
#include <QDateTime>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/analysis/AnalysisTypes.h"
#include "imaging/Context.h"

namespace qf {

class ImageSource;
class Pipeline;

struct PhotoAnalysis {
    ImageStats stats;
    AutoTone autoTone;  // the suggested correction ("auto")
    // Non-RAW: temperature and tint sliders that neutralise the cast (−100..100).
    // RAW: kelvin and decoder tint (solved, else as shot; as shot with a camera look).
    double neutralTemperature = 0;
    double neutralTint = 0;
    std::optional<std::vector<std::uint8_t>> jpeg;
    std::optional<double> lookWarmth;  // RAW with a camera look: 2.5 × slider correction, in mireds
    std::optional<double> lookTint;

    // Signed warmth that would neutralise the photo (positive warms): mireds
    // for RAW photos, temperature-slider units otherwise.
    double neutralWarmth(bool isRAW, double asShotTemperature) const;
    // The tint shift that would neutralise it.
    double neutralTintShift(bool isRAW, double asShotTint) const;
};

class PhotoAnalyzer {
public:
    PhotoAnalyzer(imaging::Context context, std::shared_ptr<Pipeline> pipeline);

    // The analysis of the photo, remembered or measured afresh; nothing when
    // the photo cannot be rendered or read back (the cache then stays).
    std::optional<PhotoAnalysis> analysis(ImageSource& src, bool withJPEG);

    // Only the tonal statistics and the faces (with their patches) of the
    // analysis, the same numbers it gives them, for callers that need no
    // more (a shot's fingerprint): colours, sharpness, level, people
    // coverage, the suggested correction and the white balance stay unset,
    // which saves most of the work. A remembered analysis of the photo is
    // reused; a fresh measure is not remembered. Nothing when the photo
    // cannot be rendered or read back.
    std::optional<ImageStats> statistics(ImageSource& src);

    // How many times a photo was actually measured (tests: a cache hit measures nothing).
    int measures() const;

private:
    struct Key {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const Key&) const = default;
    };
    struct Basics;
    static Key keyOf(const std::filesystem::path& path);
    // `alongside`, when given, runs on the neutral render while it is measured.
    std::optional<Basics> basics(ImageSource& src,
                                 const std::function<void(const imaging::Image&)>& alongside = {}) const;
    std::optional<std::vector<std::uint8_t>> jpegForAI(ImageSource& src);

    imaging::Context context_;
    std::shared_ptr<Pipeline> pipeline_;
    mutable std::mutex lock_;
    std::optional<std::pair<Key, PhotoAnalysis>> cache_;
    int measures_ = 0;
};

}  // namespace qf

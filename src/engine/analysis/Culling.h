#pragma once
// Automatic culling: each photo is measured (capture time, exposure, frame
// and face sharpness, faces with closed eyes, face capture quality and a
// scene print), then all measures are judged together: split into bursts of
// near-identical frames, flagged, scored, and the best frame of each burst
// marked. Stateless; every function may run on any thread, several at once.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "imaging/Bitmap.h"
#include "platform/vision/ScenePrint.h"
#include "platform/vision/VisionGeometry.h"

namespace qf {

struct CullMeasure {
    std::filesystem::path url;
    std::optional<QDateTime> date;
    std::int64_t faces = 0;        // faces found, any size
    std::int64_t judgedFaces = 0;  // the widest ≥ 60 preview px, at most 6
    std::int64_t closedEyes = 0;
    std::optional<double> faceSharpness;
    double sharpness = 0;  // Laplacian variance of the centre, 8-bit grey levels
    std::optional<double> faceQuality;
    double p50 = 0;
    double clipHigh = 0;
    double clipLow = 0;
    std::optional<vision::ScenePrint> print;
};

struct CullInfo {
    enum class Flag { eyesClosed, blurry, tooDark, tooBright };
    std::vector<Flag> flags;
    double score = 0;
    std::int64_t group = 0;
    std::int64_t groupSize = 1;
    bool best = false;
    friend bool operator==(const CullInfo&, const CullInfo&) = default;

    static const char* rawValue(Flag flag);
    static std::optional<Flag> flagFromRaw(std::string_view raw);
    // The flag's label in the interface language.
    static QString label(Flag flag);

    // {"flags", "score", "group", "groupSize", "best"} in that order. Throws
    // json::NonFiniteNumber for a score that is not finite.
    json::OrderedJson toJson() const;
    // All five keys required, of their types, flags among the four raw
    // values; nothing otherwise.
    static std::optional<CullInfo> fromJson(const json::Json& j);
};

namespace Culling {

// The upright preview of at most 1600 px every measure is taken on.
std::optional<imaging::Bitmap> preview(const std::filesystem::path& url);

// The measure of a photo; nothing when no preview can be made.
std::optional<CullMeasure> measure(const std::filesystem::path& url);

// The measure of an already made preview (url and date as given).
CullMeasure measurePreview(const imaging::Bitmap& preview, const std::filesystem::path& url,
                           std::optional<QDateTime> date);

// The opening of an eye outline in preview pixels: height over width;
// nothing for fewer than 4 points or no width.
std::optional<double> openness(const std::vector<vision::PixelPoint>& region);

// A face counts as having its eyes closed when both eyes were measured and
// the wider opening is under 0.15.
bool eyesClosed(std::optional<double> left, std::optional<double> right);

// Bursts as index lists, in capture order (undated first, then by file name).
std::vector<std::vector<std::size_t>> bursts(const std::vector<CullMeasure>& measures, double gap, float likeness);

// One verdict per distinct URL (the last measure of a URL wins).
std::map<std::filesystem::path, CullInfo> judge(const std::vector<CullMeasure>& measures);

}  // namespace Culling

}  // namespace qf

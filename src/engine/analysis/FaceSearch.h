#pragma once
// Finding a person across photos: every usable face of a photo gets a face
// print (platform/vision/FacePrint.h); photos are ranked by the smallest
// distance between the query print and their faces' prints, widened by the
// closest sure matches (query expansion). Stateless; any thread.
#include <QHash>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "imaging/Bitmap.h"
#include "platform/vision/VisionGeometry.h"

namespace qf {

struct FaceEntry {
    vision::NormRect box;      // as the detector reports it: normalised, origin bottom left
    std::vector<float> print;  // empty when the print came back shorter than one value
    friend bool operator==(const FaceEntry&, const FaceEntry&) = default;

    // {"box": [[x, y], [w, h]], "print": base64 of little-endian float32}.
    json::OrderedJson toJson() const;
    // Both keys required; a print of fewer than 4 bytes is empty, trailing
    // bytes beyond a multiple of 4 are dropped.
    static std::optional<FaceEntry> fromJson(const json::Json& j);
};

// Photo path → its faces in detection order (empty: indexed, no usable face).
using FacePrints = QHash<QString, std::vector<FaceEntry>>;
// Photo path → distance, smaller more alike.
using FaceDistances = QHash<QString, float>;

namespace FaceSearch {

// The upright preview of at most 2400 px faces are found on.
std::optional<imaging::Bitmap> preview(const std::filesystem::path& url);

// The faces of an image at least 64 px wide, with finite boxes, each with its
// print of a crop around the face.
std::vector<FaceEntry> faces(const imaging::Bitmap& image);

// The face-print distance; +∞ when either is empty or the lengths differ.
float distance(const std::vector<float>& a, const std::vector<float>& b);

FaceDistances rank(const std::vector<float>& query, const FacePrints& prints);

// True when every print of the photo's list was made by the current
// descriptor (an empty list counts as current).
bool isCurrent(const std::vector<FaceEntry>& faces);

}  // namespace FaceSearch

namespace FacePrintStore {

std::filesystem::path file();
// The stored prints; unreadable records are left out.
FacePrints load();
// Lays the prints over the stored ones and writes the file. Nothing is
// written when a box holds a non-finite number; failures are ignored.
void save(const FacePrints& prints);

}  // namespace FacePrintStore

}  // namespace qf

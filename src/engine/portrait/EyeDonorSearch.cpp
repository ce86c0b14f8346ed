// Closed-eye test, eye-replacement targets and the donor search.
#include <QCollator>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/detect/FaceParts.h"
#include "engine/detect/FaceSelection.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/portrait/EyeDonor.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Thumbnail.h"

namespace qf::EyeDonor {

namespace fs = std::filesystem;
using vision::FaceShape;
using vision::NormPoint;
using vision::NormRect;

namespace {

// Closed faces are found by measuring the landmarks, and that one test feeds both the choice of
// faces to repair and the search for a donor file. The search sorts the folder's photos by name,
// walks outwards from the photo and decodes and analyses one candidate at a time. A candidate is
// scored by its least open eye among the faces paired with the closed ones. The walk ends early
// once a clearly open frame turns up; otherwise the best acceptable one is returned.
constexpr int kReach = 8;
constexpr int kCandidateEdge = 1600;
constexpr double kAspectTolerance = 0.05;
// Set above closedThreshold, so a frame whose eyes only just pass as open is not offered as a
// donor.
constexpr double kAccept = 0.22;
// A later, more distant frame must win by more than this margin, so near ties stay with the closer
// file.
constexpr double kBetter = 0.02;
constexpr double kEnough = 0.28;

// The two branches meet at a width of 0.03, where 0.8 × 0.03 = 0.024; smaller faces keep that
// minimum reach.
double pairingDistance(const NormRect& box) { return box.width > 0.03 ? 0.8 * box.width : 0.024; }

double centreDistance(const NormRect& a, const NormRect& b) {
    return std::hypot(a.midX() - b.midX(), a.midY() - b.midY());
}

bool designates(const NPoint& point, const NormRect& box) {
    return FaceSelection::isUnderPoint(box, QList<NPoint>{point});
}

// The candidate frame upright, at most 1600 px on the long side; nothing
// when it cannot be read.
std::optional<imaging::Bitmap> candidateBitmap(const fs::path& path) {
    if (!openable(path)) return std::nullopt;
    try {
        imaging::Bitmap bm;
        // A RAW candidate is judged on its thumbnail rather than a full decode.
        if (imaging::isRawFile(path)) {
            bm = imaging::readThumbnail(path, {kCandidateEdge, true, true});
        } else {
            imaging::DecodeOptions options;
            options.minLongEdge = kCandidateEdge;
            bm = imaging::decodeImageFile(path, options).bitmap;
        }
        if (bm.empty()) return std::nullopt;
        static const imaging::Context context;
        return maskbits::analysisBitmap(imaging::Image::fromBitmap(std::move(bm)), context, kCandidateEdge);
    } catch (const std::exception&) {
        // An unreadable candidate simply drops out; the search goes on with the next file.
        return std::nullopt;
    }
}

// The comparison form is purely lexical: symbolic links are not resolved, and the path is used as
// given when it cannot be made absolute.
fs::path normalised(const fs::path& p) {
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal();
}

}  // namespace

bool openable(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && !ec;
}

double openness(const std::vector<NormPoint>& eye, double aspect) {
    if (eye.empty()) return 0;
    double x0 = eye[0].x, x1 = x0, y0 = eye[0].y, y1 = y0;
    for (const NormPoint& p : eye) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!(x0 < x1)) return 0;
    // Dividing by the aspect turns normalised units into a pixel ratio. An eye 0.04 wide and 0.015
    // high in a 1.5 picture gives 0.015 / 0.04 / 1.5 = 0.25.
    const double v = (y1 - y0) / (x1 - x0) / aspect;
    return std::isfinite(v) ? v : 0;
}

// One shut eye is enough: 0.15 and 0.30 count as closed. An eye without measurable landmarks
// scores 0 and so counts as closed too.
std::vector<FaceShape> closed(const std::vector<FaceShape>& faces, double aspect) {
    std::vector<FaceShape> out;
    for (const FaceShape& f : faces)
        if (std::min(openness(f.leftEye, aspect), openness(f.rightEye, aspect)) < closedThreshold) out.push_back(f);
    return out;
}

std::vector<Target> targets(const Portrait& p, const std::vector<FaceShape>& faces, double aspect) {
    const std::vector<FaceShape> shut = closed(faces, aspect);
    std::vector<Target> out;
    for (const FaceShape& f : faces) {
        if (!p.only.isEmpty() && !FaceSelection::isUnderPoint(f.box, p.only)) continue;
        std::optional<EyeSwap> swap;
        // When several swaps point at the same face, the first in the list wins.
        for (const EyeSwap& s : p.eyeSwaps)
            if (designates(s.face, f.box)) {
                swap = s;
                break;
            }
        // Tested before a donor is chosen, so a skipped face refuses the photo-wide donor as well.
        if (swap && swap->skip) continue;
        std::optional<QString> from = swap && swap->from ? swap->from : p.openEyesFrom;
        if (!from) continue;
        // Closed faces are recognised by their box, which closed() copies unchanged.
        const bool isClosed =
            std::any_of(shut.begin(), shut.end(), [&](const FaceShape& c) { return c.box == f.box; });
        // An open face needs a donor named by its own swap. A closed face using the photo-wide
        // donor still carries its swap, whose nudges place() applies.
        if (isClosed || (swap && swap->from)) out.push_back({f, swap, *from});
    }
    return out;
}

std::optional<fs::path> findDonor(const fs::path& photo, const std::vector<FaceShape>& faces, double aspect) {
    const std::vector<FaceShape> shut = closed(faces, aspect);
    if (shut.empty()) return std::nullopt;

    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(photo.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (imaging::isPhotoExtension(imaging::lowerExtension(path))) entries.push_back(path);
    }
    QCollator names{uiLocale()};
    // Numeric order puts a frame numbered 9 before 10, so neighbours in the list are neighbours in
    // the numbering.
    names.setNumericMode(true);
    names.setCaseSensitivity(Qt::CaseInsensitive);
    names.setIgnorePunctuation(false);
    std::stable_sort(entries.begin(), entries.end(), [&](const fs::path& a, const fs::path& b) {
        return names.compare(QString::fromStdString(a.filename().string()),
                             QString::fromStdString(b.filename().string())) < 0;
    });
    const fs::path self = normalised(photo);
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const fs::path& e) { return normalised(e) == self; });
    // The photo must be found in its own folder listing, since the walk counts from its position.
    if (at == entries.end()) return std::nullopt;
    const int i = int(at - entries.begin());

    std::optional<std::pair<fs::path, double>> best;
    // Visits i−1, i+1, i−2, i+2 and so on, nearest first, which the early return and the margin
    // depend on.
    for (int d = 1; d <= kReach; ++d)
        for (int j : {i - d, i + d}) {
            if (j < 0 || j >= int(entries.size())) continue;
            const fs::path& candidate = entries[std::size_t(j)];
            // The same shot saved in another format shares the stem and has the same closed eyes.
            // It still uses up a position in the reach.
            if (candidate.stem() == photo.stem()) continue;
            const std::optional<imaging::Bitmap> bm = candidateBitmap(candidate);
            if (!bm) continue;
            const double a = double(bm->width) / std::max(bm->height, 1);
            // Rejects other framings before the face detection: against 1.5, a portrait frame of
            // 0.67 fails and 1.47 passes.
            if (!(std::abs(a - aspect) < kAspectTolerance)) continue;
            const std::vector<FaceShape> found = FaceParts::detect(*bm);
            double score = 1.0;
            bool rejected = found.empty();
            for (const FaceShape& c : shut) {
                if (rejected) break;
                const FaceShape* nearest = nullptr;
                double nearestD = 0;
                for (const FaceShape& f : found) {
                    const double dist = centreDistance(f.box, c.box);
                    if (!nearest || dist < nearestD) nearest = &f, nearestD = dist;
                }
                // One closed face without a near counterpart rejects the whole frame, as a donor
                // must serve them all.
                if (!(nearestD < pairingDistance(c.box))) {
                    rejected = true;
                    break;
                }
                score = std::min({score, openness(nearest->leftEye, a), openness(nearest->rightEye, a)});
            }
            // After a first score of 0.24, a 0.25 changes nothing, a 0.27 takes over, and a 0.29
            // takes over and is returned at once by the next line.
            if (!rejected && score >= kAccept && (!best || score > best->second + kBetter)) best = {candidate, score};
            if (best && best->second > kEnough) return best->first;
        }
    if (best) return best->first;
    return std::nullopt;
}

}  // namespace qf::EyeDonor

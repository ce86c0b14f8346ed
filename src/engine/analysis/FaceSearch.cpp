// TBB before any Qt header: Qt's `emit` keyword breaks TBB's headers.
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "engine/analysis/FaceSearch.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/AppFolders.h"
#include "engine/analysis/RecordFile.h"
#include "engine/analysis/UprightPreview.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FacePrint.h"
#include "platform/vision/VisionImage.h"

namespace qf {

// ---- FaceEntry ------------------------------------------------------------------

json::OrderedJson FaceEntry::toJson() const {
    // Stores the box as position and size pairs, and the print as base64 of 32-bit floats. Bytes
    // are written lowest first by shifting, so the text does not depend on the machine's byte
    // order: 1.0 becomes 00 00 80 3F.
    json::OrderedJson j = json::OrderedJson::object();
    j["box"] = json::OrderedJson::array({json::OrderedJson::array({box.x, box.y}),
                                         json::OrderedJson::array({box.width, box.height})});
    QByteArray bytes;
    bytes.reserve(qsizetype(print.size() * 4));
    for (float v : print) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b) bytes.append(char((bits >> (8 * b)) & 0xff));
    }
    j["print"] = bytes.toBase64().toStdString();
    return j;
}

// The reverse of toJson. A missing field, a wrong shape or a non-number rejects the entry as a
// whole, so no half-filled face gets through.
std::optional<FaceEntry> FaceEntry::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    const json::Json* box = json::child(j, "box");
    const auto print = json::find<std::string>(j, "print");
    if (!box || !print || !box->is_array() || box->size() != 2) return std::nullopt;
    double v[4];
    for (int i = 0; i < 2; ++i) {
        const json::Json& pair = (*box)[std::size_t(i)];
        if (!pair.is_array() || pair.size() != 2) return std::nullopt;
        for (int k = 0; k < 2; ++k) {
            const auto n = json::as<double>(pair[std::size_t(k)]);
            if (!n) return std::nullopt;
            // Flattens the two pairs into x, y, width, height, the order in which the box is
            // filled below.
            v[2 * i + k] = *n;
        }
    }
    // Strict decoding: a damaged string is refused instead of having its bad characters skipped,
    // which would shift all the floats after them.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*print), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray& bytes = *decoded;
    FaceEntry e;
    e.box = {v[0], v[1], v[2], v[3]};
    // Takes only whole groups of four bytes, so 10 bytes give two floats and the last two bytes
    // are ignored.
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint32_t bits = 0;
        // The cast to an unsigned byte comes first because char may be signed, and a negative one
        // would set all the higher bits.
        for (int b = 0; b < 4; ++b) bits |= std::uint32_t(std::uint8_t(bytes[at + b])) << (8 * b);
        float f;
        std::memcpy(&f, &bits, 4);
        e.print.push_back(f);
    }
    return e;
}

// ---- Search -------------------------------------------------------------------------

namespace FaceSearch {

std::optional<imaging::Bitmap> preview(const std::filesystem::path& url) { return uprightPreview(url, 2400); }

// Filters the detected faces first and computes prints only for those kept. An empty result can
// therefore mean no picture, no suitable face or no print.
std::vector<FaceEntry> faces(const imaging::Bitmap& image) {
    std::vector<FaceEntry> out;
    const vision::Rgba8View view(image);
    if (view.empty()) return out;
    const int W = view.width(), H = view.height();
    std::vector<vision::FaceRect> kept;
    for (const vision::FaceRect& rect : vision::detectFaceRectangles(image)) {
        // What the detector itself would report as a face.
        if (!(rect.confidence > vision::faceDecisionConfidence)) continue;
        const vision::NormRect& b = rect.box;
        // A face whose box is not finite could never be stored.
        if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height))
            continue;
        // The box is in fractions, so this is a width in pixels of the given picture: at 2400
        // pixels wide, a face needs about 2.7% of the width.
        if (b.width * W < 64) continue;
        // Grows the box by 15% on each side and clips it to the picture, only to check that some
        // area remains; the face itself is kept with its original box. The vertical lines use 1 -
        // maxY because the box counts upward from the bottom while pixel rows count downward.
        const double x0 = std::max(0.0, (b.minX() - 0.15 * b.width) * W);
        const double y0 = std::max(0.0, ((1 - b.maxY()) - 0.15 * b.height) * H);
        const double x1 = std::min(double(W), (b.minX() - 0.15 * b.width + 1.3 * b.width) * W);
        const double y1 = std::min(double(H), ((1 - b.maxY()) - 0.15 * b.height + 1.3 * b.height) * H);
        if (!(x1 > x0) || !(y1 > y0)) continue;
        kept.push_back(rect);
    }
    // Most photos have no face: only one that has pays for the grey picture.
    if (kept.empty()) return out;
    const vision::GreyPixels grey = vision::greyOf(view);
    // The faces side by side: one print network leaves most cores idle. Each
    // is isolated, so a face waiting for a free network never picks up
    // another face's task meanwhile (it would wait on itself).
    std::vector<std::vector<float>> prints(kept.size());
    // Each task writes only its own slot of prints, so no lock is needed and the order of
    // detection is preserved.
    tbb::parallel_for(std::size_t(0), kept.size(), [&](std::size_t i) {
        tbb::this_task_arena::isolate([&] {
            const std::vector<vision::FaceShape> shapes = vision::faceLandmarks(grey, {kept[i]});
            vision::FaceShape shape;
            // Without landmarks the print is still attempted, from a shape that has only the box
            // set.
            if (shapes.empty())
                shape.box = kept[i].box;
            else
                shape = shapes.front();
            prints[i] = vision::faceprint::compute(view, grey, shape);
        });
    });
    // Runs after all tasks have finished and leaves out faces whose print came back empty.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!prints[i].empty()) out.push_back(FaceEntry{kept[i].box, std::move(prints[i])});
    return out;
}

float distance(const std::vector<float>& a, const std::vector<float>& b) { return vision::faceprint::distance(a, b); }

// An empty list counts as current, so a photo without faces does not look outdated.
bool isCurrent(const std::vector<FaceEntry>& faces) {
    return std::all_of(faces.begin(), faces.end(),
                       [](const FaceEntry& f) { return vision::faceprint::isCurrent(f.print); });
}

// Ranks in two steps. Each photo first gets the distance of its closest face to the query; then
// the surest matches act as further queries, which finds the same person in another pose. A photo
// at 0.5 from the query but 0.2 from a sure match ends at 0.2.
FaceDistances rank(const std::vector<float>& query, const FacePrints& prints) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Best {
        QString path;
        float distance;
        // Points into prints, which must stay unchanged while the ranking runs.
        const std::vector<float>* print;
    };
    std::vector<Best> best;
    for (auto it = prints.begin(); it != prints.end(); ++it) {
        if (it->empty()) continue;
        float d = inf;
        const std::vector<float>* kept = nullptr;
        for (const FaceEntry& f : *it) {
            const float fd = distance(query, f.print);
            // Remembers which face was closest, so that in a group photo only that face's print is
            // used as a query later on.
            if (fd < d) d = fd, kept = &f.print;
        }
        // No face gave a finite distance, so the photo gets no entry in this step, though the
        // second step can still add one.
        if (d == inf) continue;
        best.push_back({it.key(), d, kept});
    }
    FaceDistances result;
    for (const Best& b : best) result.insert(b.path, b.distance);
    std::vector<Best> sure;
    for (const Best& b : best)
        if (b.distance <= 0.3f) sure.push_back(b);
    std::stable_sort(sure.begin(), sure.end(), [](const Best& a, const Best& b) { return a.distance < b.distance; });
    // Limits the second step to twelve comparisons for each stored face, and keeps the closest
    // because the list is already sorted.
    if (sure.size() > 12) sure.resize(12);
    if (sure.empty()) return result;
    for (auto it = prints.begin(); it != prints.end(); ++it) {
        if (it->empty()) continue;
        // The list was fixed before this loop, so a photo pulled closer here does not become a
        // query itself and matches do not spread from photo to photo.
        for (const Best& s : sure) {
            // Without this the sure face would be compared with itself.
            if (s.path == it.key()) continue;
            for (const FaceEntry& f : *it) {
                const float d = distance(*s.print, f.print);
                const auto found = result.find(it.key());
                const float now = found == result.end() ? inf : *found;
                // min means a sure match can only bring a photo closer; a better direct distance
                // stays.
                result.insert(it.key(), std::min(now, d));
            }
        }
    }
    return result;
}

}  // namespace FaceSearch

// ---- The store ---------------------------------------------------------------------

namespace FacePrintStore {

std::filesystem::path file() { return folders::appData() / "FacePrints.json"; }

// One unreadable face drops its whole photo, so a photo never loads with part of its faces, while
// the other photos are unaffected. An empty array is kept as a photo with no faces, which differs
// from a photo that has no record.
FacePrints load() {
    FacePrints out;
    for (const auto& [path, record] : RecordFile::read(file())) {
        if (!record.is_array()) continue;
        std::vector<FaceEntry> faces;
        bool ok = true;
        for (const auto& face : record) {
            auto e = FaceEntry::fromJson(json::Json(face));
            if (!e) {
                ok = false;
                break;
            }
            faces.push_back(std::move(*e));
        }
        if (ok) out.insert(QString::fromStdString(path), std::move(faces));
    }
    return out;
}

// Builds the records in a std::map, so they are ordered by path whatever order prints has. Photos
// without faces are written as empty arrays, which load reads back as such.
void save(const FacePrints& prints) {
    std::map<std::string, json::OrderedJson> records;
    for (auto it = prints.begin(); it != prints.end(); ++it) {
        json::OrderedJson list = json::OrderedJson::array();
        for (const FaceEntry& f : *it) list.push_back(f.toJson());
        records[it.key().toStdString()] = std::move(list);
    }
    RecordFile::save(file(), records);
}

}  // namespace FacePrintStore

}  // namespace qf

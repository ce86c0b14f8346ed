/*
 * Measures photos one by one and then judges them together. measure() makes a preview and reads
 * the date, and measurePreview() reduces the pixels to a CullMeasure without any verdict. judge()
 * needs the full set of measures, because bursts() splits it into groups and sharpness is scored
 * relative to the best of each group. The resulting CullInfo values convert to and from JSON for
 * storage.
 */
#include "engine/analysis/Culling.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "engine/analysis/UprightPreview.h"
#include "engine/source/PhotoInfo.h"
#include "imaging/metadata/MetadataReader.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FaceQuality.h"
#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"

namespace qf {

// ---- CullInfo -------------------------------------------------------------------

namespace {
// Indexed by the enum's value, so the order must match CullInfo::Flag. These strings are also what
// the JSON holds: changing one makes records that contain it unreadable.
constexpr std::array<const char*, 4> flagRaw{"eyesClosed", "blurry", "tooDark", "tooBright"};
}

const char* CullInfo::rawValue(Flag flag) { return flagRaw[std::size_t(flag)]; }

std::optional<CullInfo::Flag> CullInfo::flagFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < flagRaw.size(); ++i)
        if (raw == flagRaw[i]) return Flag(i);
    return std::nullopt;
}

QString CullInfo::label(Flag flag) {
    switch (flag) {
        case Flag::eyesClosed: return qfTr("nhắm mắt");
        case Flag::blurry: return qfTr("mờ nét");
        case Flag::tooDark: return qfTr("quá tối");
        case Flag::tooBright: return qfTr("cháy sáng");
    }
    return {};
}

json::OrderedJson CullInfo::toJson() const {
    // Checked first, so that a score JSON cannot represent never reaches a record.
    if (!std::isfinite(score)) throw json::NonFiniteNumber();
    json::OrderedJson j = json::OrderedJson::object();
    json::OrderedJson list = json::OrderedJson::array();
    for (Flag f : flags) list.push_back(rawValue(f));
    j["flags"] = std::move(list);
    j["score"] = score;
    j["group"] = group;
    j["groupSize"] = groupSize;
    j["best"] = best;
    return j;
}

std::optional<CullInfo> CullInfo::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    const json::Json* flags = json::child(j, "flags");
    const auto score = json::find<double>(j, "score");
    const auto group = json::find<std::int64_t>(j, "group");
    const auto size = json::find<std::int64_t>(j, "groupSize");
    const auto best = json::find<bool>(j, "best");
    if (!flags || !flags->is_array() || !score || !group || !size || !best) return std::nullopt;
    CullInfo info;
    for (const json::Json& f : *flags) {
        if (!f.is_string()) return std::nullopt;
        const auto flag = flagFromRaw(f.get<std::string>());
        // An unknown flag rejects the whole record instead of being dropped, so a verdict is never
        // loaded with part of its flags.
        if (!flag) return std::nullopt;
        info.flags.push_back(*flag);
    }
    info.score = *score, info.group = *group, info.groupSize = *size, info.best = *best;
    return info;
}

// ---- Measures --------------------------------------------------------------------

namespace Culling {

namespace {

// Rec. 709 luma of the 8-bit sRGB codes.
cv::Mat greyOf709(const imaging::Bitmap& rgba) {
    const vision::Rgba8View view(rgba);
    cv::Mat grey(view.height(), view.width(), CV_8UC1);
    for (int y = 0; y < view.height(); ++y) {
        const std::uint8_t* row = view.row(y);
        std::uint8_t* out = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < view.width(); ++x) {
            const double l = 0.2126 * row[4 * x] + 0.7152 * row[4 * x + 1] + 0.0722 * row[4 * x + 2];
            out[x] = std::uint8_t(std::clamp(std::lround(l), 0L, 255L));
        }
    }
    return grey;
}

// The rectangle (preview pixels, may reach outside) drawn to fill w × h; the
// part outside the preview stays 0.
cv::Mat drawn(const cv::Mat& grey, double x, double y, double rw, double rh, int w, int h) {
    cv::Mat out = cv::Mat::zeros(h, w, CV_8UC1);
    if (!(rw > 0) || !(rh > 0)) return out;
    const cv::Rect inside = cv::Rect(int(std::floor(x)), int(std::floor(y)), int(std::ceil(rw)), int(std::ceil(rh))) &
                            cv::Rect(0, 0, grey.cols, grey.rows);
    if (inside.area() <= 0) return out;
    // A rectangle wholly inside is resized with area averaging, on bounds rounded out to whole
    // pixels. One that reaches over an edge takes the warp below, which keeps its fractional
    // position and fills the missing part with 0.
    if (x >= 0 && y >= 0 && x + rw <= grey.cols && y + rh <= grey.rows && inside.width == int(std::ceil(rw)) &&
        inside.height == int(std::ceil(rh))) {
        cv::resize(grey(inside), out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
        return out;
    }
    const double sx = w / rw, sy = h / rh;
    // Maps the rectangle's corner to (0, 0) and its far corner to (w, h). With x = -10, rw = 64
    // and w = 128 the scale is 2, so preview column 0 lands at column 20 and the columns left of
    // it are mostly fill.
    const cv::Mat t = (cv::Mat_<double>(2, 3) << sx, 0, -x * sx, 0, sy, -y * sy);
    cv::warpAffine(grey, out, t, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return out;
}

// Population variance of the 4-neighbour Laplacian over the interior.
double laplacianVariance(const cv::Mat& g) {
    // Without an interior pixel n would stay 0 and the division below would fail.
    if (g.rows < 3 || g.cols < 3) return 0;
    double sum = 0, sum2 = 0;
    std::int64_t n = 0;
    for (int y = 1; y < g.rows - 1; ++y) {
        const std::uint8_t* up = g.ptr<std::uint8_t>(y - 1);
        const std::uint8_t* row = g.ptr<std::uint8_t>(y);
        const std::uint8_t* down = g.ptr<std::uint8_t>(y + 1);
        for (int x = 1; x < g.cols - 1; ++x) {
            const double L = 4.0 * row[x] - row[x - 1] - row[x + 1] - up[x] - down[x];
            sum += L, sum2 += L * L, ++n;
        }
    }
    const double mean = sum / double(n);
    // Mean of the squares less the square of the mean: responses of 4 and -4 in equal number give
    // 16, a flat area gives 0. Rounding can push the difference just under 0, hence the floor.
    return std::max(0.0, sum2 / double(n) - mean * mean);
}

std::vector<vision::PixelPoint> pixelsOf(const std::vector<vision::NormPoint>& points, int W, int H) {
    std::vector<vision::PixelPoint> out;
    for (const auto& p : points) out.push_back(vision::pixelPoint(p, W, H));
    return out;
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

std::optional<imaging::Bitmap> preview(const std::filesystem::path& url) { return uprightPreview(url, 1600); }

// Takes the bounding box of the outline, so the order of the points does not matter. An eye 30 px
// wide and 4 px high gives 0.133, which eyesClosed() counts as shut when the other eye is no wider
// open.
std::optional<double> openness(const std::vector<vision::PixelPoint>& region) {
    if (region.size() < 4) return std::nullopt;
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& p : region) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (!(maxX > minX)) return std::nullopt;
    return (maxY - minY) / (maxX - minX);
}

bool eyesClosed(std::optional<double> left, std::optional<double> right) {
    // The larger opening decides, so a wink is not a closed pair; an eye that could not be
    // measured makes the answer false.
    return left && right && std::max(*left, *right) < 0.15;
}

CullMeasure measurePreview(const imaging::Bitmap& previewBitmap, const std::filesystem::path& url,
                           std::optional<QDateTime> date) {
    CullMeasure m;
    m.url = url;
    m.date = std::move(date);
    const int W = previewBitmap.width, H = previewBitmap.height;
    // Exposure and sharpness are read from this one grey copy; the scene print and the face
    // detectors get the colour preview.
    const cv::Mat grey = greyOf709(previewBitmap);

    // Exposure on a 320-pixel-wide copy.
    {
        // Whole-number division: 1600 × 1067 gives 213 rows. The floor of 1 keeps a very wide
        // panorama from asking for an empty image.
        const int h = std::max(1, H * 320 / std::max(W, 1));
        cv::Mat small;
        cv::resize(grey, small, cv::Size(320, h), 0, 0, cv::INTER_AREA);
        std::array<std::int64_t, 256> hist{};
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) ++hist[small.at<std::uint8_t>(y, x)];
        const double N = double(small.total());
        std::int64_t high = 0, low = 0, running = 0;
        // Codes 250 to 255 count as clipped highlights and 0 to 5 as clipped shadows, after the
        // averaging of the reduction, so isolated extreme pixels largely disappear.
        for (int k = 250; k < 256; ++k) high += hist[std::size_t(k)];
        for (int k = 0; k <= 5; ++k) low += hist[std::size_t(k)];
        m.clipHigh = double(high) / N;
        m.clipLow = double(low) / N;
        // The median is the first code at which the running count reaches half of the pixels,
        // brought to 0..1.
        for (int k = 0; k < 256; ++k) {
            running += hist[std::size_t(k)];
            if (double(running) >= N / 2) {
                m.p50 = k / 255.0;
                break;
            }
        }
    }
    // Frame sharpness on the centre, 480 pixels wide.
    {
        // The 0.6 cancels out, so the height follows the frame's shape: 1600 × 1067 gives 320. The
        // fixed width puts previews of different sizes on a like scale, since the variance depends
        // on the resolution. A strip under 3 rows leaves the sharpness at 0.
        const int h = int((0.6 * H * 480.0) / (0.6 * W));
        if (h >= 3) m.sharpness = laplacianVariance(drawn(grey, 0.2 * W, 0.2 * H, 0.6 * W, 0.6 * H, 480, h));
    }
    m.print = vision::scenePrint(previewBitmap);

    const std::vector<vision::FaceShape> faces = vision::detectFaceLandmarks(previewBitmap);
    m.faces = std::int64_t(faces.size());
    std::vector<std::size_t> order;
    // Box widths are fractions of the frame: in a 1600 px preview, 60 px is 0.0375. Smaller faces
    // still count in m.faces but are not judged.
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].box.width * W >= 60) order.push_back(i);
    // Stable, so faces of equal width keep the detector's order and the cut to six is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return faces[a].box.width > faces[b].box.width; });
    if (order.size() > 6) order.resize(6);
    m.judgedFaces = std::int64_t(order.size());
    // The face fields stay absent, not 0, which tells judge() to use the frame's sharpness
    // instead.
    if (order.empty()) return m;

    std::vector<vision::FaceShape> judged;
    double bestFace = 0;
    for (std::size_t i : order) {
        const vision::FaceShape& f = faces[i];
        judged.push_back(f);
        // Face boxes have their origin at the bottom left while pixel rows run downwards, so the
        // top row comes from maxY: a box from 0.6 to 0.8 starts at 0.2 of the height.
        const double bx = f.box.minX() * W, by = (1 - f.box.maxY()) * H;
        const double bw = f.box.width * W, bh = f.box.height * H;
        const auto l = openness(pixelsOf(f.leftEye, W, H));
        const auto r = openness(pixelsOf(f.rightEye, W, H));
        if (eyesClosed(l, r)) ++m.closedEyes;
        // Measures the middle 70% by 60% of the box, drawn at one fixed size so that near and
        // distant faces compare.
        const double face =
            laplacianVariance(drawn(grey, bx + 0.15 * bw, by + 0.2 * bh, 0.7 * bw, 0.6 * bh, 128, 128));
        // The sharpest face stands for the photo, so one soft face beside a sharp one does not
        // make the frame blurry.
        bestFace = std::max(bestFace, face);
    }
    m.faceSharpness = bestFace;
    double sum = 0;
    int scored = 0;
    // Averages only the faces that got a finite quality. With none the field stays absent, and
    // judge() adds no bonus.
    for (const auto& q : vision::faceCaptureQualities(previewBitmap, judged))
        if (q && std::isfinite(*q)) sum += *q, ++scored;
    if (scored) m.faceQuality = sum / scored;
    return m;
}

std::optional<CullMeasure> measure(const std::filesystem::path& url) {
    const std::optional<imaging::Bitmap> p = preview(url);
    if (!p) return std::nullopt;
    imaging::ImageProperties properties;
    // A failed metadata read does not lose the photo; the date is then sought in default
    // properties.
    try {
        properties = imaging::readImageProperties(url);
    } catch (const std::exception&) {
    }
    return measurePreview(*p, url, PhotoInfo::captureDate(properties));
}

// ---- Bursts and verdicts -----------------------------------------------------

std::vector<std::vector<std::size_t>> bursts(const std::vector<CullMeasure>& measures, double gap, float likeness) {
    std::vector<std::size_t> order(measures.size());
    // Names and times are worked out once. Capture times are camera clock
    // readings: compared as written, without a trip through the time zone.
    std::vector<QString> names(measures.size());
    std::vector<std::optional<qint64>> times(measures.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        // Normalised so that a letter stored composed in one name and decomposed in another sorts
        // the same way.
        names[i] = QString::fromStdString(measures[i].url.filename().string()).normalized(QString::NormalizationForm_C);
        if (const auto& d = measures[i].date)
            times[i] = d->date().toJulianDay() * 86'400'000 + d->time().msecsSinceStartOfDay();
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& da = times[a];
        const auto& db = times[b];
        if (da.has_value() != db.has_value()) return !da.has_value();
        if (da && db && *da != *db) return *da < *db;
        return names[a] < names[b];
    });
    std::vector<std::vector<std::size_t>> out;
    std::vector<std::size_t> current;
    for (std::size_t i : order) {
        if (current.empty()) {
            current.push_back(i);
            continue;
        }
        // Each frame is compared with the one just before it, not with the burst's first. A burst
        // can therefore outlast the gap: with a gap of 3, like frames at 0, 2, 4 and 6 seconds
        // form one.
        const CullMeasure& prev = measures[current.back()];
        const CullMeasure& next = measures[i];
        bool joins = false;
        const auto& tp = times[current.back()];
        const auto& tn = times[i];
        // A frame without a date or a scene print never joins, and the frame after it starts a new
        // burst too.
        if (tp && tn && prev.print && next.print) {
            const double seconds = double(*tn - *tp) / 1000.0;
            // Prints that cannot be compared keep a distance of 1, beyond the 0.55 judge() allows.
            float distance = 1.0f;
            if (auto d = vision::sceneDistance(*prev.print, *next.print)) distance = *d;
            joins = seconds <= gap && distance <= likeness;
        }
        if (joins)
            current.push_back(i);
        else {
            out.push_back(std::move(current));
            current = {i};
        }
    }
    // The loop stores a burst only when the next one starts, so the last is added here. No stored
    // burst is empty, which judge() relies on.
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::map<std::filesystem::path, CullInfo> judge(const std::vector<CullMeasure>& measures) {
    std::map<std::filesystem::path, CullInfo> out;
    const auto groups = bursts(measures, 3.0, 0.55f);
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const auto& members = groups[k];
        const std::int64_t s = std::int64_t(members.size());
        // A first pass finds the sharpest face and frame of the burst, because the second pass
        // rates each member against them.
        double bestFace = 0, bestFrame = 0;
        for (std::size_t i : members) {
            // Measures that are not finite read as absent or 0, so no score turns NaN.
            if (measures[i].faceSharpness && std::isfinite(*measures[i].faceSharpness))
                bestFace = std::max(bestFace, *measures[i].faceSharpness);
            bestFrame = std::max(bestFrame, finiteOr(measures[i].sharpness, 0));
        }
        std::vector<CullInfo> infos;
        for (std::size_t i : members) {
            const CullMeasure& m = measures[i];
            CullInfo info;
            info.group = std::int64_t(k);
            info.groupSize = s;
            if (m.judgedFaces >= 1 && m.closedEyes >= 1) info.flags.push_back(CullInfo::Flag::eyesClosed);
            // Face and frame sharpness are measured on different crops and scales, so the value,
            // the threshold and the reference must all come from the same kind.
            const bool hasFace = m.faceSharpness && std::isfinite(*m.faceSharpness);
            const double value = hasFace ? *m.faceSharpness : finiteOr(m.sharpness, 0);
            const double threshold = hasFace ? 30 : 25;
            const double reference = hasFace ? bestFace : bestFrame;
            // Blurry in itself, or clearly softer than its neighbours: beside a best face of 200,
            // a value of 80 is under the limit of 90 although it passes the threshold of 30. A
            // single photo has only the fixed threshold.
            const bool blurry = value < threshold || (s >= 2 && value < 0.45 * reference);
            if (blurry) info.flags.push_back(CullInfo::Flag::blurry);
            // Needs both a low median and more than a fifth of the pixels near black; one alone
            // raises no flag.
            const bool dark = finiteOr(m.p50, 0) < 0.12 && finiteOr(m.clipLow, 0) > 0.2;
            const bool bright = finiteOr(m.clipHigh, 0) > 0.18;
            if (dark) info.flags.push_back(CullInfo::Flag::tooDark);
            if (bright) info.flags.push_back(CullInfo::Flag::tooBright);
            // A reference of 1 or less is not divided by, which avoids 0 / 0 on featureless
            // frames.
            double r = reference > 1 ? value / reference : value;
            r = std::min(r, 1.0);
            // For 80 against a best of 200, r is 0.4 and the base 78. A face quality of 0.5 adds
            // 5, one closed-eye face takes 25 and blur 30, leaving 28. The eye penalty grows with
            // each such face; dark and bright together cost 15 once.
            double score = 70 + 20 * r;
            if (m.faceQuality && std::isfinite(*m.faceQuality)) score += 10 * *m.faceQuality;
            score -= 25.0 * double(m.closedEyes);
            if (blurry) score -= 30;
            if (dark || bright) score -= 15;
            info.score = std::clamp(std::isfinite(score) ? score : 0.0, 0.0, 100.0);
            infos.push_back(info);
        }
        std::size_t best = 0;
        // The strict comparison gives a tie to the frame that comes first in capture order.
        for (std::size_t j = 1; j < infos.size(); ++j)
            if (infos[j].score > infos[best].score) best = j;
        infos[best].best = true;
        for (std::size_t j = 0; j < members.size(); ++j) out[measures[members[j]].url] = infos[j];
    }
    return out;
}

}  // namespace Culling

}  // namespace qf

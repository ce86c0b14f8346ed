#include "platform/vision/PersonSegmenter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/vision/LearnedMatte.h"
#include "platform/vision/MaskRefine.h"
#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision {
namespace {

constexpr double workEdge = 384;
constexpr double minBodyConfidence = 0.5;
constexpr float backgroundPrior = 0.03f;
constexpr int colourIterations = 3;
constexpr int histogramBins = 16 * 16 * 16;

struct Person {
    NormRect face;  // empty for a person seen only as a body
    NormRect body;
    const NormRect& anchor() const { return face.empty() ? body : face; }
};

std::vector<Person> gatherPeople(const std::vector<FaceRect>& faces, const std::vector<HumanRect>& humans) {
    std::vector<Person> people;
    for (const FaceRect& f : faces)
        if (f.confidence > faceDecisionConfidence) people.push_back({f.box, bodyBoxFromFace(f.box)});
    for (const HumanRect& h : humans) {
        if (h.fromFace || !(h.confidence > minBodyConfidence)) continue;
        // A body box that holds a face, or lies mostly within the body a face
        // implies, is that face's person seen again.
        const bool known = std::any_of(people.begin(), people.end(), [&](const Person& p) {
            return !p.face.empty() &&
                   (h.box.contains({p.face.midX(), p.face.midY()}) || coveredShare(p.body, h.box) > 0.5);
        });
        if (!known) people.push_back({NormRect{}, h.box});
    }
    std::stable_sort(people.begin(), people.end(),
                     [](const Person& a, const Person& b) { return leftToRight(a.anchor(), b.anchor()); });
    if (people.size() > 255) people.resize(255);
    return people;
}

cv::Point2f at(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void fillEllipse(cv::Mat& m, double cx, double cy, double rx, double ry, float value) {
    if (rx <= 0 || ry <= 0) return;
    cv::ellipse(m, cv::RotatedRect(at(cx, cy), cv::Size2f(static_cast<float>(2 * rx), static_cast<float>(2 * ry)), 0),
                cv::Scalar(value), cv::FILLED, cv::LINE_AA);
}

void fillPolygon(cv::Mat& m, const std::vector<cv::Point2f>& corners, float value) {
    constexpr int shift = 4;
    std::vector<cv::Point> pts;
    for (const auto& c : corners)
        pts.emplace_back(static_cast<int>(std::lround(c.x * (1 << shift))), static_cast<int>(std::lround(c.y * (1 << shift))));
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(value), cv::LINE_AA, shift);
}

// The shape prior of one person at the work size (rows from the top). Shapes
// are drawn in rising order of value, so overlaps keep the larger one.
cv::Mat personPrior(const Person& p, cv::Size size) {
    cv::Mat t = cv::Mat::zeros(size, CV_32F);
    double blur;
    if (!p.face.empty()) {
        const PixelRect f = pixelRect(p.face, size.width, size.height);
        const double fw = f.width, fh = f.height, cx = f.x + fw / 2, top = f.y;
        const double shoulders = top + 1.3 * fh;
        fillPolygon(t,
                    {at(cx - 1.3 * fw, shoulders + 0.25 * fh), at(cx - 0.6 * fw, shoulders - 0.1 * fh),
                     at(cx + 0.6 * fw, shoulders - 0.1 * fh), at(cx + 1.3 * fw, shoulders + 0.25 * fh),
                     at(cx + 1.45 * fw, top + 5.8 * fh), at(cx - 1.45 * fw, top + 5.8 * fh)},
                    0.65f);
        fillPolygon(t, {at(cx - 0.3 * fw, top + 0.85 * fh), at(cx + 0.3 * fw, top + 0.85 * fh),
                        at(cx + 0.3 * fw, top + 1.35 * fh), at(cx - 0.3 * fw, top + 1.35 * fh)},
                    0.8f);
        fillEllipse(t, cx, top + 0.45 * fh, 0.62 * fw, 0.62 * fh, 0.85f);
        fillPolygon(t, {at(cx - 0.55 * fw, shoulders + 0.2 * fh), at(cx + 0.55 * fw, shoulders + 0.2 * fh),
                        at(cx + 0.55 * fw, top + 4 * fh), at(cx - 0.55 * fw, top + 4 * fh)},
                    0.88f);
        fillEllipse(t, cx, top + 0.55 * fh, 0.36 * fw, 0.38 * fh, 0.97f);
        blur = 0.15 * fw;
    } else {
        const PixelRect b = pixelRect(p.body, size.width, size.height);
        const double cx = b.x + b.width / 2;
        fillEllipse(t, cx, b.y + b.height / 2, b.width / 2, b.height / 2, 0.6f);
        fillPolygon(t, {at(cx - 0.2 * b.width, b.y + 0.15 * b.height), at(cx + 0.2 * b.width, b.y + 0.15 * b.height),
                        at(cx + 0.2 * b.width, b.y + 0.85 * b.height), at(cx - 0.2 * b.width, b.y + 0.85 * b.height)},
                    0.85f);
        blur = 0.05 * b.width;
    }
    const double sigma = std::max(1.0, blur);
    cv::GaussianBlur(t, t, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    return t;
}

// Prior-weighted colour posterior, re-estimated a few times (GrabCut's colour
// step without its graph cut).
cv::Mat colourPosterior(const cv::Mat& rgb, const cv::Mat& prior) {
    const int n = rgb.rows * rgb.cols;
    std::vector<std::uint16_t> bins(n);
    for (int y = 0, i = 0; y < rgb.rows; ++y) {
        const cv::Vec3b* row = rgb.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x, ++i)
            bins[i] = static_cast<std::uint16_t>(((row[x][0] >> 4) << 8) | ((row[x][1] >> 4) << 4) | (row[x][2] >> 4));
    }
    const float* p = prior.ptr<float>(0);
    cv::Mat q = prior.clone();
    float* qv = q.ptr<float>(0);
    std::vector<double> fg(histogramBins), bg(histogramBins);
    for (int it = 0; it < colourIterations; ++it) {
        std::fill(fg.begin(), fg.end(), 0.0);
        std::fill(bg.begin(), bg.end(), 0.0);
        double fgSum = 0, bgSum = 0;
        for (int i = 0; i < n; ++i) {
            fg[bins[i]] += qv[i], fgSum += qv[i];
            bg[bins[i]] += 1 - qv[i], bgSum += 1 - qv[i];
        }
        // A little mass in every bin, so a colour seen on one side only does
        // not become certain.
        const double alpha = 0.5;
        const double fgNorm = fgSum + alpha * histogramBins, bgNorm = bgSum + alpha * histogramBins;
        for (int i = 0; i < n; ++i) {
            const double pf = (fg[bins[i]] + alpha) / fgNorm;
            const double pb = (bg[bins[i]] + alpha) / bgNorm;
            const double num = p[i] * pf;
            qv[i] = static_cast<float>(num / (num + (1 - p[i]) * pb));
        }
    }
    return q;
}

}  // namespace

struct PersonMatteDraft::Work {
    cv::Mat fullGrey8;
    cv::Size work;
    cv::Mat smallRgb;
    cv::Mat smallGrey;
    int radius = 0;
    // The learned matte at the bitmap's size, snapped to its edges (empty
    // when the network is absent or not asked for).
    std::optional<imaging::Bitmap> learned;
};

PersonMatteDraft::PersonMatteDraft() = default;
PersonMatteDraft::~PersonMatteDraft() = default;
PersonMatteDraft::PersonMatteDraft(PersonMatteDraft&&) noexcept = default;
PersonMatteDraft& PersonMatteDraft::operator=(PersonMatteDraft&&) noexcept = default;

PersonMatteDraft draftPersonMatte(const imaging::Bitmap& bitmap, PersonMatteMethod method) {
    PersonMatteDraft draft;
    Rgba8View view(bitmap);
    if (view.empty()) return draft;
    const int W = view.width(), H = view.height();
    auto w = std::make_unique<PersonMatteDraft::Work>();
    const cv::Mat rgba = matOf(view);
    cv::cvtColor(rgba, w->fullGrey8, cv::COLOR_RGBA2GRAY);
    const double s = std::min(1.0, workEdge / std::max(W, H));
    w->work = cv::Size(std::max(1, static_cast<int>(std::lround(W * s))), std::max(1, static_cast<int>(std::lround(H * s))));
    cv::Mat smallRgba, smallGrey8;
    cv::resize(rgba, smallRgba, w->work, 0, 0, cv::INTER_AREA);
    cv::cvtColor(smallRgba, w->smallRgb, cv::COLOR_RGBA2RGB);
    cv::cvtColor(smallRgba, smallGrey8, cv::COLOR_RGBA2GRAY);
    w->smallGrey = refine::toUnitFloat(smallGrey8);
    w->radius = std::max(2, static_cast<int>(std::lround(0.012 * std::max(w->work.width, w->work.height))));

    // The learned matte reads only the picture.
    const std::optional<cv::Mat> learned =
        method == PersonMatteMethod::best ? learnedPersonMatte(w->smallRgb, w->work) : std::nullopt;
    if (learned) {
        const cv::Mat smooth = refine::guidedFilter(w->smallGrey, *learned, w->radius, 0.005);
        imaging::Bitmap matte = blankMask(W, H);
        cv::Mat out = matOf(matte);
        refine::guidedUpsample(w->smallGrey, smooth, w->fullGrey8, w->radius, 1e-3, 1.0, out);
        w->learned = std::move(matte);
    }
    draft.work_ = std::move(w);
    return draft;
}

PersonSegmentation segmentPeople(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces,
                                 const std::vector<HumanRect>& humans, PersonMatteMethod method) {
    return segmentPeople(bitmap, faces, humans, draftPersonMatte(bitmap, method));
}

PersonSegmentation segmentPeople(const imaging::Bitmap& bitmap, const std::vector<FaceRect>& faces,
                                 const std::vector<HumanRect>& humans, const PersonMatteDraft& draft) {
    PersonSegmentation result;
    Rgba8View view(bitmap);
    if (view.empty() || !draft.work_) return result;
    const int W = view.width(), H = view.height();
    const PersonMatteDraft::Work& w = *draft.work_;
    if (w.fullGrey8.cols != W || w.fullGrey8.rows != H) return result;
    const std::vector<Person> people = gatherPeople(faces, humans);
    if (people.empty()) {
        result.matte = blankMask(W, H);
        return result;
    }
    const cv::Size work = w.work;

    // Priors, and which person each pixel belongs to.
    cv::Mat prior(work, CV_32F, cv::Scalar(0));
    cv::Mat labels = cv::Mat::zeros(work, CV_8U);
    for (std::size_t k = 0; k < people.size(); ++k) {
        const cv::Mat t = personPrior(people[k], work);
        const std::uint8_t label = static_cast<std::uint8_t>(k + 1);
        for (int y = 0; y < work.height; ++y) {
            const float* tv = t.ptr<float>(y);
            float* pv = prior.ptr<float>(y);
            std::uint8_t* lv = labels.ptr<std::uint8_t>(y);
            for (int x = 0; x < work.width; ++x)
                if (tv[x] > pv[x] && tv[x] > 0.01f) pv[x] = tv[x], lv[x] = label;
        }
    }
    cv::max(prior, backgroundPrior, prior);
    refine::fillNearestLabels(labels);

    // The learned matte when its network is installed, else the colour
    // posterior the priors weigh.
    if (w.learned) {
        result.matte = *w.learned;
    } else {
        const cv::Mat posterior = colourPosterior(w.smallRgb, prior);
        const cv::Mat smooth = refine::guidedFilter(w.smallGrey, posterior, w.radius, 0.005);
        // Firm up the middle of the ramp: the colour posterior is cautious near 0.5.
        result.matte = blankMask(W, H);
        cv::Mat matte = matOf(result.matte);
        refine::guidedUpsample(w.smallGrey, smooth, w.fullGrey8, w.radius, 1e-3, 2.0, matte);
    }

    imaging::Bitmap fullLabels = blankMask(W, H);
    cv::Mat fullLabelsMat = matOf(fullLabels);
    cv::resize(labels, fullLabelsMat, fullLabelsMat.size(), 0, 0, cv::INTER_NEAREST);
    result.instances = InstanceMasks(std::move(fullLabels), result.matte, static_cast<int>(people.size()));
    return result;
}

}  // namespace qf::vision

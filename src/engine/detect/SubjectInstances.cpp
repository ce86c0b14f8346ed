/*
 * Splits a photo into its foreground things, decides which are people, trims the people's masks,
 * and later merges the kept masks into one subject or cuts a chip for each. Detection paints the
 * matte, confident faces and person instances into one evidence bitmap and gathers body boxes
 * apart from it. The person test reads both, then the segmenter's outlines narrow the person
 * masks. The lists share one index, so entry i of the masks, people, boxes and refined outlines is
 * the same instance. The subject and chip methods then only read these lists, with the backdrop
 * choosing between full mask and outline.
 */
#include "engine/detect/SubjectInstances.h"

#include <algorithm>
#include <cmath>

#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/PersonMask.h"
#include "imaging/Filters.h"
#include "platform/vision/VisionSession.h"

namespace qf {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
using vision::NormRect;
using SharedMask = std::shared_ptr<const Bitmap>;
namespace filters = imaging::filters;

namespace {

// Confidence above which a face or a human rectangle is taken.
constexpr double kFaceConfidence = 0.5;
constexpr double kHumanConfidence = 0.3;
// Below this evidence coverage the photo shows no person at all.
constexpr double kNoEvidence = 0.002;
// Share of an instance that must lie on the people evidence.
constexpr double kOnEvidenceShare = 0.04;

// Only the first `count` boxes are searched. outlinePeople appends to its list while it walks the
// faces and passes the count it started with, so a body implied by one face cannot hide the next
// face.
bool containsCentre(const std::vector<NormRect>& boxes, std::size_t count, const NormRect& r) {
    const vision::NormPoint c{r.midX(), r.midY()};
    for (std::size_t i = 0; i < count && i < boxes.size(); ++i)
        if (boxes[i].contains(c)) return true;
    return false;
}

NormRect grownInUnit(const NormRect& r, double share) {
    return r.insetBy(-share * r.width, -share * r.height).intersected(NormRect::unit());
}

// The image an instance enters the subject with.
const SharedMask& chosen(const SubjectInstances& s, std::size_t i, const Backdrop& backdrop) {
    // The reference points into `s`, so it holds only while those lists stay unchanged; i must be
    // below masks.size().
    return s.isFiltered(i, backdrop) ? s.refined[i] : s.masks[i];
}

}  // namespace

bool SubjectInstances::isFiltered(std::size_t i, const Backdrop& backdrop) const {
    // The size checks let `people` and `refined` be shorter than `masks`; an instance without an
    // entry there enters through its full mask.
    return backdrop.subject == Backdrop::Subject::people && !backdrop.whole.contains(std::int64_t(i)) &&
           i < people.size() && people[i] && i < refined.size() && refined[i] != nullptr;
}

std::optional<Bitmap> SubjectInstances::maskBitmap(const Backdrop& backdrop) const {
    std::optional<Bitmap> out;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        if (!backdrop.keeps(std::int64_t(i), i < people.size() && people[i])) continue;
        const SharedMask& m = chosen(*this, i, backdrop);
        if (!m) continue;
        // The first kept mask is copied because the stored ones are shared and const; the later
        // ones are merged into that copy.
        if (!out) out = *m;
        else maskbits::maxInto(*out, *m);
    }
    return out;
}

Image SubjectInstances::mask(const Backdrop& backdrop) const {
    std::optional<Bitmap> m = maskBitmap(backdrop);
    if (!m) return {};
    return maskbits::imageOf(std::move(*m));
}

std::vector<Bitmap> SubjectInstances::thumbnails(const Image& image, const Backdrop& backdrop,
                                                 const imaging::Context& context, double height) const {
    std::vector<Bitmap> chips(masks.size());
    if (!image) return chips;
    const Rect e = image.extent();
    if (e.isEmpty() || e.isInfinite()) return chips;
    const Image ground = Image::constantColor(imaging::Color::fromSRGB(0.42f, 0.42f, 0.42f)).cropped(e);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        // Instances the backdrop leaves out get a chip too; here the backdrop only decides between
        // outline and full mask.
        const Image m = PersonMask::fitted(maskbits::imageOf(chosen(*this, i, backdrop)), e, false);
        if (!m) continue;
        const Image cut = imaging::filters::blendWithMask(image, ground, m);
        if (!cut) continue;
        const NormRect& b = boxes[i];
        // The picture's extent need not start at zero, so its origin is added: with e.x = 100 and
        // a width of 2000, b.x = 0.25 lands at 600.
        Rect chip{e.x + b.x * e.width, e.y + b.y * e.height, b.width * e.width, b.height * e.height};
        chip = chip.insetBy(-0.06 * chip.width, -0.06 * chip.height).intersected(e);
        if (chip.isEmpty()) continue;
        // The floor of 1 limits the enlargement of slivers: at height 100 a chip 0.5 px high is
        // scaled by 100, not 200.
        const double k = height / std::max(1.0, chip.height);
        Image scaled = cut.cropped(chip);
        if (std::abs(k - 1) > 1e-9) scaled = filters::lanczosScaleTransform(scaled, k, 1.0);
        if (!scaled) continue;
        // A render that throws costs only its own chip; the loop goes on to the next instance.
        try {
            if (auto bm = context.render(scaled, scaled.extent().integral(), imaging::PixelFormat::RGBA8,
                                         imaging::Encoding::sRGB, false))
                chips[i] = std::move(*bm);
        } catch (const std::exception&) {
        }
    }
    return chips;
}

namespace BackdropRender {

std::optional<NormRect> poseBox(const vision::BodyPose& pose) {
    std::vector<vision::NormPoint> joints;
    for (const auto* j : {&pose.neck, &pose.leftShoulder, &pose.rightShoulder, &pose.leftHip, &pose.rightHip,
                          &pose.root, &pose.leftKnee, &pose.rightKnee, &pose.leftAnkle, &pose.rightAnkle,
                          &pose.leftElbow, &pose.rightElbow, &pose.leftWrist, &pose.rightWrist})
        if (*j) joints.push_back(**j);
    if (joints.size() < 6) return std::nullopt;
    double x0 = joints[0].x, x1 = x0, y0 = joints[0].y, y1 = y0;
    for (const auto& p : joints) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Joints spanning w = 0.2 and h = 0.6 give pad = max(0.08, 0.09) = 0.09, so the box is 0.38
    // wide and 0.732 high. With y upwards, 0.08 h lies below the lowest joint and 0.14 h above the
    // highest, as no head point is among the joints.
    const double w = x1 - x0, h = y1 - y0, pad = std::max(0.4 * w, 0.15 * h);
    return NormRect{x0 - pad, y0 - 0.08 * h, w + 2 * pad, 1.22 * h}.intersected(NormRect::unit());
}

NormRect bounds(const Bitmap& mask) {
    const int W = mask.width, H = mask.height;
    if (mask.empty() || mask.format != imaging::PixelFormat::Gray8 ||
        mask.bytes.size() < std::size_t(W) * std::size_t(H))
        return NormRect::unit();
    const int longest = std::max(W, H);
    // Integer division: a long side of 2400 samples every 6th pixel, one of 700 every pixel.
    // Details narrower than the step can fall between samples.
    const int step = longest >= 400 ? longest / 400 : 1;
    int minCol = W, maxCol = -1, minRow = H, maxRow = -1;
    for (int r = 0; r < H; r += step) {
        const std::uint8_t* row = mask.row<std::uint8_t>(r);
        for (int c = 0; c < W; c += step)
            if (row[c] >= 128) {
                minCol = std::min(minCol, c), maxCol = std::max(maxCol, c);
                minRow = std::min(minRow, r), maxRow = std::max(maxRow, r);
            }
    }
    if (maxCol < 0) return NormRect::unit();
    // Rows count from the top but the box from the bottom, hence the flip. The step is added
    // because the last sample stands for that many pixels. At 400 × 400 with rows 100 to 199 set,
    // y = 1 - 200/400 = 0.5 and the height is 0.25.
    return {double(minCol) / W, 1.0 - double(maxRow + step) / H, double(maxCol - minCol + step) / W,
            double(maxRow - minRow + step) / H};
}

bool isPerson(const NormRect& box, const std::vector<NormRect>& bodyBoxes, double evidenceCoverage,
              double instanceCoverage, double overlapCoverage) {
    // The share is taken of the body box, not of the instance, so a person merged with larger
    // things still counts. A body box of area 0.1 needs more than 0.05 inside.
    for (const NormRect& b : bodyBoxes)
        if (b.area() > 0 && b.intersected(box).area() > 0.5 * b.area()) return true;
    // Without evidence there is nothing to tell instances apart by, so each one passes as a
    // person.
    if (evidenceCoverage < kNoEvidence) return true;
    // Both coverages are shares of the same frame, so their quotient is a share of the instance:
    // 0.01 / 0.20 = 0.05 passes. The first test prevents a division by zero.
    return instanceCoverage > 0 && overlapCoverage / instanceCoverage > kOnEvidenceShare;
}

std::vector<SharedMask> outlinePeople(const std::vector<SharedMask>& masks, const std::vector<bool>& people,
                                      std::vector<NormRect> bodyBoxes, const std::vector<NormRect>& faceBoxes,
                                      const Bitmap& evidence, const imaging::Context& context,
                                      Segmenter::Session* session) {
    std::vector<SharedMask> out(masks.size());
    if (!session || std::none_of(people.begin(), people.end(), [](bool p) { return p; })) return out;
    const int W = evidence.width, H = evidence.height;
    if (W <= 0 || H <= 0) return out;
    const Rect frame{0, 0, double(W), double(H)};
    const double L = std::max(W, H);

    std::vector<Bitmap> outlines;
    auto ask = [&](const NormRect& prompt, double gateShare) {
        const Image o = session->outline(prompt);
        std::optional<Bitmap> ob = o ? maskbits::renderGrey(o, frame, context) : std::nullopt;
        // Outlines of another size are dropped because the masks are combined pixel by pixel. The
        // gate cuts off whatever the outline covers beyond the grown prompt.
        if (ob && ob->width == W && ob->height == H)
            outlines.push_back(maskbits::minOf(*ob, maskbits::gate(W, H, grownInUnit(prompt, gateShare))));
    };
    // Outlines from the bodies, then from the faces no body holds (the body
    // each implies joins the body boxes either way).
    const std::size_t received = bodyBoxes.size();
    for (std::size_t i = 0; i < received; ++i) ask(bodyBoxes[i], 0.12);
    for (const NormRect& f : faceBoxes) {
        if (containsCentre(bodyBoxes, received, f)) continue;
        // The body hangs below the face: 5.5 face heights under it and 0.3 above its top. A face
        // 0.1 × 0.1 centred at x = 0.5 with its lower edge at 0.7 gives x from 0.32 to 0.68 and y
        // from 0.15 to 0.83.
        const NormRect s =
            NormRect{f.midX() - 1.8 * f.width, f.minY() - 5.5 * f.height, 3.6 * f.width, 6.8 * f.height}.intersected(
                NormRect::unit());
        bodyBoxes.push_back(s);
        ask(s, 0.25);
    }

    // The people: the evidence above 0.2, with the outlines.
    Bitmap peopleMask = evidence;
    // 51 is 0.2 of 255, and 51 itself becomes 0. Two levels only, so that weak evidence does not
    // leave a person half transparent when the minimum is taken below.
    for (std::uint8_t& v : peopleMask.bytes) v = v > 51 ? 255 : 0;
    for (const Bitmap& o : outlines) maskbits::maxInto(peopleMask, o);

    // Inside a body box the instances count as people where the evidence
    // covered too little of them.
    Bitmap all = maskbits::black(W, H);
    for (const SharedMask& m : masks)
        if (m) maskbits::maxInto(all, *m);
    // The list now includes the bodies implied by faces, and what one box adds is already seen by
    // the next.
    for (const NormRect& b : bodyBoxes) {
        const Bitmap inBox = maskbits::minOf(all, maskbits::gate(W, H, b));
        const double u = maskbits::coverage(inBox);
        if (!(u > 0)) continue;
        const double v = maskbits::coverage(maskbits::minOf(inBox, peopleMask));
        // With u = 0.10, v = 0.05 gives 0.5 and everything in the box is added; v = 0.07 gives 0.7
        // and the box is left as it is.
        if (v / u < 0.6) maskbits::maxInto(peopleMask, inBox);
    }

    // Stands in undilated when the dilation below cannot be rendered.
    Bitmap grown = peopleMask;
    const Image peopleImage = maskbits::imageOf(peopleMask);
    if (peopleImage) {
        // The margin is 19.2 px at a long side of 2400, which spares the soft edges of the masks.
        // Clamping makes the image unbounded, so it is cropped back to the frame before rendering.
        const Image dilated = filters::morphologyMaximum(peopleImage.clampedToExtent(), L * 0.008);
        if (dilated)
            if (auto g = maskbits::renderGrey(dilated.cropped(frame), frame, context)) grown = std::move(*g);
    }

    for (std::size_t i = 0; i < masks.size(); ++i) {
        if (i >= people.size() || !people[i] || !masks[i]) continue;
        Bitmap t = maskbits::minOf(*masks[i], grown);
        // For a = 0.20 the trim is kept when b lies between 0.004 and 0.199; otherwise the entry
        // stays null and the full mask is used.
        const double a = maskbits::coverage(*masks[i]), b = maskbits::coverage(t);
        // A trim that removes under 0.5 % or keeps under 2 % is no outline.
        if (a > 0 && b < 0.995 * a && b > 0.02 * a) out[i] = std::make_shared<const Bitmap>(std::move(t));
    }
    return out;
}

std::shared_ptr<const SubjectInstances> instances(const Bitmap& analysis, const imaging::Context& context) {
    if (analysis.empty()) return nullptr;
    vision::VisionSession session(analysis);
    const int W = session.width(), H = session.height();
    const vision::InstanceMasks& foreground = session.foregroundInstances();
    if (foreground.empty() || foreground.width() != W || foreground.height() != H) return nullptr;

    // People evidence: the matte, the confident face boxes, the person instances.
    const vision::PersonSegmentation& segmentation = session.personSegmentation();
    // A copy, since faces and person instances are painted into it. Without a matte of the right
    // size it starts black and rests on those alone.
    Bitmap evidence = segmentation.matte.width == W && segmentation.matte.height == H ? segmentation.matte
                                                                                        : maskbits::black(W, H);
    for (const vision::FaceRect& face : session.faceRectangles())
        if (face.confidence > kFaceConfidence) maskbits::fill(evidence, face.box);
    if (!segmentation.instances.empty() && segmentation.instances.width() == W &&
        segmentation.instances.height() == H)
        maskbits::maxInto(evidence, segmentation.instances.mask(segmentation.instances.allInstances()));
    const double covE = maskbits::coverage(evidence);

    std::vector<NormRect> bodyBoxes;
    for (const vision::HumanRect& human : session.humanRectangles())
        if (human.confidence > kHumanConfidence) bodyBoxes.push_back(human.box);
    // Unlike the faces in outlinePeople, each pose is also checked against the pose boxes added
    // before it, so two poses of one body add one box.
    for (const vision::BodyPose& pose : session.bodyPoses())
        if (const auto box = poseBox(pose); box && !containsCentre(bodyBoxes, bodyBoxes.size(), *box))
            bodyBoxes.push_back(*box);

    auto result = std::make_shared<SubjectInstances>();
    result->width = W;
    result->height = H;
    for (int label : foreground.allInstances()) {
        Bitmap mask = foreground.mask(label);
        // Skipped before anything is pushed, which keeps the lists aligned.
        if (mask.width != W || mask.height != H) continue;
        const maskbits::Overlap cov = maskbits::overlap(mask, evidence);
        const NormRect box = bounds(mask);
        result->people.push_back(isPerson(box, bodyBoxes, covE, cov.covered, cov.shared));
        result->boxes.push_back(box);
        // The mask is moved away here, so the overlap and the bounds must be read before.
        result->masks.push_back(std::make_shared<const Bitmap>(std::move(mask)));
    }
    if (result->masks.empty()) return nullptr;

    std::vector<NormRect> faceBoxes;
    for (const vision::FaceRect& face : session.faceRectangles())
        if (face.confidence > kFaceConfidence) faceBoxes.push_back(face.box);
    std::unique_ptr<Segmenter::Session> outliner;
    // Without a segmenter or a person no session is opened, and outlinePeople then returns one
    // null per mask.
    if (Segmenter::isInstalled() && std::any_of(result->people.begin(), result->people.end(), [](bool p) { return p; }))
        outliner = Segmenter::shared().session(analysis);
    result->refined =
        outlinePeople(result->masks, result->people, bodyBoxes, faceBoxes, evidence, context, outliner.get());
    return result;
}

std::shared_ptr<const SubjectInstances> instances(const Image& image, const imaging::Context& context) {
    const std::optional<Bitmap> analysis = maskbits::analysisBitmap(image, context, instancesLongEdge);
    if (!analysis) return nullptr;
    return instances(*analysis, context);
}

}  // namespace BackdropRender
}  // namespace qf

// The only file that includes dlib (its templates compile slowly).
#include "platform/vision/DlibFaces.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace qf::vision::dlibfaces {
namespace {

// dlib's generic image interface over a GrayPlane, so tiles are scanned in
// place without copying.
struct PlaneImage {
    const GrayPlane* plane;
};

long num_rows(const PlaneImage& img) { return img.plane->height; }
long num_columns(const PlaneImage& img) { return img.plane->width; }
const void* image_data(const PlaneImage& img) { return img.plane->data; }
long width_step(const PlaneImage& img) { return static_cast<long>(img.plane->stride); }

}  // namespace
}  // namespace qf::vision::dlibfaces

namespace dlib {
template <>
struct image_traits<qf::vision::dlibfaces::PlaneImage> {
    typedef unsigned char pixel_type;
};
}  // namespace dlib

namespace qf::vision::dlibfaces {
namespace {

using Detector = dlib::frontal_face_detector;

// dlib's detector with its pyramid cut to the one level it is given. Built
// once; never changed afterwards, only copied.
const Detector& singleLevelDetector() {
    static const Detector detector = [] {
        Detector full = dlib::get_frontal_face_detector();
        Detector::image_scanner_type scanner;
        scanner.copy_configuration(full.get_scanner());
        scanner.set_max_pyramid_levels(1);
        std::vector<Detector::feature_vector_type> weights;
        for (unsigned long i = 0; i < full.num_detectors(); ++i) weights.push_back(full.get_w(i));
        return Detector(scanner, full.get_overlap_tester(), weights);
    }();
    return detector;
}

struct Predictor {
    std::once_flag once;
    std::unique_ptr<const dlib::shape_predictor> model;
};

Predictor& predictor() {
    static Predictor p;
    std::call_once(p.once, [] {
        try {
            auto model = std::make_unique<dlib::shape_predictor>();
            dlib::deserialize(landmarkModelPath()) >> *model;
            if (model->num_parts() == 68) p.model = std::move(model);
        } catch (...) {
            // A missing or damaged model leaves faces without landmarks.
        }
    });
    return p;
}

}  // namespace

std::vector<WindowHit> scanLevel(const GrayPlane& plane, double scoreFloor) {
    std::vector<WindowHit> hits;
    if (!plane.data || plane.width < windowSide || plane.height < windowSide) return hits;
    Detector detector(singleLevelDetector());
    PlaneImage image{&plane};
    std::vector<dlib::rect_detection> found;
    detector(image, found, scoreFloor);
    hits.reserve(found.size());
    for (const auto& d : found)
        hits.push_back({static_cast<int>(d.rect.left()), static_cast<int>(d.rect.top()),
                        static_cast<int>(d.rect.right()), static_cast<int>(d.rect.bottom()), d.detection_confidence});
    return hits;
}

OverlapRule overlapRule() {
    const auto& tester = singleLevelDetector().get_overlap_tester();
    return {tester.get_iou_thresh(), tester.get_percent_covered_thresh()};
}

std::string landmarkModelPath() { return "/usr/share/dlib/shape_predictor_68_face_landmarks.dat"; }

bool landmarkModelReady() { return predictor().model != nullptr; }

std::optional<std::array<PixelPoint, 68>> predict68(const GrayPlane& plane, const PixelRect& box) {
    const auto& model = predictor().model;
    if (!model || !plane.data) return std::nullopt;
    const dlib::rectangle rect(std::lround(box.x), std::lround(box.y), std::lround(box.x + box.width) - 1,
                               std::lround(box.y + box.height) - 1);
    PlaneImage image{&plane};
    const dlib::full_object_detection shape = (*model)(image, rect);
    if (shape.num_parts() != 68) return std::nullopt;
    std::array<PixelPoint, 68> points;
    // dlib puts pixel centres on whole numbers; ours sit half a pixel in.
    for (unsigned long i = 0; i < 68; ++i)
        points[i] = {shape.part(i).x() + 0.5, shape.part(i).y() + 0.5};
    return points;
}

}  // namespace qf::vision::dlibfaces

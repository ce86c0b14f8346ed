// The only file that includes dlib (its templates compile slowly).
#include "platform/vision/DlibFaces.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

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

// dlib's own reader takes each of the predictor's 16 million numbers through
// several stream calls and spends about half a second on its 100 MB file.
// The same bytes are read here from a memory map, in dlib's format: the
// model is the one dlib's reader makes, member for member, in a fraction of
// the time. Anything this reader does not expect throws, and the caller
// falls back on dlib's reader.
class ModelMap {
public:
    explicit ModelMap(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("unreadable");
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
            ::close(fd);
            throw std::runtime_error("unreadable");
        }
        size_ = std::size_t(st.st_size);
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) throw std::runtime_error("unmappable");
        begin_ = released_ = static_cast<const unsigned char*>(map);
        ::madvise(map, size_, MADV_SEQUENTIAL | MADV_WILLNEED);
    }
    ~ModelMap() { ::munmap(const_cast<unsigned char*>(begin_), size_); }
    ModelMap(const ModelMap&) = delete;
    ModelMap& operator=(const ModelMap&) = delete;

    const unsigned char* begin() const { return begin_; }
    const unsigned char* end() const { return begin_ + size_; }

    // The pages before `upTo`, all read, leave the process's memory (the
    // file stays in the page cache): the map is not held whole beside the
    // model.
    void release(const unsigned char* upTo) {
        static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t done = std::size_t(upTo - released_) / page * page;
        if (upTo <= released_ || done < (8u << 20)) return;
        ::madvise(const_cast<unsigned char*>(released_), done, MADV_DONTNEED);
        released_ += done;
    }

private:
    std::size_t size_ = 0;
    const unsigned char* begin_ = nullptr;
    const unsigned char* released_ = nullptr;
};

// Reads dlib's format from [p, end); anything it does not expect throws.
class ModelBytes {
public:
    ModelBytes(const unsigned char* from, const unsigned char* end) : p_(from), end_(end) {}

    bool atEnd() const { return p_ == end_; }
    const unsigned char* at() const { return p_; }

    // dlib's integers: a control byte (size in the low bits, the sign in the
    // top bit for signed types), then the magnitude's bytes, least first.
    std::uint64_t count() {
        const unsigned char c = byte() & 0x8F;
        if (c == 0 || c > 8) throw std::runtime_error("bad size");
        return magnitude(c);
    }
    std::int64_t integer(unsigned bytes) {
        const unsigned char c = byte();
        const unsigned size = c & 0x0F;
        if (size == 0 || size > bytes) throw std::runtime_error("bad integer");
        const auto m = std::int64_t(magnitude(size));
        return c & 0x80 ? -m : m;
    }
    // dlib's portable float: mantissa and exponent, as ldexp joins them.
    float number() {
        // The older text form starts with a byte dlib's binary form never has.
        if (p_ == end_ || (*p_ & 0x70) != 0) throw std::runtime_error("text number");
        const std::int64_t mantissa = integer(8);
        const auto exponent = std::int16_t(integer(2));
        constexpr std::int16_t isInf = 32000, isNegInf = 32001;
        if (exponent < isInf) {
            // A power of two that is a normal float scales exactly, as ldexp does.
            if (exponent >= -126 && exponent <= 127) return float(mantissa) * powersOfTwo()[exponent + 126];
            return std::ldexp(float(mantissa), exponent);
        }
        if (exponent == isInf) return std::numeric_limits<float>::infinity();
        if (exponent == isNegInf) return -std::numeric_limits<float>::infinity();
        return std::numeric_limits<float>::quiet_NaN();
    }
    void column(dlib::matrix<float, 0, 1>& m) {
        const long rows = columnRows();
        m.set_size(rows);
        for (long r = 0; r < rows; ++r) m(r) = number();
    }
    // A list's length, no more than the bytes left could hold.
    std::size_t length() {
        const std::uint64_t n = count();
        if (n > left()) throw std::runtime_error("bad length");
        return std::size_t(n);
    }

    void tree(dlib::impl::regression_tree& tree) {
        tree.splits.resize(length());
        for (dlib::impl::split_feature& s : tree.splits) {
            s.idx1 = count();
            s.idx2 = count();
            s.thresh = number();
        }
        tree.leaf_values.resize(length());
        for (auto& leaf : tree.leaf_values) column(leaf);
    }
    // Steps over a tree as tree() reads it, only its sizes worked out: a
    // fraction of the reading, so that the trees are found on one thread
    // and read on every core.
    void skipTree() {
        for (std::size_t n = length(); n > 0; --n) skipInteger(), skipInteger(), skipInteger(), skipInteger();
        for (std::size_t n = length(); n > 0; --n) skipNumbers(columnRows());
    }

private:
    std::uint64_t left() const { return std::uint64_t(end_ - p_); }
    unsigned char byte() {
        if (p_ == end_) throw std::runtime_error("short");
        return *p_++;
    }
    std::uint64_t magnitude(unsigned size) {
        if (left() < size) throw std::runtime_error("short");
        std::uint64_t v = 0;
        for (unsigned i = size; i-- > 0;) v = v << 8 | p_[i];
        p_ += size;
        return v;
    }
    // Any integer's bytes; whether they make the number expected is left to
    // the reading.
    void skipInteger() {
        const unsigned size = byte() & 0x0F;
        if (left() < size) throw std::runtime_error("short");
        p_ += size;
    }
    // A number's two integers take at most 32 bytes, whatever their control
    // bytes say: with that much left for each, no step needs its own check.
    void skipNumbers(long n) {
        if (std::uint64_t(n) * 32 <= left()) {
            const unsigned char* p = p_;
            for (; n > 0; --n) {
                p += 1 + (*p & 0x0F);
                p += 1 + (*p & 0x0F);
            }
            p_ = p;
            return;
        }
        for (; n > 0; --n) skipInteger(), skipInteger();
    }
    long columnRows() {
        std::int64_t rows = integer(8), cols = integer(8);
        if (rows < 0 || cols < 0) rows = -rows, cols = -cols;
        if (cols != 1 || std::uint64_t(rows) > left()) throw std::runtime_error("bad matrix");
        return long(rows);
    }
    static const std::array<float, 254>& powersOfTwo() {
        static const std::array<float, 254> table = [] {
            std::array<float, 254> t{};
            for (int i = 0; i < 254; ++i) t[std::size_t(i)] = std::ldexp(1.0f, i - 126);
            return t;
        }();
        return table;
    }

    const unsigned char* p_ = nullptr;
    const unsigned char* end_ = nullptr;
};

// The forests: this thread finds where each run of trees lies and the pool
// reads the runs as they are found. A run read to anything but its own end
// fails the whole.
std::vector<std::vector<dlib::impl::regression_tree>> readForests(ModelBytes& in, ModelMap& map) {
    struct Run {
        std::vector<dlib::impl::regression_tree>* forest;
        std::size_t first, count;
        const unsigned char *from, *to;
        std::atomic<bool> done{false};
    };
    constexpr std::size_t treesPerRun = 25;
    std::vector<std::vector<dlib::impl::regression_tree>> forests(in.length());
    std::vector<std::unique_ptr<Run>> runs;
    std::atomic<bool> failed{false};
    std::size_t releasedRuns = 0;
    tbb::task_group readers;
    try {
        for (auto& forest : forests) {
            forest.resize(in.length());
            for (std::size_t first = 0; first < forest.size() && !failed; first += treesPerRun) {
                auto run = std::make_unique<Run>();
                run->forest = &forest;
                run->first = first;
                run->count = std::min(treesPerRun, forest.size() - first);
                run->from = in.at();
                for (std::size_t t = 0; t < run->count; ++t) in.skipTree();
                run->to = in.at();
                readers.run([r = run.get(), &failed] {
                    try {
                        ModelBytes trees(r->from, r->to);
                        for (std::size_t t = 0; t < r->count; ++t) trees.tree((*r->forest)[r->first + t]);
                        if (!trees.atEnd()) failed = true;
                    } catch (...) {
                        failed = true;
                    }
                    r->done.store(true, std::memory_order_release);
                });
                runs.push_back(std::move(run));
                while (releasedRuns < runs.size() && runs[releasedRuns]->done.load(std::memory_order_acquire))
                    map.release(runs[releasedRuns++]->to);
            }
        }
    } catch (...) {
        readers.wait();
        throw;
    }
    readers.wait();
    if (failed) throw std::runtime_error("bad tree");
    return forests;
}

// The predictor's forests, which dlib keeps private and offers to fill only
// by copy. An explicit instantiation may name a private member; the pointer
// to it leaves through a friend function.
struct PredictorForests {
    using Type = std::vector<std::vector<dlib::impl::regression_tree>> dlib::shape_predictor::*;
    friend Type forestsOf(PredictorForests);
};
template <typename Tag, typename Tag::Type member>
struct MemberOf {
    friend typename Tag::Type forestsOf(Tag) { return member; }
};
template struct MemberOf<PredictorForests, &dlib::shape_predictor::forests>;

// The predictor from its file, or nothing when the file holds something
// this reader does not expect.
std::unique_ptr<dlib::shape_predictor> quickRead(const std::string& path) {
    using Point = dlib::vector<float, 2>;
    ModelMap map(path);
    ModelBytes in(map.begin(), map.end());
    if (in.integer(4) != 1) return nullptr;  // the version dlib writes
    dlib::matrix<float, 0, 1> initial;
    in.column(initial);
    // Isolated: while it waits for the trees, this thread (which holds the
    // predictor's first use) takes only their tasks, never another task of
    // the pool that could ask for the predictor again.
    std::vector<std::vector<dlib::impl::regression_tree>> forests =
        tbb::this_task_arena::isolate([&] { return readForests(in, map); });
    std::vector<std::vector<unsigned long>> anchors(in.length());
    for (auto& a : anchors) {
        a.resize(in.length());
        for (unsigned long& i : a) i = in.count();
    }
    std::vector<std::vector<Point>> deltas(in.length());
    for (auto& d : deltas)
        for (d.resize(in.length()); Point & q : d) q.x() = in.number(), q.y() = in.number();
    if (!in.atEnd() || initial.size() == 0 || initial.size() % 2 != 0 || anchors.size() != forests.size() ||
        deltas.size() != forests.size())
        return nullptr;

    // dlib keeps each feature pixel as its nearest point of the mean shape
    // and an offset from it, and builds that pair from the pixel itself:
    // the pixel is worked back here so that dlib makes the very pair read.
    const unsigned long parts = static_cast<unsigned long>(initial.size() / 2);
    std::vector<std::vector<Point>> pixels(deltas.size());
    for (std::size_t c = 0; c < deltas.size(); ++c) {
        if (anchors[c].size() != deltas[c].size()) return nullptr;
        pixels[c].resize(deltas[c].size());
        for (std::size_t i = 0; i < deltas[c].size(); ++i) {
            if (anchors[c][i] >= parts) return nullptr;
            const Point at = dlib::impl::location(initial, anchors[c][i]);
            // The coordinate whose offset from `a` is exactly `d`: the rounded
            // sum, else a neighbour a few steps away.
            const auto back = [](float a, float d) -> std::optional<float> {
                float lo = a + d, hi = lo;
                for (int k = 0; k < 8; ++k, lo = std::nextafter(lo, -INFINITY), hi = std::nextafter(hi, INFINITY)) {
                    if (lo - a == d) return lo;
                    if (hi - a == d) return hi;
                }
                return std::nullopt;
            };
            const std::optional<float> x = back(at.x(), deltas[c][i].x()), y = back(at.y(), deltas[c][i].y());
            if (!x || !y) return nullptr;
            pixels[c][i] = Point(*x, *y);
        }
        std::vector<unsigned long> anchor;
        std::vector<Point> delta;
        dlib::impl::create_shape_relative_encoding(initial, pixels[c], anchor, delta);
        if (anchor != anchors[c]) return nullptr;
        for (std::size_t i = 0; i < delta.size(); ++i)
            if (delta[i].x() != deltas[c][i].x() || delta[i].y() != deltas[c][i].y()) return nullptr;
    }
    // dlib's constructor takes the forests by copy, which costs more than
    // reading them: it is given none, and the forests read are moved in.
    auto model = std::make_unique<dlib::shape_predictor>(
        initial, std::vector<std::vector<dlib::impl::regression_tree>>{}, pixels);
    (*model).*forestsOf(PredictorForests{}) = std::move(forests);
    return model;
}

struct Predictor {
    std::once_flag once;
    std::unique_ptr<const dlib::shape_predictor> model;
};

Predictor& predictor() {
    static Predictor p;
    std::call_once(p.once, [] {
        std::unique_ptr<dlib::shape_predictor> model;
        try {
            model = quickRead(landmarkModelPath());
        } catch (...) {
        }
        try {
            if (!model) {
                model = std::make_unique<dlib::shape_predictor>();
                dlib::deserialize(landmarkModelPath()) >> *model;
            }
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

std::optional<std::string> quickLandmarkModelBytes(const std::string& path) {
    try {
        const std::unique_ptr<dlib::shape_predictor> model = quickRead(path);
        if (!model) return std::nullopt;
        std::ostringstream out;
        dlib::serialize(*model, out);
        return std::move(out).str();
    } catch (...) {
        return std::nullopt;
    }
}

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

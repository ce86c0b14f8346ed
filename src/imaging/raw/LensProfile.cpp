#include "imaging/raw/LensProfile.h"

#include <lensfun.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace qf::imaging {
namespace {

// lensfun's database, read once from the installed data. Its lookups only
// read, but the library promises nothing about concurrent callers, so they
// take turns; corrections run on the found objects without the lock.
struct Database {
    lfDatabase db;
    bool loaded = false;
    std::mutex lock;
    Database() { loaded = db.Load() == LF_NO_ERROR; }
};

Database& database() {
    static Database instance;
    return instance;
}

// lensfun returns lists it allocated; they are freed with lf_free.
template <typename T>
struct LfList {
    const T** items;
    explicit LfList(const T** list) : items(list) {}
    ~LfList() { lf_free(items); }
    LfList(const LfList&) = delete;
    LfList& operator=(const LfList&) = delete;
};

template <typename T>
bool hasAny(T* const* list) {
    return list && list[0];
}

bool calibrated(const lfLens* lens) {
    return hasAny(lens->CalibDistortion) || hasAny(lens->CalibTCA) || hasAny(lens->CalibVignetting);
}

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

float positiveOr(double value, float fallback) {
    return std::isfinite(value) && value > 0.0 ? float(value) : fallback;
}

// Bilinear sample of one channel, clamped to the picture's edge.
inline float sample(const Bitmap& src, float x, float y, int channel) {
    const int w = src.width, h = src.height;
    x = std::clamp(x, 0.0f, float(w - 1));
    y = std::clamp(y, 0.0f, float(h - 1));
    const int x0 = std::min(int(x), w - 1), y0 = std::min(int(y), h - 1);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const float* r0 = src.row<float>(y0);
    const float* r1 = src.row<float>(y1);
    const float top = r0[x0 * 4 + channel] + (r0[x1 * 4 + channel] - r0[x0 * 4 + channel]) * fx;
    const float bottom = r1[x0 * 4 + channel] + (r1[x1 * 4 + channel] - r1[x0 * 4 + channel]) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

struct LensProfile::Impl {
    const lfCamera* camera = nullptr;  // owned by the database, which lives to the end
    const lfLens* lens = nullptr;
    float focal = 0.0f, aperture = 0.0f, distance = 0.0f;
};

LensProfile LensProfile::find(const LensShot& shot) {
    if (shot.cameraModel.empty() || shot.lensModel.empty()) return {};
    Database& data = database();
    auto impl = std::make_shared<Impl>();
    {
        std::lock_guard guard(data.lock);
        if (!data.loaded) return {};
        LfList<lfCamera> cameras(data.db.FindCamerasExt(orNull(shot.cameraMaker), shot.cameraModel.c_str()));
        if (!cameras.items || !cameras.items[0]) return {};
        impl->camera = cameras.items[0];
        // Most likely first; a lens known only by name cannot correct anything.
        LfList<lfLens> lenses(data.db.FindLenses(impl->camera, orNull(shot.lensMaker), shot.lensModel.c_str()));
        for (int i = 0; lenses.items && lenses.items[i] && !impl->lens; ++i)
            if (calibrated(lenses.items[i])) impl->lens = lenses.items[i];
    }
    if (!impl->lens) return {};
    // A prime's focal length is known even when the file leaves it out; a
    // zoom's distortion cannot be guessed.
    const lfLens& lens = *impl->lens;
    const bool prime = lens.MinFocal > 0 && lens.MinFocal == lens.MaxFocal;
    impl->focal = positiveOr(shot.focalLength, prime ? lens.MinFocal : 0.0f);
    if (impl->focal <= 0.0f) return {};
    impl->aperture = positiveOr(shot.aperture, 0.0f);
    impl->distance = positiveOr(shot.distance, 1000.0f);  // lensfun's stand-in for "far"
    LensProfile profile;
    profile.impl_ = std::move(impl);
    return profile;
}

std::string LensProfile::cameraName() const {
    if (!impl_) return {};
    return std::string(lf_mlstr_get(impl_->camera->Maker)) + " " + lf_mlstr_get(impl_->camera->Model);
}

std::string LensProfile::lensName() const { return impl_ ? lf_mlstr_get(impl_->lens->Model) : std::string(); }

bool LensProfile::apply(Bitmap& image) const {
    if (!impl_ || image.empty() || image.format != PixelFormat::RGBAf) return false;
    const int w = image.width, h = image.height;
    lfModifier modifier(impl_->lens, impl_->camera->CropFactor, w, h);
    int wanted = LF_MODIFY_DISTORTION | LF_MODIFY_TCA | LF_MODIFY_SCALE;
    // Vignetting depends on the aperture: without it, better none than wrong.
    if (impl_->aperture > 0.0f) wanted |= LF_MODIFY_VIGNETTING;
    // Scale 0: enlarge just enough that corrected barrel distortion leaves no
    // empty corners.
    const int active = modifier.Initialize(impl_->lens, LF_PF_F32, impl_->focal, impl_->aperture, impl_->distance, 0.0f,
                                           impl_->lens->Type, wanted, false);
    const bool vignetting = active & LF_MODIFY_VIGNETTING;
    const bool geometry = active & (LF_MODIFY_DISTORTION | LF_MODIFY_TCA | LF_MODIFY_SCALE);
    if (!vignetting && !geometry) return false;

    const int roles = LF_CR_4(RED, GREEN, BLUE, UNKNOWN);
    const tbb::blocked_range<int> rows(0, h, 16);
    // Vignetting is measured on the picture as the lens drew it: fix it first.
    // lensfun's vector path scales the alpha lane along with the colours, so
    // each band puts its alpha back.
    if (vignetting)
        tbb::parallel_for(rows, [&](const tbb::blocked_range<int>& r) {
            float* first = image.row<float>(r.begin());
            const std::size_t count = std::size_t(w) * r.size();
            std::vector<float> alpha(count);
            for (std::size_t i = 0; i < count; ++i) alpha[i] = first[i * 4 + 3];
            modifier.ApplyColorModification(first, 0.0f, float(r.begin()), w, int(r.size()), roles, int(image.rowBytes()));
            for (std::size_t i = 0; i < count; ++i) first[i * 4 + 3] = alpha[i];
        });
    if (!geometry) return true;

    // Each corrected pixel reads its red, green and blue from where the lens
    // put them in the source.
    const Bitmap source = image;
    tbb::parallel_for(rows, [&](const tbb::blocked_range<int>& r) {
        std::vector<float> coords(std::size_t(w) * 6);
        for (int y = r.begin(); y < r.end(); ++y) {
            float* out = image.row<float>(y);
            if (!modifier.ApplySubpixelGeometryDistortion(0.0f, float(y), w, 1, coords.data())) continue;
            for (int x = 0; x < w; ++x) {
                const float* c = &coords[std::size_t(x) * 6];
                for (int ch = 0; ch < 3; ++ch) out[x * 4 + ch] = sample(source, c[ch * 2], c[ch * 2 + 1], ch);
            }
        }
    });
    return true;
}

}  // namespace qf::imaging

#include "engine/render/RetouchCache.h"

#include <iterator>

#include "engine/render/ImageHelpers.h"
#include "imaging/Context.h"

namespace qf {

using imaging::Image;
using imaging::Rect;

namespace {

constexpr std::size_t kEntries = 2;
constexpr std::size_t kBytes = std::size_t(160) << 20;
// 32-bit float RGBA over a 2500 × 2500 preview.
constexpr std::size_t kEntryBytes = std::size_t(2500) * 2500 * 16;

// The kept pixels over the input (they replace it where they lie).
Image pasted(const Image& pixels, const Image& input) {
    const Rect E = input.extent();
    if (pixels.extent().contains(E)) return pixels.cropped(E);
    const Image inside = Image::constantColor(imaging::Color::white()).cropped(pixels.extent());
    return PortraitRetouch::blend(pixels, input, inside).orElse(input);
}

// The recipe with the settings that act only after the retouch (the tone
// cube's, sharpening, vignette and grain) set neutral: moving them leaves
// the retouch as it was.
Adjustments upstream(const Adjustments& r) {
    static const Adjustments n = Adjustments::neutral();
    Adjustments u = r;
    u.contrast = n.contrast, u.whites = n.whites, u.blacks = n.blacks, u.vibrance = n.vibrance;
    u.saturation = n.saturation, u.curves = n.curves;
    u.mixHue = n.mixHue, u.mixSaturation = n.mixSaturation, u.mixLuminance = n.mixLuminance;
    u.gradeShadows = n.gradeShadows, u.gradeMidtones = n.gradeMidtones, u.gradeHighlights = n.gradeHighlights;
    u.gradeGlobal = n.gradeGlobal, u.gradeBlending = n.gradeBlending, u.gradeBalance = n.gradeBalance;
    u.sharpening = n.sharpening, u.vignette = n.vignette, u.vignetteMidpoint = n.vignetteMidpoint, u.grain = n.grain;
    return u;
}

}  // namespace

bool RetouchCache::Entry::matches(const Key& key, const Adjustments& before) const {
    const std::shared_ptr<const void> m = maker.lock(), b = base.lock();
    return m && b && m == key.maker && b.get() == key.base.node().get() && isRAW == key.isRAW &&
           cameraLUT == key.cameraLUT && cropping == key.cropping && recipe == before;
}

Image RetouchCache::get(const Key& key, const Image& input, const Retouch& retouch) {
    if (!key.maker || !key.base || !input) {
        Rect changed;
        return retouch(changed);
    }
    const Adjustments before = upstream(key.recipe);
    {
        const std::lock_guard hold(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->matches(key, before)) {
                entries_.splice(entries_.begin(), entries_, it);
                return pasted(entries_.front().pixels, input);
            }
    }
    Rect changed;
    const Image out = retouch(changed);
    // A recipe holding a NaN equals nothing and would never be found again.
    if (!(before == before)) return out;
    const Rect S = changed.intersected(input.extent()).integral();
    if (!out || out.isSameAs(input) || S.isEmpty() || S.isInfinite()) return out;
    const std::size_t bytes = std::size_t(S.width) * std::size_t(S.height) * 16;
    if (bytes > kEntryBytes) return out;
    static const imaging::Context context;
    const Image pixels = context.materialize(out.cropped(S), imaging::PixelFormat::RGBAf);
    if (!pixels) return out;

    const std::lock_guard hold(mutex_);
    ++renders_;
    Entry e{key.maker, key.base.node(), before, key.isRAW, key.cameraLUT, key.cropping, pixels, bytes};
    entries_.push_front(std::move(e));
    std::size_t total = 0;
    entries_.remove_if([](const Entry& e) { return e.maker.expired() || e.base.expired(); });
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool over = it != entries_.begin() && (total + it->bytes > kBytes);
        if (over || std::size_t(std::distance(entries_.begin(), it)) >= kEntries) {
            it = entries_.erase(it);
        } else {
            total += it->bytes;
            ++it;
        }
    }
    return pasted(pixels, input);
}

void RetouchCache::forgetGone() {
    const std::lock_guard hold(mutex_);
    entries_.remove_if([](const Entry& e) { return e.maker.expired() || e.base.expired(); });
}

int RetouchCache::renders() const {
    const std::lock_guard hold(mutex_);
    return renders_;
}

}  // namespace qf

#include "engine/render/RetouchCache.h"

#include <algorithm>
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
// The kept masks of one input (16-bit RGBA): two masks over a whole preview.
constexpr std::size_t kMaskBytes = std::size_t(2500) * 2500 * 8 * 2;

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

// The retouch's recipe with the portrait's sliders set neutral too: the
// chain's input-only masks stay as they were while those move. What the
// input is made from (reshaping, donor eyes, the people picked) and the
// brushes and body-skin switch the masks read stay in.
Adjustments inputOnly(const Adjustments& r) {
    static const Portrait n;
    Adjustments u = upstream(r);
    Portrait& p = u.portrait;
    p.smooth = n.smooth, p.wrinkles = n.wrinkles, p.freckles = n.freckles, p.melasma = n.melasma;
    p.pores = n.pores, p.shine = n.shine, p.skinWarmth = n.skinWarmth, p.skinSaturation = n.skinSaturation;
    p.contour = n.contour, p.keepNatural = n.keepNatural;
    p.eyeColor = n.eyeColor, p.glare = n.glare, p.lensCast = n.lensCast, p.whites = n.whites;
    p.irisClarity = n.irisClarity, p.brows = n.brows, p.lashes = n.lashes;
    p.lipColor = n.lipColor, p.lipSaturation = n.lipSaturation;
    p.blackHair = n.blackHair, p.hairColor = n.hairColor, p.greyCover = n.greyCover, p.hairShine = n.hairShine;
    return u;
}

// Which face masks the set holds and where: with the sliders out of the
// key, the set may hold other masks (the person mask comes only when a
// slider needs it).
std::array<std::optional<Rect>, 15> presence(const FaceMasks& faces) {
    std::array<std::optional<Rect>, 15> out;
    const auto parts = faces.parts();
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (*parts[i]) out[i] = faces.supports[i].value_or(Rect::infinite());
    return out;
}

}  // namespace

PortraitRetouch::MaskKeeper RetouchCache::masks(const Key& key, const FaceMasks& faces, const Rect& input) {
    if (!key.maker || !key.base || input.isInfinite() ||
        std::size_t(std::max(input.width, 0.0)) * std::size_t(std::max(input.height, 0.0)) * 16 > kEntryBytes)
        return {};
    const Adjustments recipe = inputOnly(key.recipe);
    if (!(recipe == recipe)) return {};
    const auto present = presence(faces);
    std::shared_ptr<Masks> found;
    {
        const std::lock_guard hold(mutex_);
        maskEntries_.remove_if([](const MaskEntry& e) { return e.maker.expired() || e.base.expired(); });
        for (auto it = maskEntries_.begin(); it != maskEntries_.end(); ++it) {
            const std::shared_ptr<const void> m = it->maker.lock(), b = it->base.lock();
            if (m == key.maker && b.get() == key.base.node().get() && it->isRAW == key.isRAW &&
                it->cameraLUT == key.cameraLUT && it->cropping == key.cropping && it->present == present &&
                it->recipe == recipe) {
                maskEntries_.splice(maskEntries_.begin(), maskEntries_, it);
                found = it->masks;
                break;
            }
        }
        if (!found) {
            found = std::make_shared<Masks>();
            maskEntries_.push_front(
                {key.maker, key.base.node(), recipe, key.isRAW, key.cameraLUT, key.cropping, present, found});
            while (maskEntries_.size() > kEntries) maskEntries_.pop_back();
        }
    }
    return [found, count = maskRenders_](int slot, const std::function<Image()>& make) {
        if (slot < 0) return make();
        {
            const std::lock_guard hold(found->mutex);
            if (std::size_t(slot) < found->kept.size() && found->kept[std::size_t(slot)])
                return found->kept[std::size_t(slot)];
        }
        const Image made = make();
        const Rect e = made ? made.extent() : Rect();
        const std::size_t bytes = e.isEmpty() ? 0 : std::size_t(e.width) * std::size_t(e.height) * 8;
        const std::lock_guard hold(found->mutex);
        if (made && found->bytes + bytes <= kMaskBytes) {
            if (found->kept.size() <= std::size_t(slot)) found->kept.resize(std::size_t(slot) + 1);
            if (!found->kept[std::size_t(slot)]) found->bytes += bytes;
            found->kept[std::size_t(slot)] = made;
            ++*count;
        }
        return made;
    };
}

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
    maskEntries_.remove_if([](const MaskEntry& e) { return e.maker.expired() || e.base.expired(); });
}

int RetouchCache::maskRenders() const { return maskRenders_->load(); }

int RetouchCache::renders() const {
    const std::lock_guard hold(mutex_);
    return renders_;
}

}  // namespace qf

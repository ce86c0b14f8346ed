#pragma once
// The render chain's small cache of portrait retouches. While a portrait is
// edited, renders repeat with the same portrait on the same input (another
// slider further down the chain moves, the before/after view): the chain's
// retouch is then rendered once into memory (32-bit float, so the pixels are
// the very ones a render would compute) over the part it changed, and later
// renders read those pixels.
//
// An entry is found only by the full value of what the retouch is made
// from: the face-mask set's maker (see FaceMasks::maker), the very base
// image, the whole recipe but for the settings that act only after the
// retouch (tone cube, sharpening, vignette, grain), the RAW flag, the camera
// look and the crop switch. Entries hold their maker and base weakly and are dropped once
// either is gone. At most two entries and 160 MB are kept; a retouch larger
// than a preview is not kept at all (exports render once).
//
// Below the retouches, the cache keeps the masks the chain works out from
// its input alone (skin and hair): they stay while only the portrait's
// sliders move, so the first render after a slider moved does not find the
// skin again. Their key is the retouch's without those sliders, plus which
// face masks the set holds and where. Two inputs are kept, at most 100 MB
// of masks each.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/render/ColorLUT.h"
#include "engine/render/FaceMasks.h"
#include "engine/render/StageEngines.h"
#include "imaging/Image.h"
#include "recipe/Adjustments.h"

namespace qf {

class RetouchCache {
public:
    struct Key {
        std::shared_ptr<const void> maker;
        imaging::Image base;
        Adjustments recipe;
        bool isRAW = false;
        CubeData cameraLUT;
        bool cropping = false;
    };
    // Retouches the input; sets where the result differs from it.
    using Retouch = std::function<imaging::Image(imaging::Rect& changed)>;

    // The retouched input: from the cache when the key was seen, else made
    // by `retouch` (and kept when it changed a part small enough).
    imaging::Image get(const Key& key, const imaging::Image& input, const Retouch& retouch);

    // The keeper of the chain's input-only masks for the key and the face
    // masks it is given (see MaskKeeper); null when nothing may be kept (no
    // maker, or an input larger than a preview).
    PortraitRetouch::MaskKeeper masks(const Key& key, const FaceMasks& faces, const imaging::Rect& input);

    // Drops the entries whose base or maker is gone (a photo closed): the
    // render chain calls it on every render, so their pixels do not stay.
    void forgetGone();

    // How many retouches were rendered into the cache (tests, benchmarks).
    int renders() const;
    // How many input masks were rendered and kept (tests, benchmarks).
    int maskRenders() const;

private:
    struct Entry {
        std::weak_ptr<const void> maker, base;
        Adjustments recipe;
        bool isRAW = false;
        CubeData cameraLUT;
        bool cropping = false;
        imaging::Image pixels;  // the retouch over the part it changed
        std::size_t bytes = 0;

        // `before` is the key's recipe with the later settings set neutral.
        bool matches(const Key& key, const Adjustments& before) const;
    };

    // The masks kept for one input, filled slot by slot as stages need them.
    struct Masks {
        std::mutex mutex;
        std::vector<imaging::Image> kept;
        std::size_t bytes = 0;
    };
    struct MaskEntry {
        std::weak_ptr<const void> maker, base;
        Adjustments recipe;  // with the portrait's sliders set neutral
        bool isRAW = false;
        CubeData cameraLUT;
        bool cropping = false;
        std::array<std::optional<imaging::Rect>, 15> present;  // each face mask's support, or none
        std::shared_ptr<Masks> masks;
    };

    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // the latest used first
    std::list<MaskEntry> maskEntries_;  // the latest used first
    int renders_ = 0;
    std::shared_ptr<std::atomic<int>> maskRenders_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace qf

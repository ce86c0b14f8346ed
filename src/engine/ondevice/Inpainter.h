#pragma once
// The on-device inpainter: an inpainting model that repaints a masked area of
// a photo from its surroundings. The healer hands it each heal stroke when it
// is installed and the heal panel's "heal.ai" default allows it.
//
// No inpainting model is installed yet: isInstalled() answers false and
// fill() gives no image, so every stroke takes the healer's classic patch.
// The model download and the ONNX runtime fill this in later without changing
// callers; results are then kept by key (24 at most, oldest dropped first).
#include <mutex>
#include <string>

#include "engine/masks/LruCache.h"
#include "imaging/Image.h"

namespace qf {

class Inpainter {
public:
    // True when the inpainting model is present in the models folder. Never
    // fails; loads nothing.
    static bool isInstalled();

    // The one process-wide inpainter.
    static Inpainter& shared();

    // `image` with the area where the grey `mask` is white repainted, over
    // the image's extent; the image itself for an empty mask; no image when
    // the model cannot run. `key` names the image size and the strokes so far:
    // an equal key returns the stored result. Calls are serialised.
    imaging::Image fill(const imaging::Image& image, const imaging::Image& mask, const std::string& key);

private:
    Inpainter() = default;
    std::mutex lock_;
    // Results counted by their pixels as half floats.
    LruCache<std::string, imaging::Image> results_{24, std::size_t(1) << 30};
};

}  // namespace qf

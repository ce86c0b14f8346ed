#pragma once
// The on-device inpainter: an inpainting network that repaints a marked area
// of a photo from its surroundings. The healer hands it each heal stroke when
// it is installed and the heal panel's "heal.ai" default allows it.
//
// The network is an ONNX file in the models folder (ModelCatalog.json, group
// "inpainter") run through OpenCV's dnn module, on a fixed 800 × 800 square:
//   "image" [1, 3, 800, 800] sRGB RGB in 0..1, "mask" [1, 1, 800, 800] 1 where
//   to fill, 0 elsewhere → "output" [1, 3, 800, 800] sRGB RGB in 0..1.
// fill() cuts a square around the marked area (2.5 times its larger side, at
// least a quarter of the photo's shorter side, never more than that side),
// scales it to 800 × 800, runs the network, scales the result back and
// blends it in through a softened, slightly grown mask.
//
// Network results are kept (24 at most, the oldest dropped) under a SHA-256
// of exactly what the network saw: the rendered square, its mask and the
// square's place. So a fill is served again only for the same pixels, never
// for another photo with the same strokes or for this photo after a change
// upstream. When the file is missing, or anything fails, fill() gives no
// image and the healer takes its classic patch; a failed load is remembered
// until the file changes or compileDownloaded() runs.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/LocalModel.h"
#include "engine/masks/LruCache.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"

namespace qf {

class Inpainter {
public:
    // The model file(s) and the sum of their pinned sizes.
    static std::vector<ModelFile> files();
    static std::int64_t totalSize();

    // True when the model file is present with its pinned size. Never fails;
    // loads nothing.
    static bool isInstalled();

    // After a download: proves the digest and loads the network once.
    // Throws ModelError when the file is wrong or the network cannot run.
    static void compileDownloaded();

    // Deletes the model file (failures ignored) and unloads, without waiting
    // for a fill in progress: that fill lets the network go as it ends.
    static void remove();

    // The one process-wide inpainter.
    static Inpainter& shared();

    // `image` with the area where the grey `mask` is light (above 60 of 255)
    // repainted, over the image's extent; the image itself when the mask
    // marks nothing; no image when the model cannot run or the image has no
    // usable extent. `key` is the caller's name for the request; results are
    // found by what the network sees, not by it. Calls are serialised.
    imaging::Image fill(const imaging::Image& image, const imaging::Image& mask, const std::string& key);

    // Forgets every kept result (a photo was opened, the model changed).
    void clearCache();
    // Forgets the results and the loaded network (waits for a fill in progress).
    void unload();
    // How many network results are kept.
    std::size_t cachedResults() const { return results_.count(); }

    // The marked pixels' bounding rectangle within `area`, found on a raster
    // 256 pixels across; nothing when no pixel is above 60 of 255.
    static std::optional<imaging::Rect> maskBounds(const imaging::Image& mask, const imaging::Rect& area);
    // The square the network sees for marked bounds `marked` on a photo of
    // extent `extent` (integral, inside the extent); empty when the extent is.
    static imaging::Rect square(const imaging::Rect& marked, const imaging::Rect& extent);

    struct Network;

private:
    Inpainter() = default;
    std::shared_ptr<Network> loaded();  // with lock_ held
    imaging::Image fillLocked(const imaging::Image& image, const imaging::Image& mask, const std::string& key);

    std::mutex lock_;
    std::shared_ptr<Network> net_;
    std::string failedFiles_;  // the files' identity when loading last failed
    std::string loadedFiles_;  // the files' identity the loaded network came from
    std::atomic<bool> letGo_{false};  // remove() met a fill: it drops the network as it ends
    // Network outputs (800 × 800 RGBA8) by the digest of their inputs.
    LruCache<std::string, std::shared_ptr<const imaging::Bitmap>> results_{24, std::size_t(24) * 800 * 800 * 4};
};

}  // namespace qf

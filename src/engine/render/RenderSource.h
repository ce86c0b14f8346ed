#pragma once
// What rendering a photo at full size needs of the opened photo: its decoded
// base for a recipe, its RAW flag and camera cube, its image properties and
// the detections a recipe asks for. The export path and the headless modes
// take this interface, so the opened photo with its detection caches and the
// plain file decoder (DecodedPhoto) both serve them.
#include <optional>

#include "engine/render/ColorLUT.h"
#include "engine/render/FaceMasks.h"
#include "imaging/Image.h"
#include "imaging/metadata/ImageProperties.h"
#include "recipe/Adjustments.h"

namespace qf {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

class RenderSource {
public:
    virtual ~RenderSource() = default;

    virtual bool isRAW() const = 0;
    // Decoded pixel size before any edit (upright).
    virtual PixelSize fullSize() const = 0;
    // The file's properties as read when it was opened (EXIF, TIFF, GPS, IPTC…).
    virtual imaging::ImageProperties properties() const = 0;
    // The learned camera-look cube (17³), or null.
    virtual CubeData cameraLUT() const { return {}; }

    // The photo at full resolution as it enters the chain for this recipe
    // (RAW developed with the recipe's RAW settings, other files upright), or
    // a null image when it cannot be decoded. May throw on a read failure.
    virtual imaging::Image fullBase(const Adjustments& recipe) = 0;

    // Detections fitted to `base`, only when the recipe needs them; null /
    // nothing otherwise or when nothing is found.
    virtual imaging::Image maskIfNeeded(const Adjustments&, const imaging::Image&) { return {}; }
    virtual std::optional<FaceMasks> facesIfNeeded(const Adjustments&, const imaging::Image&) { return std::nullopt; }
    virtual imaging::Image subjectIfNeeded(const Adjustments&, const imaging::Image&) { return {}; }

    // Does ahead what those detections find on the photo's preview rather
    // than on the base (the faces), so that an export can do it while the
    // full-size base develops. Safe to call beside fullBase.
    virtual void prepareDetections(const Adjustments&) {}
};

}  // namespace qf

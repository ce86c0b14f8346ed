#pragma once
// Faces with their landmarks on one upright bitmap, and the soft per-part
// masks drawn from them. (The quick face fixes that blend through these
// masks share the namespace; see StageEngines.h.)
//
// Positions are in the vision convention: normalised to the analysed bitmap,
// origin at the bottom left. A point (x, y) lies at (E.minX + x·E.width,
// E.minY + y·E.height) in an image of extent E, so masks need no flip.
//
// masks() draws every part as vector shapes (antialiased, non-zero winding)
// into a bitmap at most 1024 px on the long side, stretches it onto the
// extent and softens it with a Gaussian blur whose sigma is a fixed fraction
// of the extent's long edge, so a preview and a full-size export look alike:
//   clearSkin  0.003   inner face less eyes, brows, lips and nose
//   eyes       0.0015  the eyes grown by half
//   underEyes  0.004   a band below each eye less the eye
//   teeth      0.001   the mouth opening
//   faceSkin   0.004   the whole face less eyes, brows and lips
//   iris       0.0008  a ring around each pupil, inside the eye
//   glasses    0.004   where spectacle lenses sit, eye cut out
//   hairRegion 0.005   colour-coded: red the crown, green crown and a wide
//                      surround of the head, face cut out
//   lips       0.0008  outer lips less the mouth opening
//   brows      0.001   thick strokes along each eyebrow
//   lashes     0.0006  thin strokes along the upper eye outline
//   sclera     0.0006  the eye less a disc around the pupil
//   sculpt     none    colour-coded: red where the face is usually lit,
//                      green where it is usually shaded (FaceSculpt.cpp)
// `skin` is the caller's mask, stored unchanged; `person` and `info` are
// left absent. Every drawn mask comes with its support (four blur radii
// beyond the drawing), so the stages blending through it work only there.
// A mask whose raster fails is absent; the others are unaffected. With no
// faces every drawn mask is present and black.
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/FaceMasks.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/Rect.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionImage.h"
#include "recipe/Adjustments.h"

namespace qf::FaceParts {

// Faces narrower than this share of the bitmap's width are dropped.
inline constexpr double minimumFaceWidth = 0.01;

// The faces of the bitmap with their landmarks, in the detector's order;
// empty when nothing was found or detection failed.
std::vector<vision::FaceShape> detect(const imaging::Bitmap& bitmap);
// The same from the candidates of a face search already made on the
// picture (vision::detectFaceRectangles).
std::vector<vision::FaceShape> detect(const imaging::Bitmap& bitmap, const std::vector<vision::FaceRect>& candidates);
// The same on the picture's grey copy (vision::greyOf), made already.
std::vector<vision::FaceShape> detect(const vision::GreyPixels& grey, const std::vector<vision::FaceRect>& candidates);

// What becomes of a drawn mask once it is drawn, given its support and
// whether it is colour-coded (hairRegion, sculpt): the mask kept in its
// place (the drawn one, or what the caller made of it).
using Settle = std::function<imaging::Image(const imaging::Image& drawn, const imaging::Rect& support, bool coloured)>;

// The per-part masks of the faces over `extent`, with `skin` as the skin
// mask. A non-finite or empty extent gives every drawn mask absent. With
// `settle`, each drawn mask is handed to it on the thread that drew it, as
// soon as it is drawn, the widest parts first: a caller that renders every
// part waits for the slowest part's drawing and render, not for every
// drawing and then the slowest render.
FaceMasks masks(const std::vector<vision::FaceShape>& faces, const imaging::Rect& extent, const imaging::Image& skin,
                const Settle& settle = {});

using Parts = FaceMaskParts;

// The drawn part masks the face fixes and the portrait stages of `recipe`
// read: a set drawn with only these renders the recipe as the whole set
// does. (The hair, the widest of them, alone takes about as long to settle
// at full size as the small parts together.)
Parts readBy(const Adjustments& recipe);

// masks() with only the `wanted` parts drawn, the others absent (every
// part without a choice).
FaceMasks masks(const std::vector<vision::FaceShape>& faces, const imaging::Rect& extent, const imaging::Image& skin,
                const std::optional<Parts>& wanted, const Settle& settle = {});

// The bounding box of the points; nothing for none.
std::optional<vision::NormRect> bounds(const std::vector<vision::NormPoint>& points);

// The sculpt map of the faces over `extent`: red highlight and green shadow
// spots placed on each face's landmarks; black without faces, no image for
// an empty or infinite extent. `support`, when given, receives where the map
// may differ from black.
imaging::Image sculptMap(const std::vector<vision::FaceShape>& faces, const imaging::Rect& extent,
                         imaging::Rect* support = nullptr);

// The bitmap size the masks of `extent` are drawn at: 1024 on the long side,
// at least 1 pixel each way.
struct RasterSize {
    int width = 0;
    int height = 0;
    bool operator==(const RasterSize&) const = default;
};
RasterSize rasterSize(const imaging::Rect& extent);

}  // namespace qf::FaceParts

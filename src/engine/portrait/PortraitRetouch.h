#pragma once
// The portrait retouch chain in the output frame: skin masks refined by the
// skin brush, the skin stages (smooth, wrinkles, freckles, melasma, shine,
// skin warmth and saturation, contour), the eye, lip and hair stages and the
// garment recolouring. Every radius is a fraction of the long edge L, so a
// preview and an export look alike; each stage blends a changed image over
// the current one through a mask and is skipped when its setting is neutral,
// its mask absent or its kernel unavailable. The chain's entry point,
// PortraitRetouch::apply, is declared with the other stage engines.
#include <optional>
#include <vector>

#include "engine/render/FaceMasks.h"
#include "engine/render/ImageHelpers.h"
#include "engine/render/StageEngines.h"
#include "imaging/Image.h"
#include "imaging/Kernel.h"
#include "recipe/Portrait.h"

namespace qf::PortraitRetouch {

// The grid a large frame's skin readings are made on: whole frame pixels,
// `factor` to a grid pixel, the grid `w` at the origin, with the image
// averaged onto it (held where the skin is read). No colour on a frame no
// larger than twice the preview's, which is read at its own size.
struct SkinGrid {
    imaging::Rect frame, w;
    int factor = 1;
    imaging::Image colour;
    // `m` (over the frame) averaged onto the grid.
    imaging::Image reduced(const imaging::Image& m) const;
    // A frame rectangle on the grid, with the two grid pixels the smooth
    // enlargement reads beside each frame pixel; the whole grid when
    // infinite.
    imaging::Rect onGrid(const imaging::Rect& r) const;
    // A grid image brought up smoothly over the frame.
    imaging::Image enlarged(const imaging::Image& m) const;
};

struct SkinAreas {
    imaging::Image all;     // face and body skin, widened by paint strokes
    imaging::Image smooth;  // all, kept to flat skin (larger than a preview: only when smoothing)
    imaging::Image face;    // face skin, cut by erase strokes only
    imaging::Image flat;    // where the image is flat, which smooth keeps to; absent when not read
    // Where all (and smooth) and face may differ from black; infinite when
    // not known.
    imaging::Rect allSupport = imaging::Rect::infinite();
    imaging::Rect faceSupport = imaging::Rect::infinite();
    SkinGrid grid;  // where the readings were made
};

// The three skin masks of the image.
SkinAreas skinAreas(const Portrait& p, const imaging::Image& image, const FaceMasks& masks, double L);

// The skin-coloured parts of the person mask; no image without one.
imaging::Image bodySkin(const imaging::Image& image, const imaging::Image& person);

// The mask with painted strokes set to 1 and erased ones to 0 (a black mask
// when `mask` is absent); the mask unchanged without strokes.
imaging::Image refined(const imaging::Image& mask, const QList<BrushStroke>& strokes, const imaging::Rect& extent);

// 1 − m, clamped to 0..1, alpha kept.
imaging::Image inverted(const imaging::Image& m);

// current blended towards x through m, with x and m worked out only inside
// `support` (where m may differ from black), which is added to `changed`;
// current when x or m is absent, the support misses the image or the blend
// gives nothing. `gate`, when given, is black wherever m is (the held mask
// m is made from): x and m are worked out only where it is not.
imaging::Image through(const imaging::Image& current, const imaging::Image& x, const imaging::Image& m,
                       const imaging::Rect& support, imaging::Rect& changed, const imaging::Image& gate = {});

// A colour kernel over `extent`; no image when it is invalid or an input is
// missing.
imaging::Image run(const imaging::ColorKernel& kernel, const imaging::Rect& extent,
                   const std::vector<imaging::Image>& inputs);

// Where `mask`, rendered over `over` in 16 bits a channel, holds anything
// but black: an empty rectangle when it is black throughout, the infinite
// one when it cannot be rendered.
imaging::Rect litBounds(const imaging::Image& mask, const imaging::Rect& over);

// The chain's masks that depend on its input alone (the hair mask while the
// stages before it left the hair alone), by slot.
enum class InputMask { allSkin, smoothSkin, faceSkin, hair };

// The mask `keeper` kept for `slot`, or `mask` over `support` (where it may
// differ from black) rendered into memory in `format` (16 bits a channel:
// the stages blend as through the mask itself) and kept: later renders read
// pixels instead of working the mask out again. `support` then shrinks to
// the part that is not black. The mask itself without a keeper or when the
// render fails.
imaging::Image settled(InputMask slot, const imaging::Image& mask, imaging::Rect& support,
                       const MaskKeeper& keeper, imaging::PixelFormat format = imaging::PixelFormat::RGBA16);

// Stages 8–15: glare, lens cast, whites, iris clarity, eye colour, brows and
// lashes, lips, hair. `faceSkin` is the chain's face skin mask; `changed`
// holds where the stages before changed the chain's input, and where these
// change the image is added to it. `keeper` keeps the hair mask while it is
// the input's.
imaging::Image featureStages(const Portrait& p, const imaging::Image& image, const FaceMasks& masks,
                             const imaging::Image& faceSkin, double L, imaging::Rect& changed,
                             const MaskKeeper& keeper = {});

// The hair mask refined by the hair brush; no image when neither finds hair.
// `support`, when given, receives where it may differ from black.
imaging::Image hairMask(const Portrait& p, const imaging::Image& image, const FaceMasks& masks, double L,
                        imaging::Rect* support = nullptr);

// Stage 16: the garments, in order, each on the output of the one before.
// A garment with a tone is brought to it by its mean luminance inside its
// area (Kernels::recolorToTone); that mean and a kept pattern are read
// beforehand on a copy of the image at about the preview's size when the
// image is larger. On such an image the stage's input is held in memory and
// each garment is rendered over its own part as the stage is built; `held`,
// when given, is then set: the image returned holds the whole frame, the
// stage's input outside the garments' parts, and reading it there is
// cheaper than working out again what made the input.
imaging::Image garmentStage(const Portrait& p, const imaging::Image& image, const FaceMasks& masks, double L,
                            imaging::Rect& changed, bool* held = nullptr);

// The final area of one garment on the image: the region fitted, grown or
// shrunk, feathered, refined by its strokes, with patterns and skin left out.
imaging::Image clothArea(const ClothesRecolor& g, const imaging::Image& region, const imaging::Image& image,
                         double L);

// Whether the garment's tapped point lies on skin, as a 1 × 1 image: the
// mean of notSkin over the square of half side 0.003 × the long edge around
// it (under 0.5: on skin). No image when the square misses the image. The
// stage reads it in the render itself, as it reads the garment's mean
// luminance for a tone on a frame of the preview's size (a larger one has
// its means read beforehand on a copy of that size, made once): a garment
// sees the recolouring of the ones before,
// and working those out again for every later garment's reading would cost
// the square of their count.
imaging::Image skinProbe(const imaging::Image& image, const ClothesRecolor& g);

}  // namespace qf::PortraitRetouch

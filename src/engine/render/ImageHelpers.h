#pragma once
// Seven small image operations shared by restoration, lens correction, the face
// masks, eye replacement and the portrait retouch stages. Pure functions on
// lazy images; masks are grey images in 0..1.
#include <functional>

#include "imaging/Image.h"

namespace qf::PortraitRetouch {

// a × b per channel (multiply compositing, a over b), cropped to a's extent.
imaging::Image times(const imaging::Image& a, const imaging::Image& b);

// top over background through the mask (white takes top), cropped to the
// background's extent; the background itself when top is absent.
imaging::Image blend(const imaging::Image& top, const imaging::Image& background, const imaging::Image& mask);

// Red, green and blue multiplied by k, alpha kept; extent unchanged.
imaging::Image scaled(const imaging::Image& image, double k);

// Gaussian blur with edges repeated outward (no dark border), cropped to the
// image's extent; radii below 0.3 blur with 0.3.
imaging::Image blur(const imaging::Image& image, double radius);

// A blur that draws only on the masked area (normalised convolution):
// blur(image × mask) / max(blur(mask), 0.002), alpha 1. A plain blur when the
// kernel is missing or yields nothing.
imaging::Image blurInside(const imaging::Image& image, const imaging::Image& mask, double radius);

// `m` (at the origin, on a working grid `kx` × `ky` frame pixels to a pixel)
// brought over the frame `E` by smooth enlargement, its edges carried
// outward so it stays opaque up to the frame's: a soft mask worked out on a
// coarse grid, where its detail lives, and read at full size.
imaging::Image enlarged(const imaging::Image& m, double kx, double ky, const imaging::Rect& E);

// Per-channel maximum; the present one when only one is; absent when both are.
imaging::Image maxOf(const imaging::Image& a, const imaging::Image& b);

}  // namespace qf::PortraitRetouch

namespace qf {

// The image moved so its extent starts at (0, 0) and, when its long edge
// exceeds `longEdge`, shrunk uniformly (Lanczos) to that long edge: the small
// working copy the automatic estimates measure.
imaging::Image workingCopy(const imaging::Image& image, double longEdge);

// A soft mask over the frame `E`, put through `work` on a grid of whole frame
// pixels about `edge` long (`work` gets the mask on the grid, at the origin,
// and how many frame pixels a grid pixel spans, to scale its radii by) and
// left there, at the origin, for a reader that stretches it onto E itself:
// a mask whose detail a preview holds, grown or feathered for the work of
// the grid rather than the frame's. On a frame less than twice `edge` long,
// `work` runs on the mask itself with scale 1 and the worked mask over E is
// given. `work` crops what it returns to the extent of what it gets.
// `shrink`, when given, makes the mask on the grid itself (it gets the
// grid's rectangle and how many frame pixels a grid pixel spans across and
// up), for a mask that can be read onto the grid without being made at the
// frame's size first.
using GridShrink = std::function<imaging::Image(const imaging::Rect& grid, double kx, double ky)>;
imaging::Image workedOnCoarseGrid(const imaging::Image& mask, const imaging::Rect& E, double edge,
                                  const std::function<imaging::Image(const imaging::Image&, double)>& work,
                                  const GridShrink& shrink = {});
// What workedOnCoarseGrid() gave for E and `edge`, brought back up smoothly
// onto E (as it is where no grid was used).
imaging::Image broughtUpFromGrid(const imaging::Image& worked, const imaging::Rect& E, double edge);

}  // namespace qf

#pragma once
// Where the people of a photo are, as one grey mask (white = person), and the
// two helpers every mask consumer uses: fitting a mask made in any frame onto
// the image it will be applied to, and measuring the share of a frame a mask
// covers.
//
// compute() runs three vision requests in one session on a copy at most
// 2048 px long: person segmentation, foreground instances and face
// rectangles (or takes the faces a search of the same picture found
// already). The result is the union of the people's matte and of every
// foreground instance that lies on a person (on the matte, or on a face box
// of confidence above 0.5) by more than 4 % of its own area; when the photo
// shows no person at all (the reference covers under 0.2 % of the frame),
// every foreground instance counts, so a product shot gives the mask of its
// salient objects. The result is in its own analysis frame, (0, 0) to the
// analysis size: callers keep it as it is and fit it onto what they render.
//
// A photo with neither people nor salient things gets the black matte: an
// empty people mask, so a background edit still reaches the whole frame.
#include <functional>
#include <optional>

#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "platform/vision/VisionSession.h"

namespace qf::PersonMask {

// The longest side of the analysis copy; smaller images are not enlarged.
inline constexpr double analysisLongEdge = 2048;

// The people mask of the image, or a null image when the image cannot be
// rendered or analysed. `faces`, when given, answers for the face search.
imaging::Image compute(const imaging::Image& image, const imaging::Context& context,
                       vision::VisionSession::FaceSearch faces = {});

// The same on an analysis bitmap (8-bit sRGB RGBA) already made: a Gray8
// bitmap of its size, or nothing.
std::optional<imaging::Bitmap> computeBitmap(const imaging::Bitmap& analysis,
                                             vision::VisionSession::FaceSearch faces = {});

// The mask stretched onto `rect` (each direction on its own). With
// `feather`, eroded by max(0.0015 L, 1) px and blurred with sigma 0.0018 L
// (L = the rectangle's long side) so preview and full size look alike; on
// a rectangle larger than the preview that is worked on a grid about the
// preview's size and brought up. Null only for a null mask.
imaging::Image fitted(const imaging::Image& mask, const imaging::Rect& rect, bool feather);

// More work on the feathered mask on its grid: the mask there and how
// many pixels of the rectangle one grid pixel spans.
using Work = std::function<imaging::Image(const imaging::Image& mask, double scale)>;

// The feathered mask, worked further by `then` (when given), left on the
// grid it was worked on, at the origin, for a reader to stretch onto
// `rect` (the fitted mask over `rect` itself when the rectangle is small
// enough to need no grid): a large frame's copy is never made.
imaging::Image fittedOnGrid(const imaging::Image& mask, const imaging::Rect& rect, const Work& then = {});

// What fittedOnGrid() gave for `rect` (with no further work), brought up
// onto it: the same mask as fitted(mask, rect, true), for a reader that
// needs both without feathering the mask twice.
imaging::Image broughtUp(const imaging::Image& onGrid, const imaging::Rect& rect);

// The mean of the mask over its extent, 0..1 (0 when it cannot be formed).
double coverage(const imaging::Image& mask, const imaging::Context& context);

}  // namespace qf::PersonMask

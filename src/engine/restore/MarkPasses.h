#pragma once
// The two steps of one mark-removal pass, each worked out a rectangle at a
// time on one channel where it can be: finding the marks (a key) and filling
// them. Only the key's luminance matters, so the blur and the opening (or
// closing) that find the marks run on the luminance alone, not on four
// channels; the fill reads the wide surroundings of each mark through a
// reduced copy, and only pixels under a mark are worked out at all.
#include <future>
#include <memory>
#include <vector>

#include "imaging/Image.h"

namespace qf::Restorer {

// The shapes of a photo's marks measured on a copy of the preview's size
// (shapeMeasures: line in red, crowd in green), kept as two planes to read
// at the photo's own pixels. Row j holds the copy's pixels of y = j.
struct MarkShapes {
    int width = 0, height = 0;
    double scale = 1;      // the copy's pixels to one of the photo's
    double x = 0, y = 0;   // the photo's origin
    std::vector<float> line, crowd;
};

struct MarkPass {
    bool bright = true;  // marks brighter than their surroundings (else darker)
    double R = 2;        // morphology radius, pixels
    double s = 0.8;      // pre-blur of the luminance, pixels
    float floor = 0.25f; // relative contrast a mark needs
    float level = 0.03f; // the least luminance a contrast is measured against
    // When given, only the line-like and lone marks the shapes keep
    // (loneMark, limit 0.06), read bilinearly at each pixel.
    std::shared_ptr<const MarkShapes> shapes;
    // Or the shapes as they will be, still being measured: a key waits for
    // them once its blur and morphology are done (and rethrows what
    // measuring them threw; a null result throws std::bad_alloc).
    std::shared_future<std::shared_ptr<const MarkShapes>> shapesLater = {};
};

// The marks of `image` as an opaque grey (white = mark) over its extent:
// where the blurred luminance stands out of its opening (bright) or closing
// (dark) at radius R by more than the floor.
imaging::Image markKey(const imaging::Image& image, const MarkPass& pass);

// `image` with the marks of `key` filled: the key grown by max(0.4 R, 1.5)
// and feathered, each mark filled from the clean pixels around it (a blur
// of radius 1.5 R + 1 inside the clean part) and given the grain of a nearby
// patch's clean part.
imaging::Image fillKeyedMarks(const imaging::Image& image, const imaging::Image& key, double R);

// One whole pass, the same as fillKeyedMarks(image, markKey(image, pass), R)
// over any rectangle, with the key worked out inside it as one channel, not
// held as an image of its own between the two steps.
imaging::Image markPass(const imaging::Image& image, const MarkPass& pass, double R);

// How line-like each place of a mark mask is, as an opaque grey: the mask
// averaged along segments of half-length `reach` in eight directions (i·π/8),
// and lineKey of the largest and smallest of those means. The means run
// along the pixel lines of each direction on one channel, at a cost that
// does not grow with the reach.
imaging::Image lineMeasure(const imaging::Image& key, double reach);

}  // namespace qf::Restorer

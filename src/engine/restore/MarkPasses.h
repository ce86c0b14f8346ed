#pragma once
// The two steps of one mark-removal pass, each worked out a rectangle at a
// time on one channel where it can be: finding the marks (a key) and filling
// them. Only the key's luminance matters, so the blur and the opening (or
// closing) that find the marks run on the luminance alone, not on four
// channels; the fill reads the wide surroundings of each mark through a
// reduced copy, and only pixels under a mark are worked out at all.
#include "imaging/Image.h"

namespace qf::Restorer {

struct MarkPass {
    bool bright = true;  // marks brighter than their surroundings (else darker)
    double R = 2;        // morphology radius, pixels
    double s = 0.8;      // pre-blur of the luminance, pixels
    float floor = 0.25f; // relative contrast a mark needs
    float level = 0.03f; // the least luminance a contrast is measured against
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

// How line-like each place of a mark mask is, as an opaque grey: the mask
// averaged along segments of half-length `reach` in eight directions (i·π/8),
// and lineKey of the largest and smallest of those means. The means run
// along the pixel lines of each direction on one channel, at a cost that
// does not grow with the reach.
imaging::Image lineMeasure(const imaging::Image& key, double reach);

}  // namespace qf::Restorer

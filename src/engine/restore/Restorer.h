#pragma once
// Old-print restoration rendered onto an image: mark (scratch and dust)
// removal, colour recovery from the faded black and white points, yellow
// removal, grey or sepia toning, grain smoothing, contrast, face clarity and
// sharpening, in that order. Everything is a lazy image graph except the
// colour analysis (RestoreAnalysis.h), which reads a small copy of the input,
// and the marks' shapes on a photo larger than the preview, measured once on
// a copy of the preview's size.
//
// Radii are fractions of the long edge handed in (with floors in pixels), so
// a 2400-pixel preview and a full-size export look alike. Every result has
// exactly the input's extent; a filter or kernel that yields nothing leaves
// its step's input as it was.
#include <array>

#include "engine/restore/BegunAhead.h"
#include "imaging/Image.h"
#include "recipe/RestoreOld.h"

namespace qf::Restorer {

// The tint of the sepia tone.
inline constexpr std::array<float, 3> sepiaTint{1.22f, 0.97f, 0.68f};

// The whole restoration. `faces` is a grey mask over the skin of detected
// faces, or a null image; the face clarity is worked out only inside its
// extent (a mask cropped to where it may differ from black keeps that work
// to the faces). Neutral settings (and a null image) give the input back.
imaging::Image restore(const RestoreOld& settings, const imaging::Image& image, double longEdge,
                       const imaging::Image& faces);

// Bright marks, then dark marks, filled from their clean surroundings with a
// nearby patch's grain put back. On an image larger than the editor's
// preview the marks' shapes are measured on a copy of the preview's size,
// and the first pass's result is held in memory for the second, made beside
// the second pass's measures (half floats on a photo too large for both
// passes to fit one render's memory bound).
imaging::Image removeMarks(const imaging::Image& image, const RestoreOld& settings, double longEdge);

// The marks' shapes of `image` measured on the preview-size copy, begun now
// on threads of their own for the restoration of that very image (with
// these settings, at the image's own long edge) that follows while this
// lives: an export begins them beside its detections. The restoration
// takes the first pass's when they are made; the second full-size pass
// waits for its own only where it first keeps or drops the marks it found,
// so the render begins beside them. Nothing is begun where removeMarks
// measures no copy.
struct PassMeasures;
// What one pass's measures are made for: the pass (1 or 2), the mark size,
// the scratches, the long edge.
using MeasuresFor = std::array<double, 4>;
class MarksAhead {
public:
    MarksAhead(const RestoreOld& settings, const imaging::Image& image);
    ~MarksAhead();

private:
    BegunAhead<PassMeasures, MeasuresFor> first_, second_;
};

// The mark mask (white = mark) with only line-like and isolated marks left:
// marks inside busy areas (writing, print, fine texture) are dropped.
imaging::Image shapeFilter(const imaging::Image& key, double longEdge);
// shapeFilter in two steps: the measures of the mask's marks, how line-like
// (red) and how crowded (green) each place is, which read far around every
// pixel; then the marks kept by them, pixel by pixel (the measures may come
// from a smaller copy brought up to the mask's size).
imaging::Image shapeMeasures(const imaging::Image& key, double longEdge);
imaging::Image keepLoneMarks(const imaging::Image& key, const imaging::Image& shapes);

// Grain and scan noise smoothed, more on flat areas; k is the strength 0..1.
imaging::Image smoothGrain(const imaging::Image& image, double k, double longEdge);

}  // namespace qf::Restorer

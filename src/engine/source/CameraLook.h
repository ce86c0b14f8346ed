#pragma once
// The camera look: a 17 × 17 × 17 colour cube that makes the neutral RAW
// rendering of a photo resemble the camera's own JPEG stored inside the RAW
// file, learned from the two renderings of the same picture, with the error
// before and after the fit.
//
// Cube data: 4,913 entries of four 32-bit floats (red, green, blue, alpha
// 1.0) in native byte order, no header; the entry of grid point (r, g, b),
// each 0..16, is number (b·17 + g)·17 + r and holds the output for the
// sRGB-encoded input (r/16, g/16, b/16), sRGB-encoded and within 0..1. The
// render chain applies it in the sRGB-encoded space.
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/render/ColorLUT.h"
#include "engine/source/PixelBuffer.h"
#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "imaging/metadata/EmbeddedPreview.h"

namespace qf::CameraLook {

inline constexpr int dimension = 17;
inline constexpr std::size_t byteCount = std::size_t(dimension) * dimension * dimension * 16;

struct Fit {
    CubeData lut;
    double error = 0;   // mean absolute difference per channel (0..1) between the fitted mapping and the camera
    double before = 0;  // the same between the neutral rendering and the camera, without mapping
};

// The camera's own rendering: the smallest JPEG preview the file carries
// that has at least 1,000,000 pixels (as stored, not turned); nothing when
// none has, or the file has none or cannot be read. The previews are found
// through the file's own preview tables, not a byte scan, so the
// lossless-JPEG sensor data of a CR2 or DNG is never mistaken for one. Above
// 0, `minLongEdge` lets the decoder hand back a DCT-reduced picture whose
// long edge is still at least that.
std::optional<imaging::Bitmap> embeddedJPEG(const std::filesystem::path& url, int minLongEdge = 0);
// embeddedJPEG in two steps: the preview it would decode, found and read
// but not decoded (nothing when none qualifies), and its decoding.
std::optional<imaging::EmbeddedJpeg> findEmbeddedJPEG(const std::filesystem::path& url);
std::optional<imaging::Bitmap> decodeEmbeddedJPEG(const imaging::EmbeddedJpeg& jpeg, int minLongEdge = 0);

// Fits the cube mapping `apple` (the neutral rendering) onto `camera` (the
// camera's upright preview): both on one grid whose long side is 320 pixels,
// an affine colour map by least squares, and a residual grid smoothed three
// times. Nothing when the grid is under 33 pixels on a side, when the aspect
// ratios differ by 0.02 or more, or when fewer than 2001 unclipped pixel
// pairs remain. Any thread.
std::optional<Fit> fit(const imaging::Image& apple, const imaging::Image& camera, const imaging::Context& context);

// The least-squares affine map c ≈ M·a + offset with a 1e-6 ridge: rows 0..2
// hold the weights of input red, green and blue, row 3 the offset, so output
// channel ch = X[0][ch]·r + X[1][ch]·g + X[2][ch]·b + X[3][ch].
using Affine = std::array<ColorTriple, 4>;
Affine solveAffine(const std::vector<ColorTriple>& from, const std::vector<ColorTriple>& to);
ColorTriple base(const Affine& map, const ColorTriple& rgb);

// The image moved to the origin and scaled uniformly (Lanczos) so that its
// longer side is `side` pixels.
imaging::Image small(const imaging::Image& image, double side);

}  // namespace qf::CameraLook

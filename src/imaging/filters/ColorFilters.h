#pragma once
// Per-pixel colour filters. They work on the unpremultiplied colour in the
// working space (linear sRGB), so a half-transparent edge is coloured like
// its opaque neighbours, and return premultiplied pixels; the extent is the
// input's. Parameters default to the neutral setting where the filter has one
// (exposure 0, power 1, …), otherwise to the filter's published default;
// callers pass the values they mean explicitly. Non-finite parameters give
// no image.
#include "imaging/Image.h"

namespace qf::imaging::filters {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

// r' = dot(c, r), g' = dot(c, g), b' = dot(c, b), a' = dot(c, a), then + bias.
struct ColorMatrix {
    Vector4 r{1, 0, 0, 0};
    Vector4 g{0, 1, 0, 0};
    Vector4 b{0, 0, 1, 0};
    Vector4 a{0, 0, 0, 1};
    Vector4 bias{0, 0, 0, 0};
    bool operator==(const ColorMatrix&) const = default;
};
Image colorMatrix(const Image& input, const ColorMatrix& matrix);

// Every component clamped to [min, max].
Image colorClamp(const Image& input, Vector4 minComponents = {0, 0, 0, 0}, Vector4 maxComponents = {1, 1, 1, 1});

// rgb^power (sign kept for negative values).
Image gammaAdjust(const Image& input, double power = 1.0);

// rgb · 2^ev.
Image exposureAdjust(const Image& input, double ev = 0.0);

// In this order: saturation mixes with the luminance (0 = grey, 1 = as is),
// brightness adds, contrast scales around 0.5: (c − 0.5)·contrast + 0.5.
Image colorControls(const Image& input, double saturation = 1.0, double brightness = 0.0, double contrast = 1.0);

// Saturation that favours muted colours and spares skin: each pixel's
// chroma around its luminance is scaled by 1 + amount·w, where
// w = (1 − s)² with s = (max − min)/max the pixel's own saturation; when
// the amount is positive w is halved on skin hues (centred on 25°, fading
// out between 25° and 40° away). Greys stay grey; amount −1 removes up to
// all colour from muted pixels.
Image vibrance(const Image& input, double amount = 0.0);

// The sRGB transfer curve applied to the values (linear → gamma-encoded
// numbers), and its inverse. Extended range mirrors negative values.
Image linearToSRGBToneCurve(const Image& input);
Image sRGBToneCurveToLinear(const Image& input);

// rgb' = 1 − rgb (alpha kept).
Image colorInvert(const Image& input);

// Each of r, g, b becomes 1 when above the threshold, else 0 (alpha kept).
Image colorThreshold(const Image& input, double threshold = 0.5);

}  // namespace qf::imaging::filters

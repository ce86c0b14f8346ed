#pragma once
// Per-pixel kernels of old-print restoration, and the three mark and
// flatness keys it shares with the portrait engines. Each function returns
// the kernel with its parameters bound; apply it over the extent the result
// must cover. An invalid kernel makes its step keep its input.
//
// Luminance is Rec. 709 (0.2126, 0.7152, 0.0722) on working-space values;
// smoothstep(a, b, x) is the Hermite step t²(3 − 2t), t = clamp((x − a)/(b − a)).
#include <algorithm>
#include <array>

#include "imaging/Kernel.h"

namespace qf::Kernels {

// One input (px). Per channel c = max(px, 0)^gam; then the luminance l of c
// is bent by an S-curve in a gamma-2.2 domain (bend 0: none, 1: full) and c
// is scaled to the new luminance, so colour ratios stay. Alpha kept.
imaging::ColorKernel restoreTone(std::array<float, 3> gam, float bend);

// One input (px): the luminance times `tint` (sepia-style toning). Alpha kept.
imaging::ColorKernel toned(std::array<float, 3> tint);

// Inputs (low, src, mid): low + clamp(src − mid, −lim, lim), floored at 0,
// with low's alpha: a limited copy of a nearby patch's grain on a smooth fill.
imaging::ColorKernel regrain(float lim);

// Inputs (along, across): smoothstep(0.35, 0.6, along.r − across.r) as an
// opaque grey: high where a mark is much longer one way than the other.
const imaging::ColorKernel& lineKey();
// lineKey's value from along.r and across.r.
inline float lineKeyOf(float along, float across) {
    const float t = std::clamp((along - across - 0.35f) / 0.25f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Inputs (mark, line, crowd): mark.r × max(alone, line.r × busy) as an opaque
// grey, with alone = 1 − smoothstep(limit, 2.5·limit, crowd.r) and
// busy = 1 − smoothstep(2.5·limit, 5·limit, crowd.r): isolated marks and
// lines outside dense crowds of marks survive.
imaging::ColorKernel loneMark(float limit);
// loneMark's value from mark.r, line.r and crowd.r.
inline float loneMarkOf(float mark, float line, float crowd, float limit) {
    const auto step = [](float a, float b, float x) {
        const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    const float alone = 1 - step(limit, limit * 2.5f, crowd), busy = 1 - step(limit * 2.5f, limit * 5, crowd);
    return mark * std::max(alone, line * busy);
}

// Inputs (img, under): v = clamp(((l − u)/max(l, level) − floor)·gain, 0, 1)
// with l, u their luminances, as an opaque grey: where img is brighter than
// `under` by more than `floor` of its own luminance (or of `level`, when
// that is more: in the shadows a difference must also be large enough to see).
imaging::ColorKernel brightKey(float gain, float floor, float level = 0.002f);
// brightKey's value from the two luminances.
inline float brightKeyOf(float l, float u, float gain, float floor, float level) {
    return std::clamp(((l - u) / std::max(l, level) - floor) * gain, 0.0f, 1.0f);
}

// Inputs (img, around): r = (a − l)/max(a, level) with l, a their
// luminances; v = clamp((r − floor)·gain, 0, 1)·(1 − smoothstep(ceiling,
// ceiling + 0.15, r)) as an opaque grey: where img is darker than `around`.
imaging::ColorKernel darkKey(float gain, float floor, float ceiling, float level = 0.002f);
// darkKey's value from the two luminances.
// (Clamped by min and max, the very values std::clamp gives, so that a row
// of them is worked out many at once.)
inline float darkKeyOf(float l, float a, float gain, float floor, float ceiling, float level) {
    const float r = (a - l) / std::max(a, level);
    const float t = std::min(std::max((r - ceiling) / 0.15f, 0.0f), 1.0f);
    return std::min(std::max((r - floor) * gain, 0.0f), 1.0f) * (1 - t * t * (3 - 2 * t));
}

// Inputs (a, b): d = |lum(a − b)|/max(lum(b), 0.01); 1 − clamp((d − 0.04)·gain,
// 0, 1) as an opaque grey: 1 on smooth areas, 0 on texture.
imaging::ColorKernel flatArea(float gain);

}  // namespace qf::Kernels

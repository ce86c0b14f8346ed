#include "engine/portrait/PortraitKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <immintrin.h>
#include <vector>

namespace qf::Kernels {

using imaging::Color;
using imaging::ColorKernel;
using imaging::GeneralKernel;
using imaging::luminance;
using imaging::Pixel;
using imaging::Point;
using imaging::Rect;
using imaging::Sampler;

namespace {

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Pixel grey(float v) { return {v, v, v, 1.0f}; }

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Display-encoded components and what the skin and hair windows read of them.
struct Encoded {
    float r, g, b;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float cb() const { return 0.5f - 0.168736f * r - 0.331264f * g + 0.5f * b; }
    float cr() const { return 0.5f + 0.5f * r - 0.418688f * g - 0.081312f * b; }
    float saturation() const {
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
        return (mx - mn) / std::max(mx, 0.02f);
    }
};

// x^(1/2.2) for x ≥ 0 without a pow per component: a table over the top 16
// bits of the float (sign, exponent, 7 mantissa bits), interpolated in the
// lower 16, which is linear in x within one table step (relative error
// about 1e-6). Not-a-number and values from 2^64 on take pow.
class Encoder {
public:
    Encoder() : table_((1u << 15) + 1) {
        for (std::uint32_t hi = 0; hi < table_.size(); ++hi) {
            const std::uint32_t bits = hi << 16;
            float x;
            std::memcpy(&x, &bits, sizeof x);
            table_[hi] = float(std::pow(double(x), 1 / 2.2));
        }
    }
    float operator()(float x) const {
        if (!(x > 0)) return x == x ? 0.0f : std::pow(std::max(x, 0.0f), kExponent);
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        const std::uint32_t hi = bits >> 16;
        if (hi >= kLimit) return std::pow(x, kExponent);
        const float t = float(bits & 0xFFFFu) * (1.0f / 65536.0f);
        return table_[hi] + (table_[hi + 1] - table_[hi]) * t;
    }
    const float* table() const { return table_.data(); }
    static constexpr std::uint32_t kLimit = 0x5F80u;  // the top bits of 2^64

private:
    static constexpr float kExponent = 1 / 2.2f;
    std::vector<float> table_;
};

// The one table every reading of skin shares (it takes a pow an entry to make).
const Encoder& encoder() {
    static const Encoder e;
    return e;
}

Encoded encoded(const Pixel& p) {
    const Encoder& encode = encoder();
    return {encode(p.r), encode(p.g), encode(p.b)};
}

Pixel floored(float r, float g, float b, float a) { return {std::max(r, 0.0f), std::max(g, 0.0f), std::max(b, 0.0f), a}; }

// Where an input is read for a frame pixel: at the pixel itself, or
// (stretched over the frame from a smaller extent) bilinearly at the
// pixel's centre taken back onto that extent, as the stretched image would
// read it.
struct Stretch {
    bool on = false;
    double fx = 1, fy = 1;  // input pixels per frame pixel
    double ox = 0, oy = 0;  // the frame's corner
    double tx = 0, ty = 0;  // the input's corner

    static std::optional<Stretch> of(const Rect& frame, const Rect& from) {
        if (from == frame) return Stretch{};
        if (!(frame.width > 0 && frame.height > 0 && from.width > 0 && from.height > 0)) return std::nullopt;
        // The stretch's own inverse, as the stretched image reads its input.
        const imaging::AffineTransform back =
            imaging::AffineTransform::scale(frame.width / from.width, frame.height / from.height).inverted();
        const Stretch s{true, back.a, back.d, frame.x, frame.y, from.x, from.y};
        if (!(std::isfinite(s.fx) && std::isfinite(s.fy) && std::isfinite(s.ox) && std::isfinite(s.oy) &&
              std::isfinite(s.tx) && std::isfinite(s.ty)))
            return std::nullopt;
        return s;
    }
};

// Where a stretched input is read along one axis for a frame row or
// column: the position on the input, and (when both input pixels it blends
// are there, `straight`) the first of them and how far towards the second.
struct AxisRead {
    double at = 0;
    int index = 0;
    float t = 0;
    bool straight = false;
};

AxisRead axisRead(double at, int first, int end) {
    AxisRead r;
    r.at = at;
    const double u = at - 0.5, fu = std::floor(u);
    r.straight = fu >= first && fu + 1 < end;
    if (r.straight) r.index = int(fu), r.t = float(u - fu);
    return r;
}

// The columns a stretched input is read at for a row segment, kept by each
// thread for the rows after it: every row of a region reads the same ones,
// and working them out for every pixel took as long as the blends. Known by
// everything they follow from.
struct StretchColumns {
    double fx = 0, ox = 0, tx = 0;
    int x0 = 0, count = -1, first = 0, end = 0;
    std::vector<AxisRead> at;
    bool same(const StretchColumns& o) const {
        return fx == o.fx && ox == o.ox && tx == o.tx && x0 == o.x0 && count == o.count && first == o.first &&
               end == o.end;
    }
    void update(const Stretch& s, const Sampler& in, int from, int n) {
        StretchColumns key;
        key.fx = s.fx, key.ox = s.ox, key.tx = s.tx, key.x0 = from, key.count = n;
        key.first = in.region().x0(), key.end = in.region().x1();
        if (same(key)) return;
        key.at = std::move(at);  // its room kept for the new columns
        *this = std::move(key);
        at.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) at[std::size_t(i)] = axisRead(s.tx + (from + i + 0.5 - s.ox) * s.fx, first, end);
    }
};

// Channels r (and g when `both`) of the stretched input's bilinear read at
// column `c` of row `w`: Sampler::sample's blends, on the channels read.
template <bool both>
void stretchedRead(const Sampler& in, const AxisRead& c, const AxisRead& w, float& r, float& g) {
    if (!c.straight || !w.straight) {
        const Pixel p = in.sample(c.at, w.at);
        r = p.r, g = p.g;
        return;
    }
    const Pixel* p0 = in.pixels(c.index, w.index);
    const Pixel* p1 = in.pixels(c.index, w.index + 1);
    const float loR = p0[0].r + (p0[1].r - p0[0].r) * c.t, hiR = p1[0].r + (p1[1].r - p1[0].r) * c.t;
    r = loR + (hiR - loR) * w.t;
    if constexpr (both) {
        const float loG = p0[0].g + (p0[1].g - p0[0].g) * c.t, hiG = p1[0].g + (p1[1].g - p1[0].g) * c.t;
        g = loG + (hiG - loG) * w.t;
    }
}

GeneralKernel warp(const char* name, int inputs, double scale, Stretch field = {}, Stretch keep = {}) {
    if (!std::isfinite(scale)) return {};
    const double s = scale;
    return GeneralKernel(name, inputs, [s, inputs, field, keep](const Sampler* in, Pixel* out, int count, int x0, int y) {
        // The field, the keep mask and an unmoved pixel are read at the
        // pixel's own centre, where a bilinear sample is the pixel itself:
        // read whole, a row at a time. A stretched field or keep mask is
        // read on the columns and the row worked out once.
        thread_local StretchColumns fieldColumns, keepColumns;
        AxisRead fieldRow, keepRow;
        if (field.on) {
            fieldColumns.update(field, in[1], x0, count);
            fieldRow = axisRead(field.ty + (y + 0.5 - field.oy) * field.fy, in[1].region().y0(), in[1].region().y1());
        }
        const bool keeps = inputs == 3;
        if (keeps && keep.on) {
            keepColumns.update(keep, in[2], x0, count);
            keepRow = axisRead(keep.ty + (y + 0.5 - keep.oy) * keep.fy, in[2].region().y0(), in[2].region().y1());
        }
        const double cy = y + 0.5;
        for (int i = 0; i < count; ++i) {
            const int px = x0 + i;
            float dr = 0, dg = 0;
            if (field.on) {
                stretchedRead<true>(in[1], fieldColumns.at[std::size_t(i)], fieldRow, dr, dg);
            } else {
                const Pixel d = in[1].read(px, y);
                dr = d.r, dg = d.g;
            }
            // Where the field is zero the pixel stays, whatever the keep mask says.
            if (dr == 0 && dg == 0) {
                out[i] = in[0].read(px, y);
                continue;
            }
            double k = s;
            if (keeps) {
                float kr = 0, unused = 0;
                if (keep.on) stretchedRead<false>(in[2], keepColumns.at[std::size_t(i)], keepRow, kr, unused);
                else kr = in[2].read(px, y).r;
                k *= std::clamp(kr, 0.0f, 1.0f);
            }
            const double cx = px + 0.5, X = cx + dr * k, Y = cy + dg * k;
            // Unmoved (held still by the keep mask, or where the field is
            // zero): the pixel itself, which a read at its centre gives.
            if (X == cx && Y == cy) out[i] = in[0].read(px, y);
            else out[i] = std::isfinite(X) && std::isfinite(Y) ? in[0].sample(X, Y) : in[0].read(px, y);
        }
    });
}

}  // namespace

GeneralKernel remap(double scale) { return warp("remap", 2, scale); }

GeneralKernel remapKeep(double scale) { return warp("remapKeep", 3, scale); }

GeneralKernel remapStretched(double scale, const Rect& frame, const Rect& field, const std::optional<Rect>& keep) {
    const std::optional<Stretch> f = Stretch::of(frame, field);
    if (!f) return {};
    if (!keep) return warp("remap", 2, scale, *f);
    const std::optional<Stretch> k = Stretch::of(frame, *keep);
    return k ? warp("remapKeep", 3, scale, *f, *k) : GeneralKernel();
}

namespace {

// The skin-tone weight of one pixel (skinTone's).
struct ToneOf {
    const Encoder& encode = encoder();
    float operator()(const Pixel& p) const {
        const Encoded c{encode(p.r), encode(p.g), encode(p.b)};
        const float cb = c.cb(), cr = c.cr(), y = c.luma();
        const float a = smoothstep(0.27f, 0.31f, cb) * (1 - smoothstep(0.50f, 0.54f, cb));
        const float b = smoothstep(0.51f, 0.54f, cr) * (1 - smoothstep(0.66f, 0.70f, cr));
        const float ab = a * b;
        if (ab == 0 && y == y) return 0;
        return ab * smoothstep(0.08f, 0.16f, y) * (1 - smoothstep(0.97f, 1.0f, y));
    }
};

// The weights of eight pixels at once, with the same operations in the same
// order as ToneOf (no fused multiply-adds), so the same values: the skin
// readings weigh every pixel of the skin's part of a large frame. A lane off
// the encoder's table (not a number, or past its range) is left to ToneOf.
__attribute__((target("avx2"))) inline __m256 encoded8(const float* table, __m256 x, __m256& aside) {
    const __m256i bits = _mm256_castps_si256(x), hi = _mm256_srli_epi32(bits, 16);
    const __m256 positive = _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_GT_OQ);
    const __m256i last = _mm256_set1_epi32(int(Encoder::kLimit) - 1);
    const __m256 past = _mm256_and_ps(positive, _mm256_castsi256_ps(_mm256_cmpgt_epi32(hi, last)));
    aside = _mm256_or_ps(aside, _mm256_or_ps(_mm256_cmp_ps(x, x, _CMP_UNORD_Q), past));
    // Not above 0: 0 (the lane reads the table's first entry, then is cleared).
    const __m256i at = _mm256_and_si256(_mm256_castps_si256(positive), _mm256_min_epi32(hi, last));
    const __m256 t0 = _mm256_i32gather_ps(table, at, 4), t1 = _mm256_i32gather_ps(table + 1, at, 4);
    const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(bits, _mm256_set1_epi32(0xFFFF))),
                                   _mm256_set1_ps(1.0f / 65536.0f));
    return _mm256_and_ps(positive, _mm256_add_ps(t0, _mm256_mul_ps(_mm256_sub_ps(t1, t0), t)));
}

__attribute__((target("avx2"))) inline __m256 same8(float v) { return _mm256_set1_ps(v); }

// Eight pixels from `p` (four floats each) through the encoder, with their
// chroma and luma as Encoded gives them; `aside` marks the lanes off the
// encoder's table.
struct Encoded8 {
    __m256 r, g, b, cb, cr, y, aside;
};

__attribute__((target("avx2"))) inline Encoded8 encodedOf8(const float* table, const float* p) {
    // Pixels 0..3 in the low halves, 4..7 in the high ones, then one channel
    // to a register.
    const __m256 q0 = _mm256_loadu2_m128(p + 16, p), q1 = _mm256_loadu2_m128(p + 20, p + 4);
    const __m256 q2 = _mm256_loadu2_m128(p + 24, p + 8), q3 = _mm256_loadu2_m128(p + 28, p + 12);
    const __m256 rg01 = _mm256_unpacklo_ps(q0, q1), rg23 = _mm256_unpacklo_ps(q2, q3);
    const __m256 ba01 = _mm256_unpackhi_ps(q0, q1), ba23 = _mm256_unpackhi_ps(q2, q3);
    Encoded8 c;
    c.aside = _mm256_setzero_ps();
    c.r = encoded8(table, _mm256_shuffle_ps(rg01, rg23, 0x44), c.aside);
    c.g = encoded8(table, _mm256_shuffle_ps(rg01, rg23, 0xEE), c.aside);
    c.b = encoded8(table, _mm256_shuffle_ps(ba01, ba23, 0x44), c.aside);
    const __m256 h = _mm256_set1_ps(0.5f);
    c.cb = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(h, _mm256_mul_ps(_mm256_set1_ps(0.168736f), c.r)),
                                       _mm256_mul_ps(_mm256_set1_ps(0.331264f), c.g)),
                         _mm256_mul_ps(h, c.b));
    c.cr = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(h, _mm256_mul_ps(h, c.r)),
                                       _mm256_mul_ps(_mm256_set1_ps(0.418688f), c.g)),
                         _mm256_mul_ps(_mm256_set1_ps(0.081312f), c.b));
    c.y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.299f), c.r),
                                      _mm256_mul_ps(_mm256_set1_ps(0.587f), c.g)),
                        _mm256_mul_ps(_mm256_set1_ps(0.114f), c.b));
    return c;
}

__attribute__((target("avx2"))) inline __m256 smoothstep8(float e0, float e1, __m256 x) {
    __m256 t = _mm256_div_ps(_mm256_sub_ps(x, _mm256_set1_ps(e0)), _mm256_set1_ps(e1 - e0));
    t = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_mul_ps(_mm256_mul_ps(t, t),
                         _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_mul_ps(_mm256_set1_ps(2.0f), t)));
}

// out[i] = tone(in[i]) for the whole groups of eight; returns how many were done.
__attribute__((target("avx2"))) int tonesByEight(const ToneOf& tone, const Pixel* in, float* out, int count) {
    const float* table = tone.encode.table();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const Encoded8 c = encodedOf8(table, &in[i].r);
        const __m256 cb = c.cb, cr = c.cr, y = c.y;
        const __m256 one = same8(1.0f);
        const __m256 wa =
            _mm256_mul_ps(smoothstep8(0.27f, 0.31f, cb), _mm256_sub_ps(one, smoothstep8(0.50f, 0.54f, cb)));
        const __m256 wb =
            _mm256_mul_ps(smoothstep8(0.51f, 0.54f, cr), _mm256_sub_ps(one, smoothstep8(0.66f, 0.70f, cr)));
        // Where wa·wb is 0 the product is 0 too (both other factors lie in
        // 0..1), as ToneOf's early answer gives.
        const __m256 v = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(wa, wb), smoothstep8(0.08f, 0.16f, y)),
                                       _mm256_sub_ps(one, smoothstep8(0.97f, 1.0f, y)));
        _mm256_storeu_ps(out + i, v);
        if (const int lanes = _mm256_movemask_ps(c.aside))
            for (int k = 0; k < 8; ++k)
                if (lanes >> k & 1) out[i + k] = tone(in[i + k]);
    }
    return i;
}

// The skin-tone weights of `count` pixels.
void tones(const Pixel* in, float* out, int count) {
    static const ToneOf tone;
    static const bool eight = __builtin_cpu_supports("avx2");
    for (int i = eight ? tonesByEight(tone, in, out, count) : 0; i < count; ++i) out[i] = tone(in[i]);
}

}  // namespace

float skinToneOf(const Pixel& p) {
    static const ToneOf tone;
    return tone(p);
}

const ColorKernel& skinTone() {
    // Read over the whole skin of a large frame at full size: a span at a
    // time, eight pixels at once, and a pixel whose chroma falls outside
    // the windows (most of a frame) is black without its luma window, as
    // the product gives for any luma that is a number.
    static const ColorKernel kernel("skinTone", 1, [](const Pixel* const* in, Pixel* out, int count, int, int) {
        float w[256];
        for (int at = 0; at < count; at += 256) {
            const int n = std::min(256, count - at);
            tones(in[0] + at, w, n);
            for (int i = 0; i < n; ++i) out[at + i] = grey(w[i]);
        }
    });
    return kernel;
}

const ColorKernel& withSkinTone() {
    static const ColorKernel kernel("withSkinTone", 1, [](const Pixel* const* in, Pixel* out, int count, int, int) {
        float w[256];
        for (int at = 0; at < count; at += 256) {
            const int n = std::min(256, count - at);
            tones(in[0] + at, w, n);
            for (int i = 0; i < n; ++i) {
                const Pixel& p = in[0][at + i];
                out[at + i] = {p.r, p.g, p.b, w[i]};
            }
        }
    });
    return kernel;
}

const ColorKernel& colourOfPacked() {
    static const ColorKernel kernel = ColorKernel::perPixel<1>(
        "colourOfPacked", [](Point, const Pixel& p) { return Pixel{p.r, p.g, p.b, 1.0f}; });
    return kernel;
}

const ColorKernel& toneOfPacked() {
    static const ColorKernel kernel =
        ColorKernel::perPixel<1>("toneOfPacked", [](Point, const Pixel& p) { return grey(p.a); });
    return kernel;
}

namespace {

// The gains of `recolor`: the target's chromaticity scaled by 2^light.
struct RecolorGains {
    float r, g, b;
};
RecolorGains recolorGains(const Color& target, double light) {
    const float tl = std::max(luminance({target.r, target.g, target.b, 1}), 0.0001f);
    const float k = float(std::exp2(light));
    return {target.r / tl * k, target.g / tl * k, target.b / tl * k};
}

Pixel recolored(const RecolorGains& k, const Pixel& p) {
    const float l = luminance(p);
    return floored(k.r * l, k.g * l, k.b * l, p.a);
}

}  // namespace

ColorKernel recolor(const Color& target, double light) {
    if (!finite({target.r, target.g, target.b, light})) return {};
    const RecolorGains k = recolorGains(target, light);
    return ColorKernel::perPixel<1>("recolor", [=](Point, const Pixel& p) { return recolored(k, p); });
}

ColorKernel recolorToTone(const Color& target, double light, double tone) {
    if (!finite({target.r, target.g, target.b, light})) return {};
    return ColorKernel("recolorToTone", 3, [=](const Pixel* const* in, Pixel* out, int count, int, int) {
        // The averages are the same at every pixel: the gains are worked out
        // once per span, in double as the stage's own steps are.
        const Pixel& a = in[1][0];
        const Pixel& w = in[2][0];
        double l = light;
        const bool read = std::isfinite(a.r) && std::isfinite(a.g) && std::isfinite(a.b) && std::isfinite(w.r) &&
                          std::isfinite(w.g) && std::isfinite(w.b);
        if (read && double(w.r) > 0.0005) {
            const double mean = (0.2126 * a.r + 0.7152 * a.g + 0.0722 * a.b) / w.r;
            l += std::log2(std::max(tone, 0.002) / std::max(mean, 0.002));
        }
        l = std::clamp(l, -4.0, 3.0);
        // A tone that is not a number recolours nothing.
        if (std::isnan(l)) {
            std::copy(in[0], in[0] + count, out);
            return;
        }
        const RecolorGains k = recolorGains(target, l);
        for (int i = 0; i < count; ++i) out[i] = recolored(k, in[0][i]);
    });
}

ColorKernel blacken(double strength) {
    if (!finite({strength})) return {};
    const float k = float(strength);
    return ColorKernel::perPixel<1>("blacken", [k](Point, const Pixel& p) {
        const float l = luminance(p);
        const float t = 0.012f + 0.15f * l;
        const float nl = l + (t - l) * k;
        const float s = nl / std::max(l, 0.0001f), d = 0.6f * k;
        return floored((p.r + (l - p.r) * d) * s, (p.g + (l - p.g) * d) * s, (p.b + (l - p.b) * d) * s, p.a);
    });
}

ColorKernel detailMix(double keepAmount) {
    if (!finite({keepAmount})) return {};
    const float keep = float(keepAmount);
    return ColorKernel::perPixel<3>("detailMix", [keep](Point, const Pixel& img, const Pixel& low, const Pixel& mid) {
        return Pixel{low.r + (img.r - mid.r) * keep, low.g + (img.g - mid.g) * keep, low.b + (img.b - mid.b) * keep,
                     img.a};
    });
}

const ColorKernel& hairLike() {
    static const ColorKernel kernel =
        ColorKernel::perPixel<3>("hairLike", [](Point, const Pixel& img, const Pixel& zone, const Pixel& tone) {
            const Encoded c = encoded(img);
            const float l = c.luma(), sat = c.saturation();
            const float core = zone.r * (1 - smoothstep(0.78f, 0.9f, l)) * (1 - smoothstep(0.45f, 0.6f, sat));
            const float wide = zone.g * (1 - smoothstep(0.3f, 0.45f, l));
            return grey(std::clamp(std::max(core, wide) * (1 - tone.r), 0.0f, 1.0f));
        });
    return kernel;
}

const ColorKernel& notHighlights() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>("notHighlights", [](Point, const Pixel& m, const Pixel& img) {
        return grey(m.r * (1 - smoothstep(0.35f, 0.75f, luminance(img))));
    });
    return kernel;
}

ColorKernel satShift(double amount) {
    if (!finite({amount})) return {};
    const float k = 1 + float(amount);
    return ColorKernel::perPixel<1>("satShift", [k](Point, const Pixel& p) {
        const float l = luminance(p);
        return floored(l + (p.r - l) * k, l + (p.g - l) * k, l + (p.b - l) * k, p.a);
    });
}

ColorKernel scleraFix(double amount) {
    if (!finite({amount})) return {};
    const float k = float(amount);
    return ColorKernel::perPixel<2>("scleraFix", [k](Point, const Pixel& p, const Pixel& ref) {
        const float l = luminance(p), r = luminance(ref);
        const float g = smoothstep(0.7f, 1.05f, l / std::max(r, 0.002f));
        const float red = std::clamp((p.r - 0.5f * (p.g + p.b)) / std::max(l, 0.002f), 0.0f, 1.0f);
        const float t = std::clamp(k * g * (0.35f + 1.2f * red), 0.0f, 0.85f);
        const float lift = 1 + 0.45f * k * g * (1 - smoothstep(0.25f, 0.7f, l));
        return floored((p.r + (0.985f * l - p.r) * t) * lift, (p.g + (l - p.g) * t) * lift,
                       (p.b + (1.03f * l - p.b) * t) * lift, p.a);
    });
}

ColorKernel gloss(double amount) {
    if (!finite({amount})) return {};
    const float k = float(amount);
    return ColorKernel::perPixel<2>("gloss", [k](Point, const Pixel& p, const Pixel& around) {
        const float l = luminance(p), a = luminance(around);
        const float d = std::clamp((l - a) / std::max(a, 0.004f), 0.0f, 1.5f);
        const float s = 1 + 0.9f * k * d;
        return Pixel{p.r * s, p.g * s, p.b * s, p.a};
    });
}

ColorKernel greyCover(double amount) {
    if (!finite({amount})) return {};
    const float k = float(amount);
    return ColorKernel::perPixel<4>(
        "greyCover", [k](Point, const Pixel& p, const Pixel& soft, const Pixel& sum, const Pixel& weight) {
            const float l = luminance(p);
            const float sat = encoded(p).saturation();
            const float w = k * (1 - smoothstep(0.16f, 0.38f, sat)) * smoothstep(0.025f, 0.09f, l);
            const float wr = std::max(weight.r, 0.002f);
            const float use = smoothstep(0.03f, 0.15f, weight.r);
            const float ratio = std::clamp(l / std::max(luminance(soft), 0.002f), 0.4f, 2.5f);
            const float tr = (sum.r / wr * use + 0.024f * (1 - use)) * ratio;
            const float tg = (sum.g / wr * use + 0.018f * (1 - use)) * ratio;
            const float tb = (sum.b / wr * use + 0.014f * (1 - use)) * ratio;
            return Pixel{p.r + (tr - p.r) * w, p.g + (tg - p.g) * w, p.b + (tb - p.b) * w, p.a};
        });
}

const ColorKernel& darkOnly() {
    static const ColorKernel kernel = ColorKernel::perPixel<2>("darkOnly", [](Point, const Pixel& m, const Pixel& p) {
        return grey(m.r * (1 - smoothstep(0.035f, 0.07f, luminance(p))));
    });
    return kernel;
}

ColorKernel castFix(double amount) {
    if (!finite({amount})) return {};
    const float k = float(amount);
    return ColorKernel::perPixel<2>("castFix", [k](Point, const Pixel& p, const Pixel& ref) {
        const float l = luminance(p), rl = luminance(ref);
        const float pl = std::max(l, 0.003f), rr = std::max(rl, 0.003f);
        const float pr = p.r / pl, pg = p.g / pl, pb = p.b / pl;
        const float qr = ref.r / rr, qg = ref.g / rr, qb = ref.b / rr;
        const float dr = pr - qr, dg = pg - qg, db = pb - qb;
        const float tint = std::max(dg, 0.0f) + 0.7f * std::max(db - std::max(dr, 0.0f), 0.0f);
        const float w = smoothstep(0.06f, 0.25f, tint) * k;
        return floored((pr + (qr - pr) * w) * l, (pg + (qg - pg) * w) * l, (pb + (qb - pb) * w) * l, p.a);
    });
}

const ColorKernel& clothKeep() {
    static const ColorKernel kernel =
        ColorKernel::perPixel<3>("clothKeep", [](Point, const Pixel& m, const Pixel& p, const Pixel& ref) {
            const float pm = std::max({p.r, p.g, p.b, 0.004f}), rm = std::max({ref.r, ref.g, ref.b, 0.004f});
            const float dr = p.r / pm - ref.r / rm, dg = p.g / pm - ref.g / rm, db = p.b / pm - ref.b / rm;
            const float d = std::sqrt(dr * dr + dg * dg + db * db);
            return grey(m.r * (1 - smoothstep(0.12f, 0.3f, d)));
        });
    return kernel;
}

namespace {

// 1 on skin-coloured pixels, 0 elsewhere, soft between.
float skinLike(const Pixel& p) {
    const Encoded c = encoded(p);
    const float cb = c.cb(), cr = c.cr();
    return smoothstep(0.535f, 0.56f, cr) * (1 - smoothstep(0.67f, 0.7f, cr)) * smoothstep(0.27f, 0.3f, cb) *
           (1 - smoothstep(0.49f, 0.51f, cb)) * smoothstep(0.1f, 0.14f, c.luma()) *
           (1 - smoothstep(0.62f, 0.7f, c.saturation()));
}

// skinLike of eight pixels at once, with the same operations in the same
// order (no fused multiply-adds), so the same values: a garment's area is
// tested for skin over its whole box at full size, for every garment. A
// group whose mask `m` is black throughout is not tested (its weights are
// not read); a lane off the encoder's table is left to skinLike. Returns
// how many pixels were done.
__attribute__((target("avx2"))) int skinLikeByEight(const Pixel* in, const Pixel* m, float* out, int count) {
    const float* table = encoder().table();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        bool lit = false;
        for (int k = 0; k < 8 && !lit; ++k) lit = m[i + k].r != 0;
        if (!lit) continue;
        const Encoded8 c = encodedOf8(table, &in[i].r);
        const __m256 r = c.r, g = c.g, b = c.b, cb = c.cb, cr = c.cr, y = c.y;
        // The encoded values are numbers from 0 up (others went aside).
        const __m256 mx = _mm256_max_ps(_mm256_max_ps(r, g), b), mn = _mm256_min_ps(_mm256_min_ps(r, g), b);
        const __m256 sat = _mm256_div_ps(_mm256_sub_ps(mx, mn), _mm256_max_ps(mx, same8(0.02f)));
        const __m256 one = same8(1.0f);
        __m256 v = _mm256_mul_ps(smoothstep8(0.535f, 0.56f, cr), _mm256_sub_ps(one, smoothstep8(0.67f, 0.7f, cr)));
        v = _mm256_mul_ps(v, smoothstep8(0.27f, 0.3f, cb));
        v = _mm256_mul_ps(v, _mm256_sub_ps(one, smoothstep8(0.49f, 0.51f, cb)));
        v = _mm256_mul_ps(v, smoothstep8(0.1f, 0.14f, y));
        v = _mm256_mul_ps(v, _mm256_sub_ps(one, smoothstep8(0.62f, 0.7f, sat)));
        _mm256_storeu_ps(out + i, v);
        if (const int lanes = _mm256_movemask_ps(c.aside))
            for (int k = 0; k < 8; ++k)
                if (lanes >> k & 1) out[i + k] = skinLike(in[i + k]);
    }
    return i;
}

// The skin weights of `count` pixels where their mask `m` is lit (elsewhere
// unspecified).
void skinLikes(const Pixel* in, const Pixel* m, float* out, int count) {
    static const bool eight = __builtin_cpu_supports("avx2");
    for (int i = eight ? skinLikeByEight(in, m, out, count) : 0; i < count; ++i)
        out[i] = m[i].r == 0 ? 0.0f : skinLike(in[i]);
}

// out = the mask `m` where the pixels are not skin, a span at a time.
void notSkinSpan(const Pixel* m, const Pixel* in, Pixel* out, int count) {
    float w[256];
    for (int at = 0; at < count; at += 256) {
        const int n = std::min(256, count - at);
        skinLikes(in + at, m + at, w, n);
        for (int i = 0; i < n; ++i) {
            const float k = m[at + i].r;
            out[at + i] = grey(k == 0 ? 0.0f : k * (1 - w[i]));
        }
    }
}

}  // namespace

float notSkinOf(float m, const Pixel& p) { return m == 0 ? 0.0f : m * (1 - skinLike(p)); }

const ColorKernel& notSkin() {
    // A garment is worked out over its box, much of which its mask leaves
    // black: the skin test is made only where the mask is lit.
    static const ColorKernel kernel("notSkin", 2, [](const Pixel* const* in, Pixel* out, int count, int, int) {
        notSkinSpan(in[0], in[1], out, count);
    });
    return kernel;
}

const ColorKernel& notSkinUnlessTapped() {
    static const ColorKernel kernel =
        ColorKernel("notSkinUnlessTapped", 3, [](const Pixel* const* in, Pixel* out, int count, int, int) {
            // The probe is the same at every pixel: a tap on skin (its mean
            // under 0.5) keeps the mask as it is.
            const Pixel& v = in[2][0];
            if (std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && v.r < 0.5f) {
                std::copy(in[0], in[0] + count, out);
                return;
            }
            notSkinSpan(in[0], in[1], out, count);
        });
    return kernel;
}

const ColorKernel& refine() {
    // Read by several steps of a garment or skin area: repeated rather than
    // held at full size.
    static const ColorKernel kernel = ColorKernel::perPixel<2>("refine", [](Point, const Pixel& m, const Pixel& br) {
                                          return grey(std::max(m.r, br.r) * (1 - br.g));
                                      }).cheapToRepeat();
    return kernel;
}

const ColorKernel& overBlack() {
    static const ColorKernel kernel = ColorKernel::perPixel<1>("overBlack", [](Point, const Pixel& m) {
                                          const float k = 1.0f - m.a;
                                          return Pixel{m.r + 0.0f * k, m.g + 0.0f * k, m.b + 0.0f * k, m.a + 1.0f * k};
                                      }).cheapToRepeat();
    return kernel;
}

ColorKernel dodgeBurn(double amount) {
    if (!finite({amount})) return {};
    const float k = float(amount);
    return ColorKernel::perPixel<2>("dodgeBurn", [k](Point, const Pixel& p, const Pixel& shape) {
        const float s = std::exp2(k * (shape.r - shape.g));
        return Pixel{p.r * s, p.g * s, p.b * s, p.a};
    });
}

ColorKernel keepTop(double amount) {
    if (!finite({amount})) return {};
    const float cut = float(amount);
    return ColorKernel::perPixel<2>("keepTop", [cut](Point, const Pixel& m, const Pixel& img) {
        return grey(m.r * (1 - cut * smoothstep(0.12f, 0.5f, luminance(img))));
    });
}

Color rgb(double hue, double saturation) {
    double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60;
    if (!std::isfinite(h)) h = 0;
    const double c = saturation;
    const double x = c * (1 - std::abs(h - 2 * std::trunc(h / 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(std::trunc(h))) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const double m = (1 - saturation) * 0.5;
    auto lin = [](double v) { return float(std::pow(std::max(v, 0.0), 2.2)); };
    return {lin(r + m), lin(g + m), lin(b + m), 1};
}

}  // namespace qf::Kernels

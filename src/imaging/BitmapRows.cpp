#include "imaging/BitmapRows.h"

#include <algorithm>
#include <cstring>

#include "imaging/ColorTransfer.h"
#include "imaging/Pixel.h"

namespace qf::imaging::detail {

namespace {

inline float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// Stored colour (c in the bitmap's encoding, possibly × alpha) → linear × alpha.
inline void finishDecode(float* px, bool srgbEncoded, bool premultipliedStore) {
    float a = px[3];
    if (premultipliedStore) {
        if (srgbEncoded && a != 1.0f) {
            float k = a > 0 ? 1.0f / a : 0.0f;
            for (int c = 0; c < 3; ++c) px[c] = srgb::decode(px[c] * k) * a;
        } else if (srgbEncoded) {
            for (int c = 0; c < 3; ++c) px[c] = srgb::decode(px[c]);
        }
        return;
    }
    for (int c = 0; c < 3; ++c) px[c] = (srgbEncoded ? srgb::decode(px[c]) : px[c]) * a;
}

// Working pixel → stored colour (c, possibly × alpha) in the encoding, alpha kept.
inline void prepareEncode(const float* in, float* px, bool srgbEncoded, bool premultipliedStore) {
    float a = in[3];
    float k = a > 0 ? 1.0f / a : 0.0f;
    for (int c = 0; c < 3; ++c) {
        float v = in[c];
        if (!premultipliedStore || srgbEncoded) v = a == 1.0f ? v : v * k;
        if (srgbEncoded) {
            v = srgb::encode(v);
            if (premultipliedStore) v *= a;
        }
        px[c] = v;
    }
    px[3] = a;
}

}  // namespace

void decodeBitmapRow(const Bitmap& bm, int row, int x0, int n, float* out) {
    const bool srgb = bm.encoding == Encoding::sRGB;
    const bool pm = bm.premultiplied;
    switch (bm.format) {
        case PixelFormat::RGBA8: {
            const std::uint8_t* p = bm.row<std::uint8_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                for (int i = 0; i < n; ++i, p += 4, out += 4) {
                    float a = p[3] * (1.0f / 255.0f);
                    out[0] = srgb::decode8(p[0]) * a;
                    out[1] = srgb::decode8(p[1]) * a;
                    out[2] = srgb::decode8(p[2]) * a;
                    out[3] = a;
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, out += 4) {
                for (int c = 0; c < 4; ++c) out[c] = p[c] * (1.0f / 255.0f);
                finishDecode(out, srgb, pm);
            }
            return;
        }
        case PixelFormat::Gray8: {
            const std::uint8_t* p = bm.row<std::uint8_t>(row) + x0;
            for (int i = 0; i < n; ++i, out += 4) {
                float v = p[i] * (1.0f / 255.0f);
                out[0] = out[1] = out[2] = v;
                out[3] = 1.0f;
            }
            return;
        }
        case PixelFormat::RGBA16: {
            const std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                for (int i = 0; i < n; ++i, p += 4, out += 4) {
                    float a = p[3] * (1.0f / 65535.0f);
                    out[0] = srgb::decode16(p[0]) * a;
                    out[1] = srgb::decode16(p[1]) * a;
                    out[2] = srgb::decode16(p[2]) * a;
                    out[3] = a;
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, out += 4) {
                for (int c = 0; c < 4; ++c) out[c] = p[c] * (1.0f / 65535.0f);
                finishDecode(out, srgb, pm);
            }
            return;
        }
        case PixelFormat::RGBAf: {
            const float* p = bm.row<float>(row) + static_cast<std::size_t>(x0) * 4;
            std::memcpy(out, p, sizeof(float) * 4 * n);
            if (!srgb && pm) return;
            for (int i = 0; i < n; ++i) finishDecode(out + 4 * i, srgb, pm);
            return;
        }
        case PixelFormat::RGBAh: {
            const std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            half::toFloats(p, out, static_cast<std::size_t>(n) * 4);
            if (!srgb && pm) return;
            for (int i = 0; i < n; ++i) finishDecode(out + 4 * i, srgb, pm);
            return;
        }
    }
}

void encodeBitmapRow(const float* in, int n, Bitmap& bm, int row, int x0) {
    const bool srgb = bm.encoding == Encoding::sRGB;
    const bool pm = bm.premultiplied;
    switch (bm.format) {
        case PixelFormat::RGBA8: {
            std::uint8_t* p = bm.row<std::uint8_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                const srgb::Curves& cv = srgb::curves();
                for (int i = 0; i < n; ++i, p += 4, in += 4) {
                    float a = in[3];
                    float k = a == 1.0f ? 1.0f : a > 0 ? 1.0f / a : 0.0f;
                    p[0] = cv.encode8Run(in[0] * k);
                    p[1] = cv.encode8Run(in[1] * k);
                    p[2] = cv.encode8Run(in[2] * k);
                    p[3] = static_cast<std::uint8_t>(clamp01(a) * 255.0f + 0.5f);
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, in += 4) {
                float a = clamp01(in[3]);
                float k = in[3] > 0 ? 1.0f / in[3] : 0.0f;
                for (int c = 0; c < 3; ++c) {
                    float v = clamp01(in[c] * k);  // straight colour, clamped
                    v = srgb ? srgb::encode(v) : v;
                    if (pm) v *= a;
                    p[c] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
                }
                p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::Gray8: {
            std::uint8_t* p = bm.row<std::uint8_t>(row) + x0;
            for (int i = 0; i < n; ++i, in += 4) {
                float v = clamp01(kLumaR * in[0] + kLumaG * in[1] + kLumaB * in[2]);
                p[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::RGBA16: {
            std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (srgb && !pm) {
                // An export's 16-bit pixels: the three colours through the
                // curve at once, the same codes as one by one below.
                using f4 = srgb::OctaveTable::f4;
                const srgb::Curves& cv = srgb::curves();
                for (int i = 0; i < n; ++i, p += 4, in += 4) {
                    const float a = in[3];
                    const float k = a > 0 ? 1.0f / a : 0.0f;
                    f4 v = f4{in[0], in[1], in[2], 0.0f} * k;
                    v = v > 0.0f ? v : 0.0f;  // NaN too
                    v = v < 1.0f ? v : 1.0f;
                    const f4 e = cv.encode4(v) * 65535.0f + 0.5f;
                    p[0] = static_cast<std::uint16_t>(e[0]);
                    p[1] = static_cast<std::uint16_t>(e[1]);
                    p[2] = static_cast<std::uint16_t>(e[2]);
                    p[3] = static_cast<std::uint16_t>(clamp01(a) * 65535.0f + 0.5f);
                }
                return;
            }
            for (int i = 0; i < n; ++i, p += 4, in += 4) {
                float a = clamp01(in[3]);
                float k = in[3] > 0 ? 1.0f / in[3] : 0.0f;
                for (int c = 0; c < 3; ++c) {
                    float v = clamp01(in[c] * k);
                    v = srgb ? srgb::encode(v) : v;
                    if (pm) v *= a;
                    p[c] = static_cast<std::uint16_t>(v * 65535.0f + 0.5f);
                }
                p[3] = static_cast<std::uint16_t>(a * 65535.0f + 0.5f);
            }
            return;
        }
        case PixelFormat::RGBAf: {
            float* p = bm.row<float>(row) + static_cast<std::size_t>(x0) * 4;
            if (!srgb && pm) {
                std::memcpy(p, in, sizeof(float) * 4 * n);
                return;
            }
            for (int i = 0; i < n; ++i) prepareEncode(in + 4 * i, p + 4 * i, srgb, pm);
            return;
        }
        case PixelFormat::RGBAh: {
            std::uint16_t* p = bm.row<std::uint16_t>(row) + static_cast<std::size_t>(x0) * 4;
            if (!srgb && pm) {
                half::fromFloats(in, p, static_cast<std::size_t>(n) * 4);
                return;
            }
            float tmp[4 * 256];
            for (int done = 0; done < n;) {
                int m = std::min(256, n - done);
                for (int i = 0; i < m; ++i) prepareEncode(in + 4 * (done + i), tmp + 4 * i, srgb, pm);
                half::fromFloats(tmp, p + 4 * static_cast<std::size_t>(done), static_cast<std::size_t>(m) * 4);
                done += m;
            }
            return;
        }
    }
}

}  // namespace qf::imaging::detail

/*
 * Converts bitmaps between device colour, encoded sRGB and linear sRGB, and reads and builds ICC
 * profiles. A decoded image enters at convertDecoded, which has its profile sorted by profileFor
 * into one of three kinds: as good as sRGB, curves plus a matrix, or anything else, which
 * LittleCMS converts. toSrgb8 and toSrgb16 instead go by the bitmap's encoding and pass rows
 * through floats. Rows are shared out over TBB, so the analysed profiles, their transforms and the
 * decode tables are used by several threads at once.
 */
#include "imaging/codec/ColorConversion.h"

#include "imaging/ColorTransfer.h"
#include "imaging/codec/Matrix3.h"

#include <lcms2.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qf::imaging {
namespace {

// The sRGB curve itself lives in ColorTransfer; these are its 8- and 16-bit
// tables held locally so the per-pixel loops below index an array.
struct DecodeTables {
    // Both tables are indexed by the raw sample, so decoding a component is one lookup without
    // scaling or rounding.
    std::array<float, 256> eight{};
    std::vector<float> sixteen = std::vector<float>(65536);
    DecodeTables() {
        for (int i = 0; i < 256; ++i) eight[i] = srgb::decode8(std::uint8_t(i));
        for (int i = 0; i < 65536; ++i) sixteen[i] = srgb::decode16(std::uint16_t(i));
    }
};

// Never destroyed, as the curves it copies (ColorTransfer.h).
const DecodeTables& tables() {
    static const DecodeTables& t = *new DecodeTables;
    return t;
}

// Calls f(y0, y1) over disjoint row ranges covering the height and returns when all are done. f
// may run on several threads at once, so it may write only to its own rows.
template <typename F>
void forRows(int height, std::size_t rowCost, F&& f) {
    // rowCost is a rough weight, not a time. At 8 per pixel an image 100 wide and 200 high weighs
    // 160,000 and stays on the calling thread; at 250 rows it reaches 200,000 and is split.
    if (std::size_t(height) * rowCost < 200'000) {
        f(0, height);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<int>(0, height, 16),
                      [&](const tbb::blocked_range<int>& r) { f(r.begin(), r.end()); });
}

// ---- ICC profiles --------------------------------------------------------

struct ProfileHandle {
    cmsHPROFILE h = nullptr;
    // Takes ownership of the profile, which may be null.
    explicit ProfileHandle(cmsHPROFILE p) : h(p) {}
    ~ProfileHandle() { if (h) cmsCloseProfile(h); }
    // A copy would close the same profile twice.
    ProfileHandle(const ProfileHandle&) = delete;
    ProfileHandle& operator=(const ProfileHandle&) = delete;
};

const ProfileHandle& srgbProfile() {
    static const ProfileHandle p(cmsCreate_sRGBProfile());
    return p;
}

// Reads the XYZ values of the three primaries. `ok` tells whether all three tags were there; when
// it is false the matrix returned means nothing.
Matrix3 colorantMatrix(cmsHPROFILE h, bool& ok) {
    ok = false;
    auto* r = static_cast<cmsCIEXYZ*>(cmsReadTag(h, cmsSigRedColorantTag));
    auto* g = static_cast<cmsCIEXYZ*>(cmsReadTag(h, cmsSigGreenColorantTag));
    auto* b = static_cast<cmsCIEXYZ*>(cmsReadTag(h, cmsSigBlueColorantTag));
    if (!r || !g || !b) return {};
    ok = true;
    // Stored row by row with one primary per column, so multiplying by (r, g, b) gives XYZ.
    return {r->X, g->X, b->X, r->Y, g->Y, b->Y, r->Z, g->Z, b->Z};
}

const Matrix3& xyzToSrgb() {
    static const Matrix3 m = [] {
        bool ok = false;
        // The inverse is taken of LittleCMS's own sRGB colorants, so a profile with the same
        // colorants multiplies out to the identity matrix.
        return mat3::inverse(colorantMatrix(srgbProfile().h, ok)).value_or(Matrix3{1, 0, 0, 0, 1, 0, 0, 0, 1});
    }();
    return m;
}

struct Profile {
    // srgb needs no profile conversion, matrixShaper is worked out here from toSrgb and the
    // curves, and other goes through a LittleCMS transform.
    enum class Kind { srgb, matrixShaper, other };
    Kind kind = Kind::other;
    std::unique_ptr<ProfileHandle> handle;
    std::array<float, 9> toSrgb{};  // linear device RGB → linear sRGB
    bool identityMatrix = false;
    // Device sample to linear light for each channel, indexed by the raw 8- or 16-bit value.
    // Filled only for matrixShaper; for the other kinds they stay empty and must not be indexed.
    std::array<std::vector<float>, 3> curve8, curve16;

    // Guards `transforms` alone. The other fields are set in analyse before the profile is shared
    // and only read afterwards.
    std::mutex transformLock;
    std::unordered_map<std::uint64_t, cmsHTRANSFORM> transforms;

    ~Profile() {
        for (auto& [k, t] : transforms)
            if (t) cmsDeleteTransform(t);  // a profile LittleCMS refused is remembered as null
    }

    // Transforms are created once and shared: NOCACHE makes them safe to use
    // from several threads at once.
    cmsHTRANSFORM transform(cmsUInt32Number inFormat, cmsUInt32Number outFormat) {
        // Held while the transform is created as well, so two threads asking for the same formats
        // do not both build it.
        std::lock_guard lock(transformLock);
        // The input format fills the upper 32 bits and the output format the lower, so each pair
        // has a key of its own.
        std::uint64_t key = std::uint64_t(inFormat) << 32 | outFormat;
        auto it = transforms.find(key);
        if (it != transforms.end()) return it->second;
        // COPY_ALPHA is what carries the fourth channel across; without it LittleCMS leaves the
        // output's alpha unwritten.
        cmsHTRANSFORM t = cmsCreateTransform(handle->h, inFormat, srgbProfile().h, outFormat,
                                             INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA | cmsFLAGS_BLACKPOINTCOMPENSATION);
        transforms.emplace(key, t);
        return t;
    }
};

// Sorts a profile into its kind and prepares what that kind needs. Returns null for data LittleCMS
// cannot open and for profiles that are not RGB; convertDecoded then treats the pixels as sRGB.
std::shared_ptr<Profile> analyse(std::span<const std::uint8_t> icc) {
    cmsHPROFILE h = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!h) return nullptr;
    auto p = std::make_shared<Profile>();
    // Owned before the first check that can return early, so the profile is closed on that path
    // too.
    p->handle = std::make_unique<ProfileHandle>(h);
    if (cmsGetColorSpace(h) != cmsSigRgbData) return nullptr;

    bool ok = false;
    // For a profile that is not matrix-shaper `ok` stays false, which sends it to the LittleCMS
    // route below even if it has tone curves.
    Matrix3 m = cmsIsMatrixShaper(h) ? colorantMatrix(h, ok) : Matrix3{};
    auto* rc = static_cast<cmsToneCurve*>(cmsReadTag(h, cmsSigRedTRCTag));
    auto* gc = static_cast<cmsToneCurve*>(cmsReadTag(h, cmsSigGreenTRCTag));
    auto* bc = static_cast<cmsToneCurve*>(cmsReadTag(h, cmsSigBlueTRCTag));
    if (!ok || !rc || !gc || !bc) {
        p->kind = Profile::Kind::other;
        return p;
    }
    bool srgbMatrix = false;
    {
        bool sok = false;
        Matrix3 s = colorantMatrix(srgbProfile().h, sok);
        srgbMatrix = sok;
        // A small tolerance lets sRGB profiles with slightly different rounding count as sRGB: an
        // entry of 0.4361 against 0.4352 passes, one off by 0.003 does not.
        for (int i = 0; i < 9 && srgbMatrix; ++i) srgbMatrix = std::abs(s[i] - m[i]) < 0.002;
    }
    cmsToneCurve* curves[3] = {rc, gc, bc};
    bool srgbCurves = true;
    // Five points from the shadows to the highlights are compared for each channel; one that is
    // off by 0.002 or more rules sRGB out.
    for (auto* c : curves)
        for (double x : {0.02, 0.1, 0.3, 0.5, 0.8})
            srgbCurves = srgbCurves && std::abs(cmsEvalToneCurveFloat(c, float(x)) - srgb::decodeExact(x)) < 0.002;
    // Both must match: an sRGB matrix with another gamma, or the sRGB curve with other primaries,
    // still needs converting.
    if (srgbMatrix && srgbCurves) {
        p->kind = Profile::Kind::srgb;
        return p;
    }
    p->kind = Profile::Kind::matrixShaper;
    // Read from right to left: linear device RGB to XYZ by the profile's colorants, then XYZ to
    // linear sRGB.
    Matrix3 toSrgb = mat3::multiply(xyzToSrgb(), m);
    p->identityMatrix = true;
    for (int i = 0; i < 9; ++i) {
        p->toSrgb[i] = float(toSrgb[i]);
        // Entries 0, 4 and 8 are the diagonal, where the identity has 1. When all nine are close
        // enough, the pixel loop skips the multiplication.
        p->identityMatrix = p->identityMatrix && std::abs(toSrgb[i] - (i % 4 == 0 ? 1.0 : 0.0)) < 1e-4;
    }
    for (int c = 0; c < 3; ++c) {
        p->curve8[c].resize(256);
        p->curve16[c].resize(65536);
        // Each possible sample is evaluated once here, so the pixel loops never call LittleCMS for
        // this kind of profile.
        for (int i = 0; i < 256; ++i) p->curve8[c][i] = cmsEvalToneCurveFloat(curves[c], float(i / 255.0));
        for (int i = 0; i < 65536; ++i) p->curve16[c][i] = cmsEvalToneCurveFloat(curves[c], float(i / 65535.0));
    }
    return p;
}

// Gives the analysis of a profile from a cache kept for the whole process. Null results are cached
// too, so a profile that was refused is not parsed again for the next image.
std::shared_ptr<Profile> profileFor(std::span<const std::uint8_t> icc) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<Profile>> cache;
    // The key is the profile's full contents, so only byte-identical profiles share an entry.
    std::string key(reinterpret_cast<const char*>(icc.data()), icc.size());
    {
        std::lock_guard g(lock);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    // Analysed outside the lock so that other images need not wait. Two threads may both analyse a
    // new profile; emplace keeps the first, and the second thread works with its own copy.
    auto p = analyse(icc);
    std::lock_guard g(lock);
    // Bounds the cache at 32 profiles. Clearing it is no danger to conversions under way, since
    // each holds its profile by shared_ptr.
    if (cache.size() >= 32) cache.clear();
    cache.emplace(std::move(key), p);
    return p;
}

// An output bitmap of the same size, marked as having straight alpha because the conversions here
// write it that way.
Bitmap sameShape(const Bitmap& like, PixelFormat format, Encoding encoding) {
    Bitmap out(like.width, like.height, format, encoding);
    out.premultiplied = false;
    return out;
}

// Reads one pixel of any format as four floats, with colour in linear light
// and straight alpha.
struct PixelReader {
    const Bitmap& b;
    bool linearSource() const { return b.encoding == Encoding::linearSRGB; }

    // Scales integer samples to 0..1 and passes float and half values on unclamped. Colour keeps
    // the encoding the bitmap has; convertRows applies the curve afterwards.
    void read(int y, float* out) const {  // one row of b.width pixels, RGBA floats
        const int w = b.width;
        switch (b.format) {
            case PixelFormat::RGBA8: {
                const std::uint8_t* s = b.row<std::uint8_t>(y);
                for (int i = 0; i < w * 4; ++i) out[i] = s[i] / 255.0f;
                break;
            }
            case PixelFormat::Gray8: {
                const std::uint8_t* s = b.row<std::uint8_t>(y);
                for (int x = 0; x < w; ++x) {
                    out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = s[x] / 255.0f;
                    out[x * 4 + 3] = 1.0f;
                }
                break;
            }
            case PixelFormat::RGBA16: {
                const std::uint16_t* s = b.row<std::uint16_t>(y);
                for (int i = 0; i < w * 4; ++i) out[i] = s[i] / 65535.0f;
                break;
            }
            case PixelFormat::RGBAf: {
                const float* s = b.row<float>(y);
                std::copy(s, s + w * 4, out);
                break;
            }
            case PixelFormat::RGBAh: {
                half::toFloats(b.row<std::uint16_t>(y), out, std::size_t(w) * 4);
                break;
            }
        }
        // Unpremultiply where the values were stored premultiplied.
        if (b.premultiplied) {
            for (int x = 0; x < w; ++x) {
                // Alpha 0 is left alone to avoid dividing by zero, and alpha 1 needs no change.
                // Otherwise a stored 0.25 at alpha 0.5 becomes 0.5.
                float a = out[x * 4 + 3];
                if (a > 0.0f && a < 1.0f)
                    for (int c = 0; c < 3; ++c) out[x * 4 + c] /= a;
            }
        }
    }
};

enum class Domain { encoded, linear };

// Converts any bitmap row by row through floats into the requested domain.
template <typename Store>
void convertRows(const Bitmap& in, Domain want, Store&& store) {
    // `store` receives each finished row and may be called from several threads at once, for
    // different rows.
    PixelReader reader{in};
    const bool sourceLinear = in.encoding == Encoding::linearSRGB;
    forRows(in.height, std::size_t(in.width) * 8, [&](int y0, int y1) {
        // One buffer for each range of rows, so tasks never share one and it is not allocated anew
        // for every row.
        std::vector<float> row(std::size_t(in.width) * 4);
        for (int y = y0; y < y1; ++y) {
            reader.read(y, row.data());
            // The curve runs only when source and wanted domain differ, and only over the three
            // colour channels; alpha is linear in both.
            if (sourceLinear && want == Domain::encoded) {
                for (int x = 0; x < in.width; ++x)
                    for (int c = 0; c < 3; ++c) row[x * 4 + c] = srgb::encode(row[x * 4 + c]);
            } else if (!sourceLinear && want == Domain::linear) {
                for (int x = 0; x < in.width; ++x)
                    for (int c = 0; c < 3; ++c) row[x * 4 + c] = srgb::decode(row[x * 4 + c]);
            }
            store(y, row.data());
        }
    });
}

inline std::uint8_t to8(float v) {
    // Written as a negated test so that NaN also gives 0; converting NaN to an integer would be
    // undefined.
    if (!(v > 0.0f)) return 0;
    // Adding a half makes the cast round to nearest: 0.5 becomes 128, and 1.0 gives 255.5, which
    // the next line holds at 255.
    v = v * 255.0f + 0.5f;
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : std::uint8_t(v);
}
inline std::uint16_t to16(float v) {
    // The same rounding and NaN handling as to8.
    if (!(v > 0.0f)) return 0;
    v = v * 65535.0f + 0.5f;
    return v <= 0.0f ? 0 : v >= 65535.0f ? 65535 : std::uint16_t(v);
}

}  // namespace

// Built once on first use; later calls return the same bytes.
const std::vector<std::uint8_t>& srgbIccProfile() {
    static const std::vector<std::uint8_t> bytes = [] {
        cmsHPROFILE h = cmsCreate_sRGBProfile();
        cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(mlu, "en", "US", "sRGB IEC61966-2.1");
        cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
        cmsMLUfree(mlu);
        cmsUInt32Number size = 0;
        // With a null buffer LittleCMS only reports the size needed; the second call writes the
        // bytes.
        cmsSaveProfileToMem(h, nullptr, &size);
        std::vector<std::uint8_t> out(size);
        cmsSaveProfileToMem(h, out.data(), &size);
        cmsCloseProfile(h);
        // LittleCMS stamps the header with the time it made the profile; one
        // fixed date keeps renders of the same photo byte for byte the same.
        constexpr std::array<std::uint16_t, 6> created{2024, 1, 1, 0, 0, 0};
        // The header is 128 bytes long and big-endian, with the creation time in bytes 24 to 35,
        // so each number goes in high byte first. A shorter result is left untouched.
        for (std::size_t i = 0; i < created.size() && out.size() >= 128; ++i) {
            out[24 + 2 * i] = std::uint8_t(created[i] >> 8);
            out[25 + 2 * i] = std::uint8_t(created[i] & 0xff);
        }
        return out;
    }();
    return bytes;
}

// Gives an empty string when there is no profile or it cannot be opened. Longer descriptions are
// cut to fit the 256-byte buffer, terminator included.
std::string iccProfileDescription(std::span<const std::uint8_t> icc) {
    if (icc.empty()) return {};
    cmsHPROFILE h = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!h) return {};
    char buf[256] = {};
    cmsGetProfileInfoASCII(h, cmsInfoDescription, "en", "US", buf, sizeof buf);
    cmsCloseProfile(h);
    return buf;
}

Bitmap toSrgb8(const Bitmap& in) {
    // Straight 8-bit pixels that are not linear already have the wanted layout, so they are copied
    // and only relabelled.
    if (in.format == PixelFormat::RGBA8 && in.encoding != Encoding::linearSRGB && !in.premultiplied) {
        Bitmap out = in;
        out.encoding = Encoding::sRGB;
        return out;
    }
    Bitmap out = sameShape(in, PixelFormat::RGBA8, Encoding::sRGB);
    convertRows(in, Domain::encoded, [&](int y, const float* row) {
        std::uint8_t* d = out.row<std::uint8_t>(y);
        for (int i = 0; i < in.width * 4; ++i) d[i] = to8(row[i]);
    });
    return out;
}

Bitmap toSrgb16(const Bitmap& in) {
    Bitmap out = sameShape(in, PixelFormat::RGBA16, Encoding::sRGB);
    convertRows(in, Domain::encoded, [&](int y, const float* row) {
        std::uint16_t* d = out.row<std::uint16_t>(y);
        for (int i = 0; i < in.width * 4; ++i) d[i] = to16(row[i]);
    });
    return out;
}

namespace codec {

// Brings a decoder's RGBA8 or RGBA16 pixels into the encoding the target asks for. Other formats
// come back unchanged, with the profile ignored.
Bitmap convertDecoded(Bitmap device, std::span<const std::uint8_t> icc, DecodeTarget target) {
    const bool linearFloat = target != DecodeTarget::sRGB8;
    const bool is16 = device.format == PixelFormat::RGBA16;
    if (device.format != PixelFormat::RGBA8 && !is16) return device;
    std::shared_ptr<Profile> profile = icc.empty() ? nullptr : profileFor(icc);
    // From here a null profile means "treat as sRGB", whether there was none, it could not be
    // used, or it matched sRGB closely enough. The plain table routes then serve all of these.
    if (profile && profile->kind == Profile::Kind::srgb) profile.reset();
    const int w = device.width;
    const DecodeTables& t = tables();

    if (!linearFloat) {
        if (!profile) {
            if (!is16) {
                device.encoding = Encoding::sRGB;
                // The pixels now count as plain sRGB, so the embedded profile must not stay and
                // describe them otherwise.
                device.iccProfile.clear();
                return device;
            }
            Bitmap out = sameShape(device, PixelFormat::RGBA8, Encoding::sRGB);
            forRows(device.height, std::size_t(w) * 4, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    const std::uint16_t* s = device.row<std::uint16_t>(y);
                    std::uint8_t* d = out.row<std::uint8_t>(y);
                    // Rounds to nearest in whole numbers: 128 gives 65407 / 65535 = 0, and 129
                    // gives 65662 / 65535 = 1. The largest sum, 16,744,192, fits easily in 32
                    // bits.
                    for (int i = 0; i < w * 4; ++i) d[i] = std::uint8_t((s[i] * 255u + 32767u) / 65535u);
                }
            });
            return out;
        }
        cmsHTRANSFORM xf = profile->transform(is16 ? TYPE_RGBA_16 : TYPE_RGBA_8, TYPE_RGBA_8);
        Bitmap out = sameShape(device, PixelFormat::RGBA8, Encoding::sRGB);
        // Without a transform the pixels are converted as sRGB. The empty profile keeps the second
        // call from reaching this line again.
        if (!xf) return convertDecoded(std::move(device), {}, target);
        forRows(device.height, std::size_t(w) * 16, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                cmsDoTransform(xf, device.row<std::uint8_t>(y), out.row<std::uint8_t>(y), cmsUInt32Number(w));
        });
        return out;
    }

    // This target accepts 8-bit sRGB as it is; 16-bit or profiled input goes on to linear float
    // below.
    if (target == DecodeTarget::linearFloatOrSrgb8 && !is16 && !profile) {
        device.encoding = Encoding::sRGB;
        device.iccProfile.clear();
        return device;
    }
    const bool toHalf = target == DecodeTarget::linearHalf;
    Bitmap out = sameShape(device, toHalf ? PixelFormat::RGBAh : PixelFormat::RGBAf, Encoding::linearSRGB);
    // Every path fills rows of linear floats; half-float output converts each row.
    auto rows = [&](std::size_t cost, auto&& fill) {
        forRows(device.height, std::size_t(w) * cost, [&](int y0, int y1) {
            // Float output is filled in place, so the scratch row is needed only for half floats.
            std::vector<float> scratch(toHalf ? std::size_t(w) * 4 : 0);
            // Lent to `fill` for LittleCMS's 16-bit output and kept across the rows of a range, so
            // it is allocated once.
            std::vector<std::uint16_t> lcms;
            for (int y = y0; y < y1; ++y) {
                float* d = toHalf ? scratch.data() : out.row<float>(y);
                fill(y, d, lcms);
                if (toHalf) half::fromFloats(d, out.row<std::uint16_t>(y), std::size_t(w) * 4);
            }
        });
    };

    if (!profile) {
        rows(4, [&](int y, float* d, std::vector<std::uint16_t>&) {
            if (is16) {
                const std::uint16_t* s = device.row<std::uint16_t>(y);
                for (int x = 0; x < w; ++x) {
                    // Colour goes through the sRGB table, while alpha below is only scaled, as it
                    // carries no curve.
                    for (int c = 0; c < 3; ++c) d[x * 4 + c] = t.sixteen[s[x * 4 + c]];
                    d[x * 4 + 3] = s[x * 4 + 3] / 65535.0f;
                }
            } else {
                const std::uint8_t* s = device.row<std::uint8_t>(y);
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < 3; ++c) d[x * 4 + c] = t.eight[s[x * 4 + c]];
                    d[x * 4 + 3] = s[x * 4 + 3] / 255.0f;
                }
            }
        });
        return out;
    }
    if (profile->kind == Profile::Kind::matrixShaper) {
        const auto& m = profile->toSrgb;
        const bool identity = profile->identityMatrix;
        rows(8, [&](int y, float* d, std::vector<std::uint16_t>&) {
            for (int x = 0; x < w; ++x) {
                float r, g, b, a;
                if (is16) {
                    const std::uint16_t* s = device.row<std::uint16_t>(y) + x * 4;
                    // The curve must come before the matrix, which is valid only for linear light.
                    r = profile->curve16[0][s[0]], g = profile->curve16[1][s[1]], b = profile->curve16[2][s[2]];
                    a = s[3] / 65535.0f;
                } else {
                    const std::uint8_t* s = device.row<std::uint8_t>(y) + x * 4;
                    r = profile->curve8[0][s[0]], g = profile->curve8[1][s[1]], b = profile->curve8[2][s[2]];
                    a = s[3] / 255.0f;
                }
                float* p = d + x * 4;
                if (identity) {
                    p[0] = r, p[1] = g, p[2] = b;
                } else {
                    // Nothing is clamped: a colour outside sRGB comes out below 0 or above 1 and
                    // keeps its value in the float output.
                    p[0] = m[0] * r + m[1] * g + m[2] * b;
                    p[1] = m[3] * r + m[4] * g + m[5] * b;
                    p[2] = m[6] * r + m[7] * g + m[8] * b;
                }
                p[3] = a;
            }
        });
        return out;
    }
    // Table-based profiles: LittleCMS to 16-bit sRGB, then the sRGB curve.
    cmsHTRANSFORM xf = profile->transform(is16 ? TYPE_RGBA_16 : TYPE_RGBA_8, TYPE_RGBA_16);
    if (!xf) return convertDecoded(std::move(device), {}, target);
    rows(16, [&](int y, float* d, std::vector<std::uint16_t>& tmp) {
        tmp.resize(std::size_t(w) * 4);
        cmsDoTransform(xf, device.row<std::uint8_t>(y), tmp.data(), cmsUInt32Number(w));
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) d[x * 4 + c] = t.sixteen[tmp[x * 4 + c]];
            d[x * 4 + 3] = tmp[x * 4 + 3] / 65535.0f;
        }
    });
    return out;
}

// Converts CMYK to opaque RGBA through the profile where that works, and otherwise by a plain
// formula. `inverted` means that 255 stands for no ink.
void cmykToRgba8(const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t pixels, bool inverted,
                 std::span<const std::uint8_t> icc) {
    if (!icc.empty()) {
        cmsHPROFILE h = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
        // A profile for another colour space would misread the four channels, so it is closed and
        // the formula used.
        if (h && cmsGetColorSpace(h) == cmsSigCmykData) {
            cmsHTRANSFORM xf = cmsCreateTransform(h, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgbProfile().h,
                                                  TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
            // The transform keeps what it needs, so the source profile can be closed whether or
            // not creating it succeeded.
            cmsCloseProfile(h);
            if (xf) {
                cmsDoTransform(xf, cmyk, rgba, cmsUInt32Number(pixels));
                cmsDeleteTransform(xf);
                // This transform has no COPY_ALPHA, and CMYK has no alpha to copy, so it is filled
                // in here.
                for (std::size_t i = 0; i < pixels; ++i) rgba[i * 4 + 3] = 255;
                return;
            }
        } else if (h) {
            cmsCloseProfile(h);
        }
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned c = cmyk[i * 4], m = cmyk[i * 4 + 1], y = cmyk[i * 4 + 2], k = cmyk[i * 4 + 3];
        // Brings both conventions to "255 is no ink", so each product below is the light left by
        // one ink and black. With c = 200 and k = 128, red is 25600 / 255 = 100.
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        rgba[i * 4] = std::uint8_t(c * k / 255);
        rgba[i * 4 + 1] = std::uint8_t(m * k / 255);
        rgba[i * 4 + 2] = std::uint8_t(y * k / 255);
        rgba[i * 4 + 3] = 255;
    }
}

namespace {

// Takes ownership of the curve and frees it on every path; a null curve or a failed profile gives
// an empty result. rgbXy holds x, y pairs for red, green and blue.
std::vector<std::uint8_t> rgbProfile(const std::array<double, 6>& rgbXy, cmsToneCurve* curve) {
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{rgbXy[0], rgbXy[1], 1.0}, {rgbXy[2], rgbXy[3], 1.0}, {rgbXy[4], rgbXy[5], 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = curve ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr;
    if (curve) cmsFreeToneCurve(curve);
    if (!h) return {};
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    std::vector<std::uint8_t> out(size);
    cmsSaveProfileToMem(h, out.data(), &size);
    cmsCloseProfile(h);
    return out;
}

cmsToneCurve* srgbCurve() {
    // In LittleCMS's order g, a, b, c, d: from d up the result is (a·x + b)^g, below it c·x. Both
    // pieces give about 0.0031 at 0.04045, so they meet without a step.
    const double params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, params);
}

}  // namespace

std::vector<std::uint8_t> gammaProfile(double gamma) {
    // All three channels share one pure power curve; rgbProfile frees it.
    return rgbProfile({0.64, 0.33, 0.30, 0.60, 0.15, 0.06}, cmsBuildGamma(nullptr, gamma));
}

std::vector<std::uint8_t> displayP3Profile() {
    return rgbProfile({0.680, 0.320, 0.265, 0.690, 0.150, 0.060}, srgbCurve());
}

std::vector<std::uint8_t> rec2020Profile() {
    // Differs from displayP3Profile only in the primaries; the curve is the same sRGB one.
    return rgbProfile({0.708, 0.292, 0.170, 0.797, 0.131, 0.046}, srgbCurve());
}

}  // namespace codec
}  // namespace qf::imaging

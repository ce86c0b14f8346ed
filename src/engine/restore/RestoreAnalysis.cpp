/*
 * Turns a photo into a handful of figures and those figures into restoration settings. pixels
 * makes the float copy that the measurements read; analyse finds each channel's end points first,
 * because its gammas, second spread and chroma are all computed on values stretched between them.
 * noiseAndSpecks works apart from that, on an unscaled crop, and suggest weighs both results
 * together. The only state shared between calls is the two rendering contexts, each made on first
 * use.
 */
#include "engine/restore/RestoreAnalysis.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <system_error>

#include "core/Localization.h"
#include "engine/render/ImageHelpers.h"
#include "imaging/Filters.h"
#include "imaging/MemoryShortfall.h"

namespace qf::Restorer {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

constexpr float kInvGamma = 1 / 2.2f;

// lum709 is applied to linear values, lum601 to gamma-encoded ones; the thresholds below depend on
// that pairing.
float lum709(float r, float g, float b) { return imaging::luminance({r, g, b, 1}); }
float lum601(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }
float enc(float v) { return std::pow(std::max(v, 0.0f), kInvGamma); }

// The element that would stand at the truncated index p·(n − 1) were the
// list sorted, put there (the list is reordered around it, not sorted: a
// selection is linear where a sort is not).
double selectedAt(std::vector<float>& values, double p) {
    // Must come before the clamp, whose upper bound would be −1 for an empty list. With 10 values
    // and p = 0.35, 9 · 0.35 = 3.15 selects index 3.
    if (values.empty()) return 0;
    const long n = static_cast<long>(values.size());
    const auto at = values.begin() + std::clamp(static_cast<long>((n - 1) * p), 0L, n - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

const imaging::Context& context() {
    static const imaging::Context ctx;
    return ctx;
}

std::optional<PixelCopy> pixels(const Image& image, int longEdge, double soften) {
    const Rect e = image.extent();
    // Written as !(x >= 1) so that a NaN size is refused too.
    if (!image || !(e.width >= 1) || !(e.height >= 1) || !std::isfinite(e.width) || !std::isfinite(e.height) ||
        e.isInfinite() || longEdge < 1)
        return std::nullopt;
    const double s = std::min(longEdge / std::max(e.width, e.height), 1.0);
    // Moved to the origin because the render below reads a rectangle that starts at (0, 0).
    Image img = image.translated(-e.x, -e.y);
    if (s < 1) img = filters::lanczosScaleTransform(img, s);
    // Blurred after the reduction, so `soften` counts pixels of the copy, not of the photo.
    if (img && soften > 0) img = PortraitRetouch::blur(img, soften);
    if (!img) return std::nullopt;
    PixelCopy out;
    // The floor of 1 serves very thin frames: 10000 × 20 at a long edge of 256 becomes 256 ×
    // 0.512, whose height would truncate to 0.
    out.w = std::max(static_cast<int>(img.extent().width), 1);
    out.h = std::max(static_cast<int>(img.extent().height), 1);
    // A small copy of a large photo reads the whole frame: made in bands of
    // its rows, it holds a stretch of the frame at a time instead of all of
    // it in working values (most of a gigabyte at 48 megapixels). The bound
    // is a limit, so it is set only where a few rows of the copy (each
    // reading about 6 / s rows of the frame) fit well inside it; a wider
    // frame is copied as before.
    constexpr std::size_t kBandBound = std::size_t(256) << 20;
    static const imaging::Context banded = [] {
        imaging::Context c;
        c.setMemoryBound(kBandBound);
        return c;
    }();
    // Bytes of the frame behind one row of the copy, at 16 a pixel. At a long edge of 256, a frame
    // 8000 wide (its longer side) gives s = 0.032 and 189.5 rows, about 24 MB; four times that
    // fits the bound, so it is banded. At 16000 wide it is about 97 MB, and the shared context is
    // used.
    const double rowBytes = e.width * 16 * (6 / s + 2);
    const imaging::Context& ctx = s < 1 && 4 * rowBytes <= double(kBandBound) ? banded : context();
    auto bm = ctx.render(img, Rect{0, 0, double(out.w), double(out.h)}, imaging::PixelFormat::RGBAf,
                         imaging::Encoding::linearSRGB, true);
    if (!bm) return std::nullopt;
    out.px.resize(static_cast<std::size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        const float* row = bm->row<float>(y);
        float* dst = out.px.data() + static_cast<std::size_t>(y) * out.w * 4;
        // A NaN let through would break the ordering that nth_element relies on.
        for (int i = 0; i < out.w * 4; ++i) dst[i] = std::isfinite(row[i]) ? row[i] : 0.0f;
    }
    return out;
}

// Takes its list by value: the selection reorders it, while callers go on indexing theirs by
// pixel.
double percentile(std::vector<float> values, double p) { return selectedAt(values, p); }

bool readsAnalysis(const RestoreOld& r) {
    // Mirrors the two steps of restore that use the analysis, the stretch and the yellow gammas; a
    // new reader there must be added here, or it will find no analysis.
    return !r.isNeutral() && (r.amount > 0 || (r.yellow > 0 && r.tone == RestoreOld::Tone::colour));
}

Analysed analysedRecording(const Image& image) {
    // Constructed before analyse runs, so that it covers the whole measurement.
    const imaging::MemoryShortfall shortfall;
    Analysed out{analyse(image)};
    out.shortOfMemory = shortfall.happened();
    return out;
}

AnalysisAhead::AnalysisAhead(const RestoreOld& settings, const Image& image) {
    if (image && readsAnalysis(settings)) work_.begin(image, [image] { return analysedRecording(image); });
}

std::optional<Analysed> analysedAhead(const Image& image) { return BegunAhead<Analysed>::taken(image); }

std::optional<RestoreAnalysis> analyse(const Image& image) {
    const auto copy = pixels(image, 256, 1.5);
    if (!copy) return std::nullopt;
    const int w = copy->w, h = copy->h;
    // Leaves out a 3 % border on each side: a 256 × 170 copy drops 7 columns and 5 rows at each
    // edge.
    const int mx = static_cast<int>(w * 0.03), my = static_cast<int>(h * 0.03);

    std::vector<float> ch[3], lum;
    for (int y = my; y < std::max(h - my, my + 1); ++y)
        for (int x = mx; x < std::max(w - mx, mx + 1); ++x) {
            const float* p = copy->px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            for (int c = 0; c < 3; ++c) ch[c].push_back(std::max(p[c], 0.0f));
            lum.push_back(lum709(p[0], p[1], p[2]));
        }
    const std::size_t n = lum.size();

    RestoreAnalysis a;
    double range[3];
    for (int c = 0; c < 3; ++c) {
        // One scratch copy serves both selections, since each finds its element whatever the
        // order; ch[c] itself must stay in pixel order for stretch.
        std::vector<float> values = ch[c];
        a.lo[c] = selectedAt(values, 0.005);
        a.hi[c] = selectedAt(values, 0.995);
        // The floor keeps a flat channel from being divided by almost nothing; restore applies the
        // same 0.02 when it stretches.
        range[c] = std::max(a.hi[c] - a.lo[c], 0.02);
    }
    a.spread = std::pow(std::max(percentile(lum, 0.99), 0.0), 1 / 2.2) -
               std::pow(std::max(percentile(lum, 0.01), 0.0), 1 / 2.2);

    // Not clamped: pixels beyond the end points fall outside 0..1, so each user clamps the result.
    auto stretch = [&](std::size_t i, int c) { return (ch[c][i] - a.lo[c]) / range[c]; };

    std::vector<float> lumN, midSat;
    std::vector<std::size_t> mids;
    std::vector<float> sat(n);
    lumN.reserve(n);
    double warmSum = 0;
    long warmCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float v[3], e[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = static_cast<float>(std::clamp(stretch(i, c), 0.0, 1.0));
            e[c] = enc(ch[c][i]);
        }
        const float ln = lum709(v[0], v[1], v[2]);
        lumN.push_back(ln);
        const float g0 = enc(v[0]), g1 = enc(v[1]), g2 = enc(v[2]);
        sat[i] = std::max({g0, g1, g2}) - std::min({g0, g1, g2});
        if (ln > 0.04f && ln < 0.6f) {
            mids.push_back(i);
            midSat.push_back(sat[i]);
        }
        // Warmth is judged on the unstretched values, as the per-channel stretch would take out
        // the very cast being measured.
        const float y601 = lum601(e[0], e[1], e[2]);
        if (y601 > 0.1f && y601 < 0.55f) {
            warmSum += e[0] - e[2];
            ++warmCount;
        }
    }

    // Gammas that bring the greyest midtones of every channel to their common level.
    if (mids.size() > 10) {
        const double cut = percentile(midSat, 0.35);
        double sum[3] = {0, 0, 0};
        long count = 0;
        for (std::size_t i : mids) {
            // The cut is itself one of the midtones' saturations, so roughly the least saturated
            // third passes, ties included.
            if (sat[i] > cut) continue;
            for (int c = 0; c < 3; ++c) sum[c] += std::log(std::clamp(stretch(i, c), 0.002, 1.0));
            ++count;
        }
        if (count > 10) {
            double m[3], t = 0;
            for (int c = 0; c < 3; ++c) t += (m[c] = sum[c] / count);
            // Raising a channel to g multiplies its mean logarithm by g, so g = common mean / own
            // mean. Means of −1.0, −1.2 and −1.4 share −1.2 and give 1.2, 1.0 and 0.86. A mean
            // near 0 would make the quotient explode, so that channel keeps 1.
            for (int c = 0; c < 3; ++c) a.gamma[c] = m[c] < -0.01 ? std::clamp((t / 3) / m[c], 0.6, 1.6) : 1.0;
        }
    }

    a.spreadAfter = std::pow(std::max(percentile(lumN, 0.99), 0.0), 1 / 2.2) -
                    std::pow(std::max(percentile(lumN, 0.01), 0.0), 1 / 2.2);

    std::vector<float> chroma(n);
    for (std::size_t i = 0; i < n; ++i) {
        float u[3];
        for (int c = 0; c < 3; ++c) {
            const double v = std::clamp(stretch(i, c), 0.0, 1.0);
            u[c] = static_cast<float>(std::pow(std::max(std::pow(v, a.gamma[c]), 0.0), 1 / 2.2));
        }
        // Unlike sat, this is taken after the gammas, so a cast they neutralise no longer counts
        // as colour.
        chroma[i] = std::max({u[0], u[1], u[2]}) - std::min({u[0], u[1], u[2]});
    }
    a.chroma = percentile(std::move(chroma), 0.8);
    a.warmth = warmCount > 0 ? warmSum / warmCount : 0;
    return a;
}

NoiseAndSpecks noiseAndSpecks(const Image& image) {
    const Rect e = image.extent();
    if (!image || e.isEmpty() || e.isInfinite()) return {};
    const double side = std::floor(std::min({e.width, e.height, 512.0}));
    if (side < 5) return {};
    const Rect square{std::floor(e.midX() - side / 2), std::floor(e.midY() - side / 2), side, side};
    const Image encoded = filters::linearToSRGBToneCurve(image.cropped(square));
    // The long edge asked for equals the crop's side, so nothing is scaled or blurred; either
    // would average away the grain being measured.
    const auto copy = pixels(encoded, static_cast<int>(side), 0);
    if (!copy || copy->w < 5 || copy->h < 5) return {};
    const int w = copy->w, h = copy->h;
    auto Y = [&](int x, int y) {
        const float* p = copy->px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
        return lum601(p[0], p[1], p[2]);
    };
    std::vector<float> lap;
    lap.reserve(static_cast<std::size_t>(w - 2) * (h - 2));
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x)
            lap.push_back(std::abs(Y(x, y) - (Y(x - 1, y) + Y(x + 1, y) + Y(x, y - 1) + Y(x, y + 1)) / 4));
    NoiseAndSpecks out;
    out.noise = percentile(lap, 0.5) * 1.4826;
    // Six times the noise, but at least 0.12: noise of 0.01 leaves the limit at 0.12, noise of
    // 0.03 raises it to 0.18.
    const float limit = static_cast<float>(std::max(6 * out.noise, 0.12));
    const auto above = std::count_if(lap.begin(), lap.end(), [limit](float v) { return v > limit; });
    out.specks = static_cast<double>(above) / std::max<std::size_t>(lap.size(), 1);
    return out;
}

std::optional<RestoreOld> suggest(const Image& image) {
    const auto A = analyse(image);
    if (!A) return std::nullopt;
    RestoreOld r;
    double widths[3], wmax = -1e300, wmin = 1e300;
    for (int c = 0; c < 3; ++c) {
        widths[c] = A->hi[c] - A->lo[c];
        wmax = std::max(wmax, widths[c]);
        wmin = std::min(wmin, widths[c]);
    }
    // A narrow spread and unequal channel widths both call for more: spread 0.7 with widths 0.1
    // apart gives 48 + 20 = 68.
    r.amount = std::clamp(std::round((1 - A->spread) * 160 + (wmax - wmin) * 200), 40.0, 100.0);
    double worst = 0;
    for (double g : A->gamma) worst = std::max(worst, std::abs(g - 1));
    // A gamma 0.15 away from 1 gives 60, and 0.25 or more gives 100. Below 0.07 chroma the tone
    // chosen further down is not colour, so the gammas would go unused; keep the two thresholds
    // equal.
    r.yellow = A->chroma < 0.07 ? 0 : std::min(std::round(worst * 4 * 100), 100.0);
    r.contrast = A->spreadAfter < 0.75 ? 35 : A->spreadAfter < 0.88 ? 20 : 10;

    const NoiseAndSpecks ns = noiseAndSpecks(image);
    const double wsum = widths[0] + widths[1] + widths[2];
    // The stretch amplifies grain by about the inverse of the mean channel width, at most 4 here.
    // Widths of 0.5 give a gain of 2, so noise of 0.01 suggests grain 24.
    const double gain = wsum <= 0.3 ? 4 : std::min(3 / wsum, 4.0);
    r.grain = std::min(std::round(ns.noise * gain / 0.05 * 60), 80.0);
    if (ns.specks > 0.0003) {
        // A share of 0.002 gives 60; shares just over the threshold are lifted to 35.
        r.scratches = std::clamp(std::round(ns.specks * 30000), 35.0, 80.0);
        r.markSize = 45;
    } else {
        r.scratches = 0;
        r.markSize = 30;
    }
    r.protectDetail = true;
    r.sharpen = 25;
    r.faces = 25;
    r.tone = A->chroma >= 0.07 ? RestoreOld::Tone::colour
             : A->warmth > 0.035 ? RestoreOld::Tone::sepia
                                 : RestoreOld::Tone::grey;
    return r;
}

QString suggestionNote(const std::optional<RestoreOld>& suggestion) {
    if (!suggestion) return qfTr("Không đo được ảnh này nên thiết lập phục hồi được giữ nguyên.");
    switch (suggestion->tone) {
        case RestoreOld::Tone::sepia: return qfTr("Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố.");
        case RestoreOld::Tone::grey: return qfTr("Nhận ra ảnh đen trắng: đưa về xám trung tính.");
        // Colour leaves the switch for the general note below.
        case RestoreOld::Tone::colour: break;
    }
    return qfTr("Đã đặt theo độ phai, ám màu, hạt và bụi của ảnh.");
}

}  // namespace qf::Restorer

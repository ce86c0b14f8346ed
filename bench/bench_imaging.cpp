// The image graph on the sizes the editor works with. Heavy filters are timed
// through the graph (clamp, filter, crop, render into a float bitmap) and as a
// plain call on the same buffer, in the same run: the counters `vs_opencv`
// (graph time / OpenCV's call) and `vs_kernel` (graph time / our own kernel
// called directly, i.e. the graph's overhead) are the ratios to read. The
// ten-step chain reports its time; the window benchmark reports the ratio of
// a 1600 × 1000 window to the whole 6000 × 4000 render.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "imaging/ColorTransfer.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Parallel.h"
#include "imaging/filters/GaussianKernels.h"

using namespace qf::imaging;
using Clock = std::chrono::steady_clock;

namespace {

// A photo-like float image: smooth gradients plus fine noise, opaque.
const Bitmap& photo(int w, int h) {
    // References into a std::map stay valid as other sizes are added, so callers may hold the
    // returned bitmap for the rest of the run.
    static std::map<std::pair<int, int>, Bitmap> cache;
    auto key = std::make_pair(w, h);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Bitmap bm(w, h, PixelFormat::RGBAf, Encoding::linearSRGB);
    bm.premultiplied = true;
    // The fixed seed gives the same pixels in each run, which keeps timings comparable.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> noise(-0.04f, 0.04f);
    for (int y = 0; y < h; ++y) {
        float* p = bm.row<float>(y);
        for (int x = 0; x < w; ++x, p += 4) {
            float u = float(x) / w, v = float(y) / h;
            // The clamp matters: at the left edge, where sin(20 * v) is -1, red is 0.2 - 0.2 = 0
            // before the noise, which can push it down to -0.04.
            p[0] = std::clamp(0.5f * u + 0.2f * std::sin(20 * v) + 0.2f + noise(rng), 0.0f, 1.0f);
            p[1] = std::clamp(0.4f * v + 0.1f * std::cos(13 * u) + 0.25f + noise(rng), 0.0f, 1.0f);
            p[2] = std::clamp(0.3f * (1 - u) + 0.15f + noise(rng), 0.0f, 1.0f);
            p[3] = 1;
        }
    }
    return cache.emplace(key, std::move(bm)).first->second;
}

// A view, not a copy: the bitmap must outlive the Mat, and its rows must be packed, as no row step
// is passed. The const_cast also lets a Mat over the cached photo be written to, so use such a Mat
// as a source only.
cv::Mat asMat(const Bitmap& bm) {
    return cv::Mat(bm.height, bm.width, CV_32FC4, const_cast<std::uint8_t*>(bm.bytes.data()));
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times the graph render (the benchmark's own time) and a comparison call
// once per iteration, reporting the ratios.
template <class Graph, class Plain>
void compare(benchmark::State& state, Graph graph, Plain opencv, const std::function<void()>& kernel = {},
             const char* plainName = "opencv") {
    // Totals for the graph, the plain call and the kernel. All three run in turn within one
    // iteration, so a change in the machine's speed touches them alike.
    double tg = 0, tc = 0, tk = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        graph();
        auto b = Clock::now();
        opencv();
        auto c = Clock::now();
        if (kernel) kernel();
        auto d = Clock::now();
        // Only the graph's time goes to the library, so a benchmark that calls compare() has to be
        // registered with UseManualTime().
        state.SetIterationTime(seconds(a, b));
        tg += seconds(a, b), tc += seconds(b, c), tk += seconds(c, d);
    }
    double n = double(state.iterations());
    state.counters["graph_ms"] = 1e3 * tg / n;
    state.counters[std::string(plainName) + "_ms"] = 1e3 * tc / n;
    // A ratio of totals, the same as the ratio of the means: 30 ms for the graph against 20 ms for
    // the plain call gives 1.5, and a value below 1 means the graph is faster.
    state.counters[std::string("vs_") + plainName] = tg / tc;
    if (kernel) {
        state.counters["kernel_ms"] = 1e3 * tk / n;
        state.counters["vs_kernel"] = tg / tk;
    }
}

void renderInto(const Image& im, const Rect& r, Bitmap& out) {
    static const Context ctx;
    // Aborting keeps a failed render from being reported as a very fast one.
    if (!ctx.render(im, r, out)) std::abort();
}

Bitmap floatTarget(int w, int h) {
    Bitmap out(w, h, PixelFormat::RGBAf, Encoding::raw);
    out.premultiplied = true;
    return out;
}

void BM_GaussianBlur(benchmark::State& state) {
    const double sigma = double(state.range(0));
    const Bitmap& src = photo(2400, 1600);
    // The graph gets its own copy of the photo, while OpenCV reads the cached one; the pixels are
    // the same.
    Image im = Image::fromBitmap(std::make_shared<const Bitmap>(src));
    // Clamping before the blur is the counterpart of BORDER_REPLICATE in the OpenCV call, and the
    // crop brings the result back to the photo's size.
    Image g = filters::gaussianBlur(im.clampedToExtent(), sigma).cropped(im.extent());
    Bitmap out = floatTarget(2400, 1600), cvOut = out, kOut = out;
    // `d` already has the size and type that OpenCV wants for its result, so the call writes into
    // cvOut's memory and does not allocate in the timed part.
    cv::Mat s = asMat(src), d = asMat(cvOut);
    // Our kernel alone on a buffer already holding the margins.
    const IRect need = detail::gaussianInputRegion({0, 0, 2400, 1600}, sigma);
    // The widest overhang of the four sides serves as the margin on each of them. Were `need` to
    // run from -30 to 2430 and from -30 to 1630, m would be 30 and the padded buffer 2460 × 1660.
    const int m = std::max({-need.x0(), -need.y0(), need.x1() - 2400, need.y1() - 1600});
    cv::Mat padded;
    cv::copyMakeBorder(s, padded, m, m, m, m, cv::BORDER_REPLICATE);
    // The view starts at (-m, -m), so the photo's pixel (0, 0) has the same coordinates in input
    // and output. Row strides are counted in floats, four per pixel. Padding is done before
    // timing, so the kernel's time excludes it.
    detail::ConstView in{reinterpret_cast<const float*>(padded.data), padded.cols * 4, {-m, -m, padded.cols, padded.rows}};
    detail::MutView ko{reinterpret_cast<float*>(kOut.bytes.data()), 2400 * 4, {0, 0, 2400, 1600}};
    compare(
        state, [&] { renderInto(g, im.extent(), out); },
        [&] { cv::GaussianBlur(s, d, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE); },
        [&] { detail::gaussianBlurRegion(in, ko, {0, 0, 2400, 1600}, sigma); });
}
BENCHMARK(BM_GaussianBlur)->Arg(1)->Arg(10)->Arg(72)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MorphologyMaximum(benchmark::State& state) {
    const int r = int(state.range(0));
    const Bitmap& src = photo(2400, 1600);
    Image im = Image::fromBitmap(std::make_shared<const Bitmap>(src));
    Image g = filters::morphologyMaximum(im.clampedToExtent(), r).cropped(im.extent());
    Bitmap out = floatTarget(2400, 1600), cvOut = out;
    cv::Mat s = asMat(src), d = asMat(cvOut);
    // An ellipse of 2r + 1 pixels a side, 41 × 41 for the registered radius of 20; the anchor (-1,
    // -1) below means its centre.
    cv::Mat disk = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    compare(
        state, [&] { renderInto(g, im.extent(), out); },
        [&] { cv::dilate(s, d, disk, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE); });
}
BENCHMARK(BM_MorphologyMaximum)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LanczosDownscale(benchmark::State& state) {
    const Bitmap& src = photo(6000, 4000);
    Image im = Image::fromBitmap(std::make_shared<const Bitmap>(src));
    // 0.4 takes 6000 × 4000 to exactly 2400 × 1600, the size of both targets; changing the factor
    // means changing the targets and the rendered rectangle too.
    Image g = filters::lanczosScaleTransform(im, 0.4);
    Bitmap out = floatTarget(2400, 1600), cvOut = out;
    cv::Mat s = asMat(src), d = asMat(cvOut);
    // INTER_LANCZOS4 reads a fixed 8 × 8 neighbourhood at any scale, so OpenCV's cost follows the
    // output size and not the shrink factor. Read `vs_opencv` with that in mind.
    compare(
        state, [&] { renderInto(g, Rect{0, 0, 2400, 1600}, out); },
        [&] { cv::resize(s, d, cv::Size(2400, 1600), 0, 0, cv::INTER_LANCZOS4); });
}
BENCHMARK(BM_LanczosDownscale)->UseManualTime()->Unit(benchmark::kMillisecond);

// A cube that does something (a gentle S-curve and warm shift), sRGB space.
filters::CubeBytes lookCube(int n) {
    auto cube = filters::identityCube(n);
    // The edits below go into a copy, which leaves the identity cube as it was.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(*cube);
    float* f = reinterpret_cast<float*>(bytes->data());
    // An entry is four floats, 16 bytes, so n = 48 gives 110 592 entries. The fourth float is left
    // alone.
    for (std::size_t i = 0; i < bytes->size() / 16; ++i, f += 4)
        for (int c = 0; c < 3; ++c) {
            float v = f[c];
            // The curve term is zero at 0, 0.5 and 1. At v = 0.25 it adds about 0.014, and at 0.75
            // it takes the same away; red then gains 0.02 and blue loses 0.02, so a red of 0.25
            // ends near 0.284.
            f[c] = std::clamp(v + 0.15f * v * (1 - v) * (2 * v - 1) * -1 + (c == 0 ? 0.02f : c == 2 ? -0.02f : 0), 0.f, 1.f);
        }
    return bytes;
}

void BM_ColorCube48(benchmark::State& state) {
    const Bitmap& src = photo(2400, 1600);
    Image im = Image::fromBitmap(std::make_shared<const Bitmap>(src));
    auto cube = lookCube(48);
    Image g = filters::colorCubeWithColorSpace(im, 48, cube);
    Bitmap out = floatTarget(2400, 1600);
    // OpenCV has no colour cube (cv::LUT is per channel and 8-bit): the plain
    // call is the same trilinear lookup written as one loop over the buffer,
    // spread over the cores with OpenCV's parallel_for_.
    Bitmap plain = out;
    const float* c = reinterpret_cast<const float*>(cube->data());
    const float* in = reinterpret_cast<const float*>(src.bytes.data());
    float* o = reinterpret_cast<float*>(plain.bytes.data());
    auto loop = [&] {
        cv::parallel_for_(cv::Range(0, 1600), [&](const cv::Range& r) {
            // The range is in rows, turned here into flat pixel indices; each row belongs to one
            // range, so the threads write to separate pixels.
            for (std::size_t i = std::size_t(r.start) * 2400; i < std::size_t(r.end) * 2400; ++i) {
                float f[3];
                int i0[3];
                for (int k = 0; k < 3; ++k) {
                    // The buffer is linear but the cube is indexed by sRGB values, hence the
                    // encoding here and the decoding at the end. 47 is the last grid index: an
                    // encoded 0.5 lands at 23.5, between entries 23 and 24, with a fraction of
                    // 0.5.
                    float v = std::clamp(srgb::encode(in[4 * i + k]), 0.0f, 1.0f) * 47;
                    // Stopping at 46 keeps the upper neighbour inside the cube: a value of 1 gives
                    // entry 46 with fraction 1, which is entry 47.
                    i0[k] = std::min(int(v), 46);
                    f[k] = v - i0[k];
                }
                // Red varies fastest and blue slowest in the cube's layout, with four floats per
                // entry.
                auto e = [&](int dr, int dg, int db, int k) {
                    return c[4 * (((i0[2] + db) * 48 + i0[1] + dg) * 48 + i0[0] + dr) + k];
                };
                for (int k = 0; k < 3; ++k) {
                    // Eight corners become four along red, then two along green, then one along
                    // blue.
                    float c00 = e(0, 0, 0, k) + (e(1, 0, 0, k) - e(0, 0, 0, k)) * f[0];
                    float c10 = e(0, 1, 0, k) + (e(1, 1, 0, k) - e(0, 1, 0, k)) * f[0];
                    float c01 = e(0, 0, 1, k) + (e(1, 0, 1, k) - e(0, 0, 1, k)) * f[0];
                    float c11 = e(0, 1, 1, k) + (e(1, 1, 1, k) - e(0, 1, 1, k)) * f[0];
                    float c0 = c00 + (c10 - c00) * f[1], c1 = c01 + (c11 - c01) * f[1];
                    o[4 * i + k] = srgb::decode(c0 + (c1 - c0) * f[2]);
                }
                o[4 * i + 3] = 1;
            }
        });
    };
    // With no kernel given, the kernel counters are left out; the name "loop" yields `loop_ms` and
    // `vs_loop`.
    compare(state, [&] { renderInto(g, im.extent(), out); }, loop, {}, "loop");
}
BENCHMARK(BM_ColorCube48)->UseManualTime()->Unit(benchmark::kMillisecond);

// The editor's finishing chain at a long edge LE.
Image tenStepChain(const Image& src, double LE, const filters::CubeBytes& cube) {
    const Rect E = src.extent();
    Image img = src;
    filters::ColorMatrix wb;
    wb.r = {1.08f, 0, 0, 0}, wb.g = {0, 0.98f, 0, 0}, wb.b = {0, 0, 0.93f, 0};
    img = filters::colorMatrix(img, wb).orElse(img);                                       // 1 white balance
    img = filters::exposureAdjust(img, 0.35).orElse(img);                                  // 2 exposure
    img = filters::highlightShadowAdjust(img, 0.006 * LE, 0.3, 0.8).orElse(img);           // 3 highlights/shadows
    img = filters::colorControls(img, 1.1, 0, 1.05).orElse(img);                           // 4 contrast/saturation
    img = filters::colorCubeWithColorSpace(img, 48, cube).orElse(img);                     // 5 tone cube
    img = filters::unsharpMask(img, 0.015 * LE, 0.2).orElse(img);                          // 6 clarity
    // At LE 2400 the mask goes from white at radius 240 to black at 960, so the exposure of step 7
    // fades out from the centre.
    Image mask = filters::radialGradient({E.midX(), E.midY()}, 0.1 * LE, 0.4 * LE, Color::white(), Color::black())
                     .cropped(E);
    img = filters::exposureAdjust(img, 0.4).blended(img, mask).cropped(E).orElse(img);     // 7 local edit
    // The radius is 1.5 at LE 2400 and 3.75 at 6000, and is held at 1 once LE is 1600 or less.
    img = filters::sharpenLuminance(img, 0.3, std::max(LE / 2400 * 1.5, 1.0)).orElse(img);  // 8 sharpening
    // 0.65 of half the diagonal: about 937 pixels for 2400 × 1600.
    double radius = 0.5 * std::hypot(E.width, E.height) * 0.65;
    img = filters::vignetteEffect(img, {E.midX(), E.midY()}, radius, 0.3, 0.6).orElse(img);  // 9 vignette
    // k is 0.125 and c is 0.3375, so noise from 0 to 1 becomes grain from 0.3375 to 0.4625. The
    // scale s is 2.5 at LE 6000 and never below 1, so the grain grows with the photo.
    double s = std::max(LE / 2400, 1.0), k = 0.25 * 0.5, c = 0.5 - 1.3 * k;                 // 10 grain
    filters::ColorMatrix gm;
    // All three channels take the noise's red, which makes the grain grey. The zero alpha row with
    // a bias of 1 makes it opaque whatever alpha the noise has.
    gm.r = gm.g = gm.b = {float(k), 0, 0, 0};
    gm.a = {0, 0, 0, 0};
    gm.bias = {float(c), float(c), float(c), 1};
    Image noise = filters::randomGenerator().transformed(AffineTransform::scale(s, s));
    Image grain = filters::colorMatrix(noise, gm).cropped(E);
    img = filters::softLightBlendMode(grain, img).orElse(img);
    return img.cropped(E);
}

void BM_TenStepChain2400(benchmark::State& state) {
    Image src = Image::fromBitmap(std::make_shared<const Bitmap>(photo(2400, 1600)));
    // Source, cube and chain are made before the loop, so an iteration times just the render into
    // 8-bit pixels.
    Image chain = tenStepChain(src, 2400, lookCube(48));
    Bitmap out(2400, 1600, PixelFormat::RGBA8);
    static const Context ctx;
    for (auto _ : state)
        if (!ctx.render(chain, src.extent(), out)) std::abort();
}
BENCHMARK(BM_TenStepChain2400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowOfLargeImage(benchmark::State& state) {
    Image src = Image::fromBitmap(std::make_shared<const Bitmap>(photo(6000, 4000)));
    // The chain is built for the full long edge of 6000 even for the window, so both renders use
    // the same radii and differ only in the rectangle asked for.
    Image chain = tenStepChain(src, 6000, lookCube(48));
    static const Context ctx;
    Bitmap window(1600, 1000, PixelFormat::RGBA8), whole(6000, 4000, PixelFormat::RGBA8);
    // Centred in the photo: 2200 + 800 = 3000 and 1500 + 500 = 2000.
    const Rect w{2200, 1500, 1600, 1000};
    double tw = 0, tf = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        if (!ctx.render(chain, w, window)) std::abort();
        auto b = Clock::now();
        if (!ctx.render(chain, src.extent(), whole)) std::abort();
        auto c = Clock::now();
        // The reported time is the window's alone; the whole render shows up only in the counters.
        state.SetIterationTime(seconds(a, b));
        tw += seconds(a, b), tf += seconds(b, c);
    }
    double n = double(state.iterations());
    state.counters["window_ms"] = 1e3 * tw / n;
    state.counters["whole_ms"] = 1e3 * tf / n;
    // To be read against `area_ratio`, about 0.067: a time ratio near it means the cost follows
    // the pixels asked for, and a higher one means the window pays for more than its own area.
    state.counters["time_ratio"] = tw / tf;
    state.counters["area_ratio"] = (1600.0 * 1000) / (6000.0 * 4000);
}
BENCHMARK(BM_WindowOfLargeImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Opening photos: the RAW preview against LibRaw's own half-size decode of
// the same file in the same run (target ratio ≤ 1.3), and thumbnails from
// embedded previews (camera JPEG ≤ 5 ms, RAW ≤ 30 ms).
//
// The 24-megapixel RAW is the Bayer data of colorchart.dng tiled to
// 6000 × 4000 into an uncompressed DNG (BenchSupport.h), carrying a
// 1616 × 1080 JPEG preview as cameras do.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/Resample.h"
#include "imaging/codec/Thumbnail.h"
#include "imaging/raw/RawDecoder.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace qf::imaging;

namespace {

using qfbench::sharedData;

// The camera's preview: colorchart developed and cut to 1616 × 1080.
syntheticdng::Preview cameraPreview() {
    RawDecoder dev(sharedData() / "raw" / "colorchart.dng");
    Bitmap developed = toSrgb8(dev.render(dev.defaultSettings()));
    Bitmap preview(1616, 1080, PixelFormat::RGBA8);
    for (int y = 0; y < 1080; ++y)
        std::memcpy(preview.row<std::uint8_t>(y), developed.row<std::uint8_t>(y % developed.height), 1616 * 4);
    EncodeOptions jpeg;
    jpeg.quality = 0.9;
    return {encodeImage(preview, jpeg), 1616, 1080};
}

// Made on first use, removed when the program ends.
const fs::path& bigDng() {
    static const qfbench::BigDng dng(fs::temp_directory_path() / "quillframe-bench-24mp.dng", {cameraPreview()});
    return dng.path();
}

double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// LibRaw's own half-size decode: open, unpack, develop at half size.
void libRawHalfSize(const fs::path& file) {
    auto raw = std::make_unique<LibRaw>();
    raw->imgdata.params.half_size = 1;
    if (raw->open_file(file.c_str()) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS ||
        raw->dcraw_process() != LIBRAW_SUCCESS)
        throw std::runtime_error("LibRaw failed");
    benchmark::DoNotOptimize(raw->imgdata.image);
}

// What an opened photo does for its preview base with the neutral recipe.
void previewBase(const fs::path& file, double longEdge) {
    RawDecoder decoder(file);
    const double scale = std::min(1.0, longEdge / std::max(decoder.info().fullWidth, decoder.info().fullHeight));
    benchmark::DoNotOptimize(
        decoder.render(qf::ImageSource::rawSettingsFor(decoder.info(), qf::Adjustments::neutral(), scale)));
}

void compare(benchmark::State& state, const fs::path& file, double longEdge) {
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        libRawHalfSize(file);
        theirs += millisecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        previewBase(file, longEdge);
        ours += millisecondsSince(t0);
    }
    const double n = double(state.iterations());
    state.counters["libraw_half_ms"] = theirs / n;
    state.counters["preview_ms"] = ours / n;
    state.counters["ratio"] = ours / theirs;  // target ≤ 1.3
}

// The editor's preview base: long edge 2400.
void BM_RawPreview24MP_vs_LibRawHalfSize(benchmark::State& state) { compare(state, bigDng(), 2400); }
BENCHMARK(BM_RawPreview24MP_vs_LibRawHalfSize)->Unit(benchmark::kMillisecond)->Iterations(5);

// The real 2-megapixel file at a preview of the same proportion (0.4 of its
// long edge, so it too develops at half size).
void BM_RawPreviewColorChart_vs_LibRawHalfSize(benchmark::State& state) {
    compare(state, sharedData() / "raw" / "colorchart.dng", 0.4 * 1734);
}
BENCHMARK(BM_RawPreviewColorChart_vs_LibRawHalfSize)->Unit(benchmark::kMillisecond)->Iterations(10);

// Target ≤ 5 ms.
void BM_ThumbnailCameraJpeg(benchmark::State& state) {
    const fs::path file = sharedData() / "jpeg" / "IMG_5910.jpg";
    for (auto _ : state) benchmark::DoNotOptimize(readThumbnail(file));
}
BENCHMARK(BM_ThumbnailCameraJpeg)->Unit(benchmark::kMillisecond);

// Target ≤ 30 ms.
void BM_ThumbnailRawEmbeddedPreview(benchmark::State& state) {
    const fs::path& file = bigDng();
    for (auto _ : state) benchmark::DoNotOptimize(readThumbnail(file));
}
BENCHMARK(BM_ThumbnailRawEmbeddedPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

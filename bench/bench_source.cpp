// Opening photos. The RAW is a 24-megapixel DNG (6000 × 4000) tiled from the
// Bayer data of the shared colorchart.dng, carrying a 1616 × 1080 JPEG
// preview (and, in the second variant, a full-size one too) as cameras do,
// so opening also learns the camera look.
// - Preview base of the 24 MP RAW (opening the source at 2400 px, which
//   develops the neutral preview) as a ratio to LibRaw's own half-size
//   decode (open, unpack, develop) of the same file in the same run: target
//   ratio ≤ 1.3 (counter "ratio").
// (The thumbnail readers are timed with the decoders, in bench_decode.)
#include <benchmark/benchmark.h>

#include <QImage>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "BenchSupport.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageEncoder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using qfbench::sharedData;

// The 24 MP DNG with its preview, built once per run in a temporary folder.
struct BigRaw {
    fs::path folder, dng, dngFull;
    BigRaw() {
        const fs::path chart = sharedData() / "raw/colorchart.dng";
        if (!fs::exists(chart)) return;
        folder = fs::temp_directory_path() / ("qf-bench-source-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const syntheticdng::Bayer bayer = syntheticdng::tiled(syntheticdng::readBayer(chart), 6000, 4000);
        const fs::path plain = folder / "plain.dng";
        syntheticdng::writeDng(plain, bayer);
        // The camera's own rendering, stored as cameras do: a 1616 × 1080
        // preview and a full-size one (here the neutral preview, enlarged).
        qf::imaging::Context context;
        qf::ImageSource source(plain, context, 2400);
        const qf::imaging::Image base = source.previewBase(qf::Adjustments::neutral());
        const QImage rendered = context.renderQImage(base, base.extent());
        auto preview = [&](int w, int h) {
            const QImage sized =
                rendered.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGBA8888);
            return syntheticdng::Preview{qf::imaging::encodeImage(qf::imaging::bitmapFromQImage(sized), {}), w, h};
        };
        dng = folder / "IMG_0001.dng";
        syntheticdng::writeDng(dng, bayer, {preview(1616, 1080)});
        dngFull = folder / "IMG_0002.dng";
        syntheticdng::writeDng(dngFull, bayer, {preview(1616, 1080), preview(6000, 4000)});
        fs::remove(plain);
    }
    ~BigRaw() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

const BigRaw& bigRaw() {
    static BigRaw raw;
    return raw;
}

double libRawHalfSize(const fs::path& file) {
    const auto t0 = Clock::now();
    auto raw = std::make_unique<LibRaw>();
    raw->imgdata.params.half_size = 1;
    if (raw->open_file(file.c_str()) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS ||
        raw->dcraw_process() != LIBRAW_SUCCESS)
        return -1;
    benchmark::DoNotOptimize(raw->imgdata.image);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PreviewBase24MPvsLibRawHalfSize(benchmark::State& state) {
    const BigRaw& raw = bigRaw();
    if (raw.dng.empty()) return state.SkipWithError("shared test data absent");
    const fs::path file = state.range(0) ? raw.dngFull : raw.dng;
    qf::imaging::Context context;
    // Best of the run for each: the two take turns, and the fastest of each
    // is the least disturbed by other work on the machine.
    double ours = 1e9, theirs = 1e9;
    bool learned = true;
    for (auto _ : state) {
        const double libraw = libRawHalfSize(file);
        if (libraw < 0) return state.SkipWithError("LibRaw cannot decode the DNG");
        const auto t0 = Clock::now();
        qf::ImageSource source(file, context, 2400);
        benchmark::DoNotOptimize(source.previewBase(qf::Adjustments::neutral()));
        const double open = std::chrono::duration<double>(Clock::now() - t0).count();
        learned = learned && source.cameraLUT() != nullptr;
        ours = std::min(ours, open);
        theirs = std::min(theirs, libraw);
        state.SetIterationTime(open);
    }
    state.counters["libraw_ms"] = theirs * 1000;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["ratio"] = ours / theirs;
    state.counters["camera_look"] = learned ? 1 : 0;
}
// Arg 0: a 1616 × 1080 preview; 1: that and a full-size one (whose JPEG,
// as LibRaw finds DNG previews, is the one decoded for the camera look).
BENCHMARK(BM_PreviewBase24MPvsLibRawHalfSize)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

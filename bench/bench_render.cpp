// The render chain on the sizes the editor and the exporter work with.
//
// - Preview: a 2400-pixel preview base (colorchart.dng developed and scaled)
//   rendered to the 8-bit canvas bitmap with a typical recipe, after a slider
//   change that keeps the tone cube (exposure moves each iteration). Target:
//   under 50 ms on 8 cores. A cube rebuild is timed on its own.
// - Full render: a 24-megapixel RAW (colorchart's Bayer data tiled to
//   6000 × 4000) developed, rendered and written as JPEG through the export
//   path with the same recipe; the counter `vs_libraw` is its time over
//   LibRaw's own full decode of the same file in the same run.
#include <benchmark/benchmark.h>

#include <libraw/libraw.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "BenchSupport.h"
#include "engine/export/Exporter.h"
#include "engine/render/ColorLUT.h"
#include "engine/render/DecodedPhoto.h"
#include "engine/render/Pipeline.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using qfbench::sharedData;
using qfbench::typicalRecipe;

const qf::imaging::Context& context() {
    static const qf::imaging::Context ctx;
    return ctx;
}

// colorchart developed, scaled to a 2400-pixel long edge and kept in memory
// as half floats, as the editor keeps its preview base.
const qf::imaging::Image& previewBase() {
    static const qf::imaging::Image base = [] {
        qf::DecodedPhoto photo(sharedData() / "raw" / "colorchart.dng");
        qf::imaging::Image full = photo.fullBase(qf::Adjustments{});
        const double s = 2400 / std::max(full.extent().width, full.extent().height);
        return context().materialize(qf::imaging::filters::lanczosScaleTransform(full, s));
    }();
    return base;
}

void BM_PreviewAfterSliderChange(benchmark::State& state) {
    const qf::imaging::Image& base = previewBase();
    qf::Pipeline pipeline;
    qf::Adjustments a = typicalRecipe();
    context().render(pipeline.apply(a, base, true, {}, true), base.extent(), qf::imaging::PixelFormat::RGBA8);
    int step = 0;
    for (auto _ : state) {
        a.exposure = 0.3 + 0.01 * (++step % 10);
        qf::imaging::Image edited = pipeline.apply(a, base, true, {}, true);
        auto bitmap = context().render(edited, edited.extent().integral(), qf::imaging::PixelFormat::RGBA8);
        benchmark::DoNotOptimize(bitmap);
    }
    if (pipeline.cubeBuilds() != 1) state.SkipWithError("the cube was rebuilt");
    state.counters["width"] = base.extent().width;
}
BENCHMARK(BM_PreviewAfterSliderChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToneCubeBuild(benchmark::State& state) {
    qf::LUTKey key = qf::LUTKey::from(typicalRecipe());
    int step = 0;
    for (auto _ : state) {
        key.contrast = 15 + (++step % 2);
        benchmark::DoNotOptimize(qf::ColorLUT::build(key));
    }
}
BENCHMARK(BM_ToneCubeBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Made on first use, removed when the program ends.
const fs::path& bigDng() {
    static const qfbench::BigDng dng(fs::temp_directory_path() / "quillframe-bench-render-24mp.dng");
    return dng.path();
}

double libRawFullDecodeSeconds(const fs::path& file) {
    auto t0 = Clock::now();
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(file.c_str()) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS ||
        raw->dcraw_process() != LIBRAW_SUCCESS)
        throw std::runtime_error("LibRaw failed");
    libraw_processed_image_t* img = raw->dcraw_make_mem_image();
    benchmark::DoNotOptimize(img);
    LibRaw::dcraw_clear_mem(img);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_FullRenderOfLargeRaw(benchmark::State& state) {
    const fs::path& dng = bigDng();
    const fs::path out = fs::temp_directory_path() / "quillframe-bench-render-out.jpg";
    const qf::Adjustments recipe = typicalRecipe();
    qf::Pipeline pipeline;
    double ours = 0, libraw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        qf::DecodedPhoto photo(dng);
        qf::Exporter::exportPhoto(photo, recipe, pipeline, context(), qf::ExportOptions{}, out, nullptr, {}, nullptr);
        ours += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        libraw += libRawFullDecodeSeconds(dng);
        state.ResumeTiming();
    }
    state.counters["vs_libraw"] = ours / libraw;
    std::error_code ec;
    fs::remove(out, ec);
}
BENCHMARK(BM_FullRenderOfLargeRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// `bench_render --write-dng PATH` writes the 24-megapixel DNG and exits (the
// side-by-side script renders it with other programs).
int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-dng") {
        qfbench::write24MegapixelDng(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

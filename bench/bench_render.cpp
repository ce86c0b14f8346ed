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
// - Tiny headless render: the built `quillframe --render` of an 8 × 8 PNG
//   with {"clarity":20} and with {"exposure":0.3}, each in a fresh process so
//   first-use costs (detectors, models) count. Counter `clarity_extra_s`:
//   the difference, goal under 0.1 s.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libraw/libraw.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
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
#include "imaging/codec/ImageEncoder.h"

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

// Seconds the program takes for `args`, in a process of its own.
double runSeconds(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program.string());
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program.string() + " failed");
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_TinyHeadlessRenderWithClarity(benchmark::State& state) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / "quillframe";
    if (!fs::exists(program)) {
        state.SkipWithError("build the quillframe target first");
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = fs::temp_directory_path() / ("qfbench-tiny-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    qf::imaging::Bitmap tiny(8, 8, qf::imaging::PixelFormat::RGBA8);
    for (std::size_t i = 0; i < tiny.bytes.size(); ++i) tiny.bytes[i] = i % 4 == 3 ? 255 : std::uint8_t(i * 7);
    qf::imaging::EncodeOptions png;
    png.format = qf::imaging::EncodeFormat::png;
    qf::imaging::writeImageFile(dir / "tiny.png", tiny, png);
    std::ofstream(dir / "clarity.json") << R"({"clarity":20})";
    std::ofstream(dir / "exposure.json") << R"({"exposure":0.3})";
    auto render = [&](const char* recipe) {
        return runSeconds(program, {"--render", (dir / "tiny.png").string(), (dir / "out.png").string(),
                                    (dir / recipe).string()});
    };
    double clarity = 0, exposure = 0;
    for (auto _ : state) {
        clarity += render("clarity.json");
        exposure += render("exposure.json");
    }
    const double n = double(state.iterations());
    state.counters["clarity_s"] = clarity / n;
    state.counters["exposure_s"] = exposure / n;
    state.counters["clarity_extra_s"] = (clarity - exposure) / n;
    fs::remove_all(dir);
}
BENCHMARK(BM_TinyHeadlessRenderWithClarity)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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

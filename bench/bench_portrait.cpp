// The portrait engines on the editor's preview size.
//
// - Portrait render: astronaut scaled to 2400 px, rendered to the 8-bit
//   canvas bitmap with a typical portrait recipe (smooth 40, wrinkles 30,
//   shine 20, whites 30, lip colour, hair shine, contour 30, enlargeEyes 20,
//   faceSlim 20) and, in the same run, without the portrait settings. Target:
//   at most 40 ms added on 8 cores.
// - Warp field: a field of 40 pushes built afresh (target ≤ 5 ms); a repeat
//   with the same pushes builds none.
// - Donor: the first render with a donor frame (target ≤ 500 ms) and later
//   renders (target ≤ 15 ms over the render without a donor).
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "engine/portrait/Liquify.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Context.h"

namespace fs = std::filesystem;

namespace {

const qf::imaging::Context& context() {
    static const qf::imaging::Context ctx;
    return ctx;
}

constexpr int kFirstDonors = 3;

// The portrait at 2400 px, written once into a scratch folder with a copy
// (the donor frame).
const fs::path& scratch() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("qf-bench-portrait-" + std::to_string(::getpid()));
        // IMG_1 the photo, IMG_2 its donor, IMG_3… donors opened once each.
        std::vector<std::string> names;
        for (int i = 1; i <= 2 + kFirstDonors; ++i) names.push_back("IMG_" + std::to_string(i) + ".png");
        qfbench::writeAstronauts(d, names);
        return d;
    }();
    return dir;
}

qf::Adjustments portraitRecipe() { return qfbench::typicalPortraitRecipe(); }

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// With QF_BENCH_TRACE set, one render's buffered steps, the costliest first,
// on standard error: where the time of a recipe goes. `uncached` traces the
// whole chain (the retouch cache would render the portrait outside the trace).
void traceOnce(qf::ImageSource& source, qf::Pipeline& pipeline, const qf::Adjustments& recipe,
               const qf::imaging::Image& base, const std::string& name, bool uncached) {
    std::optional<qf::FaceMasks> masks = source.facesIfNeeded(recipe, base);
    if (masks && uncached) masks->maker.reset();
    const qf::imaging::Image out =
        pipeline.apply(recipe, base, source.isRAW(), source.cameraLUT(), true, source.maskIfNeeded(recipe, base),
                       masks, source.subjectIfNeeded(recipe, base));
    qf::imaging::RenderStats stats;
    stats.trace = true;
    context().render(out, base.extent(), qf::imaging::PixelFormat::RGBA8, qf::imaging::Encoding::sRGB, false, &stats);
    std::sort(stats.steps.begin(), stats.steps.end(),
              [](const auto& a, const auto& b) { return a.milliseconds > b.milliseconds; });
    double total = 0;
    for (const auto& s : stats.steps) total += s.milliseconds;
    std::fprintf(stderr, "%s: %zu steps, %.1f ms buffered, %lld pixels\n", name.c_str(), stats.steps.size(), total,
                 stats.pixelsComputed);
    const std::size_t shown = std::getenv("QF_BENCH_TRACE")[0] == '1' ? 0 : 25;
    for (std::size_t i = 0; i < std::min(stats.steps.size(), shown); ++i)
        std::fprintf(stderr, "  %8.1f ms %10lld px  %s\n", stats.steps[i].milliseconds, stats.steps[i].pixels,
                     stats.steps[i].name.c_str());
}

// With `fresh`, every timed render asks for a portrait retouch not seen
// before (the smoothing moves by a thousandth each time): the first render
// after a portrait slider moved. Without, the same recipe repeats: a render
// after a slider later in the chain moved.
void renderLoop(benchmark::State& state, const qf::Adjustments& recipe, const std::string& label = "render",
                bool fresh = false) {
    qf::ImageSource source(scratch() / "IMG_1.png", context(), 2400);
    qf::Pipeline pipeline;
    const qf::imaging::Image base = source.previewBase(recipe);
    qf::Adjustments current = recipe;
    auto once = [&] {
        if (fresh) current.portrait.smooth += 1e-3;
        const qf::imaging::Image out = qf::SourceRender::develop(source, pipeline, current, base, true);
        context().render(out, base.extent(), qf::imaging::PixelFormat::RGBA8);
    };
    once();  // detections and caches
    if (std::getenv("QF_BENCH_TRACE")) traceOnce(source, pipeline, recipe, base, label, fresh);
    // The process's CPU time over every thread: on a shared machine it moves
    // far less with the load than the wall time does.
    const int renders0 = pipeline.retouchRenders(), masks0 = pipeline.retouchMaskRenders();
    const double cpu0 = processSeconds();
    for (auto _ : state) once();
    state.counters["cpu_ms"] =
        benchmark::Counter((processSeconds() - cpu0) * 1000 / double(state.iterations()));
    state.counters["retouches"] = pipeline.retouchRenders() - renders0;
    // Input masks rendered anew in the timed renders (kept ones are read).
    state.counters["masks"] = pipeline.retouchMaskRenders() - masks0;
}

void BM_RenderWithoutPortrait(benchmark::State& state) { renderLoop(state, qfbench::typicalRecipe(), "without portrait"); }
BENCHMARK(BM_RenderWithoutPortrait)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderWithPortrait(benchmark::State& state) { renderLoop(state, portraitRecipe(), "with portrait"); }
BENCHMARK(BM_RenderWithPortrait)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderWithPortraitFirst(benchmark::State& state) {
    renderLoop(state, portraitRecipe(), "with portrait, first", true);
}
BENCHMARK(BM_RenderWithPortraitFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// One portrait setting at a time (the argument picks it), to see which
// stage costs what.
void BM_RenderWithOneSetting(benchmark::State& state) {
    qf::Adjustments a = qfbench::typicalRecipe();
    qf::Portrait& p = a.portrait;
    switch (state.range(0)) {
        case 0: p.smooth = 40; break;
        case 1: p.wrinkles = 30; break;
        case 2: p.shine = 20; break;
        case 3: p.whites = 30; break;
        case 4: p.lipColor.amount = 60; break;
        case 5: p.hairShine = 40; break;
        case 6: p.contour = 30; break;
        case 7: p.enlargeEyes = 20; break;
        default: p.faceSlim = 20; break;
    }
    renderLoop(state, a, "setting " + std::to_string(state.range(0)));
}
BENCHMARK(BM_RenderWithOneSetting)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WarpField40Pushes(benchmark::State& state) {
    double shift = 0;
    for (auto _ : state) {
        std::vector<qf::Liquify::Push> pushes;
        shift += 1e-6;  // a new list each time: no cache hit
        for (int i = 0; i < 40; ++i)
            pushes.push_back(qf::Liquify::Push::grow(0.1 + 0.02 * i + shift, 0.5, 0.03, 0.2));
        benchmark::DoNotOptimize(qf::Liquify::field(pushes, 1.5));
    }
}
BENCHMARK(BM_WarpField40Pushes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderWithDonorLater(benchmark::State& state) {
    qf::Adjustments a = qfbench::typicalRecipe();
    qf::ImageSource source(scratch() / "IMG_1.png", context(), 2400);
    const qf::imaging::Image preview = source.previewBase(a);
    source.faceMask(preview, false, {});
    const auto faces = source.faceCache().value_or(std::vector<qf::vision::FaceShape>{});
    if (faces.empty()) {
        state.SkipWithError("no face");
        return;
    }
    a.portrait.eyeSwaps = {qf::EyeSwap{.face = {faces[0].box.midX(), faces[0].box.midY()},
                                       .from = QString::fromStdString((scratch() / "IMG_2.png").string())}};
    renderLoop(state, a, "donor");
}
BENCHMARK(BM_RenderWithDonorLater)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first render with a donor frame never opened before (the photo's own
// faces already detected, as when its eyes were picked).
void BM_RenderWithDonorFirst(benchmark::State& state) {
    qf::Adjustments a = qfbench::typicalRecipe();
    qf::ImageSource source(scratch() / "IMG_1.png", context(), 2400);
    qf::Pipeline pipeline;
    const qf::imaging::Image base = source.previewBase(a);
    context().render(qf::SourceRender::develop(source, pipeline, a, base, true), base.extent(),
                     qf::imaging::PixelFormat::RGBA8);
    source.faceMask(base, false, {});
    const auto faces = source.faceCache().value_or(std::vector<qf::vision::FaceShape>{});
    if (faces.empty()) {
        state.SkipWithError("no face");
        return;
    }
    int next = 3;
    const double cpu0 = processSeconds();
    for (auto _ : state) {
        a.portrait.eyeSwaps = {qf::EyeSwap{
            .face = {faces[0].box.midX(), faces[0].box.midY()},
            .from = QString::fromStdString((scratch() / ("IMG_" + std::to_string(next++) + ".png")).string())}};
        context().render(qf::SourceRender::develop(source, pipeline, a, base, true), base.extent(),
                         qf::imaging::PixelFormat::RGBA8);
    }
    state.counters["cpu_ms"] = benchmark::Counter((processSeconds() - cpu0) * 1000 / double(state.iterations()));
}
BENCHMARK(BM_RenderWithDonorFirst)->Iterations(kFirstDonors)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The classic heal at its heaviest: heal strokes rendered over the whole
// frame of a 24-megapixel photo (6000 × 4000) and of a 640 × 480 one, into
// an 8-bit bitmap as an export does. Recipes: one full-frame heal (a spot of
// the largest radius in the middle), five of them, the heaviest real edits
// (60 spots and 10 wires across the frame), 500 large heals (400 points at
// radius 0.4, which the recipe limits refuse) and as many full-frame heals
// as the limits let through.
// The counter `peak_mb` is the most resident memory above what the process
// held with the photo loaded (the peak is reset before each case). A recipe
// the recipe limits refuse is not rendered (the case says so).
//
// Memory freed by one case stays with the process and hides the next one's
// peak: run one case per process, for example
//   build/bench/bench_heal --benchmark_filter='BM_Heal/1/6000'
// and set QF_HEAL_TRACE=1 to print the buffered steps of the render.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "engine/heal/Healer.h"
#include "imaging/Context.h"
#include "recipe/RecipeLimits.h"

using namespace qf;
using imaging::Bitmap;
using imaging::Image;

namespace {

// The photo as the chain holds a decoded one: 16-bit half float.
Image photo(int w, int h) {
    Bitmap bm = qfbench::noisyGradient(w, h);
    return imaging::Context().materialize(Image::fromBitmap(std::move(bm)));
}

BrushStroke backAndForth(int points, double radius, NPoint a, NPoint b) {
    BrushStroke s;
    s.radius = radius;
    for (int i = 0; i < points; ++i) s.points.push_back(i % 2 ? b : a);
    return s;
}

QList<BrushStroke> recipe(int which) {
    QList<BrushStroke> heals;
    switch (which) {
    case 0: heals.push_back(backAndForth(1, 0.5, {0.5, 0.5}, {0.5, 0.5})); break;
    case 1:
        for (int i = 0; i < 5; ++i) heals.push_back(backAndForth(1, 0.5, {0.5, 0.5}, {0.5, 0.5}));
        break;
    case 4:
        for (int i = 0; i < int(RecipeLimits::maxHealArea); ++i) heals.push_back(backAndForth(1, 0.5, {0.5, 0.5}, {0.5, 0.5}));
        break;
    case 2: {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> pos(0.1, 0.9);
        for (int i = 0; i < 60; ++i) {
            BrushStroke s = backAndForth(3, 0.01, {pos(rng), pos(rng)}, {0, 0});
            s.points[1] = {s.points[0].x + 0.01, s.points[0].y};
            if (i % 2) s.source = NPoint{0.03, 0};
            heals.push_back(s);
        }
        for (int i = 0; i < 10; ++i) heals.push_back(backAndForth(2, 0.004, {0, 0.1 * i}, {1, 1 - 0.1 * i}));
        break;
    }
    case 3:
        for (int i = 0; i < 500; ++i) heals.push_back(backAndForth(400, 0.4, {0.1, 0.1}, {0.9, 0.9}));
        break;
    }
    return heals;
}

const char* const kNames[] = {"one full-frame heal", "five full-frame heals", "heaviest real edits",
                              "500 large heals", "as many full-frame heals as the limits let through"};


void BM_Heal(benchmark::State& state) {
    Settings::shared().setBool("heal.ai", false);
    const int w = int(state.range(1)), h = w == 6000 ? 4000 : 480;
    const Image image = photo(w, h);
    const QList<BrushStroke> heals = recipe(int(state.range(0)));
    Adjustments a;
    a.heals = heals;
    state.SetLabel(kNames[state.range(0)]);
    if (RecipeLimits::excess(a)) {
        state.SkipWithError("refused by the recipe limits");
        return;
    }
    const imaging::Context ctx;
    double peak = 0;
    for (auto _ : state) {
        const long before = qfbench::residentKB("VmRSS");
        qfbench::resetPeakMemory();
        imaging::RenderStats stats;
        stats.trace = std::getenv("QF_HEAL_TRACE") != nullptr;
        auto bm = ctx.render(Healer::apply(heals, image), image.extent(), imaging::PixelFormat::RGBA8,
                             imaging::Encoding::sRGB, false, &stats);
        benchmark::DoNotOptimize(bm);
        peak = std::max(peak, (qfbench::residentKB("VmHWM") - before) / 1024.0);
        if (stats.trace) std::fprintf(stderr, "  buffers %d, peak %.1f MB\n", stats.buffers, stats.peakBytes / 1048576.0);
        for (const auto& s : stats.steps)
            std::fprintf(stderr, "  %-28s %12lld px %9.1f ms\n", s.name.c_str(), s.pixels, s.milliseconds);
    }
    state.counters["peak_mb"] = peak;
}
BENCHMARK(BM_Heal)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {640, 6000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

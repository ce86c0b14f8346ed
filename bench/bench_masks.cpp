// Local edits on the 2400-pixel preview: a recipe with three brush layers,
// two gradients and ten heal strokes against the same recipe without them,
// both rendered through the chain into an 8-bit bitmap. The counter
// `added_ms` is the extra time per render once the brush grids are cached
// (target: under 40 ms on 8 cores). `added_cpu_ms` is the same in processor
// time summed over all threads, which other work on the machine disturbs
// less; divided by the core count it bounds the idle-machine figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <ctime>

#include "BenchSupport.h"
#include "engine/render/Pipeline.h"
#include "imaging/Context.h"

using namespace qf;
using imaging::Bitmap;
using imaging::Image;
using Clock = std::chrono::steady_clock;

namespace {

Image preview() {
    static const Image img = [] {
        Bitmap bm = qfbench::noisyGradient(2400, 1600);
        return Image::fromBitmap(std::move(bm));
    }();
    return img;
}

Adjustments baseRecipe() {
    Adjustments a;
    a.exposure = 0.3;
    a.contrast = 15;
    a.sharpening = 30;
    return a;
}

Adjustments localRecipe() {
    Adjustments a = baseRecipe();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(0.1, 0.9);
    // Each brush layer paints a patch of about a fifth of the frame with
    // three wandering strokes.
    std::uniform_real_distribution<double> step(-0.03, 0.03);
    for (int i = 0; i < 3; ++i) {
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
        l.edit.exposure = 0.4;
        const double cx = 0.2 + 0.3 * i, cy = 0.3 + 0.2 * i;
        for (int k = 0; k < 3; ++k) {
            BrushStroke s;
            NPoint p{cx, cy + 0.05 * k};
            for (int j = 0; j < 15; ++j, p.x += step(rng), p.y += step(rng)) s.points.push_back(p);
            s.radius = 0.03;
            l.strokes.push_back(s);
        }
        a.layers.push_back(l);
    }
    for (int i = 0; i < 2; ++i) {
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::linear);
        l.edit.saturation = 20;
        a.layers.push_back(l);
    }
    for (int i = 0; i < 10; ++i) {
        BrushStroke s;
        s.points = {{pos(rng), pos(rng)}};
        s.radius = 0.01;
        if (i % 2) s.source = NPoint{0.05, 0};
        a.heals.push_back(s);
    }
    return a;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Times {
    double wall = 0, cpu = 0;
};

Times render(Pipeline& p, const Adjustments& a) {
    static const imaging::Context ctx;
    const Image base = preview();
    const auto t0 = Clock::now();
    const double c0 = cpuMs();
    const Image out = p.apply(a, base, false, {}, true);
    auto bm = ctx.render(out, out.extent(), imaging::PixelFormat::RGBA8);
    benchmark::DoNotOptimize(bm);
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), cpuMs() - c0};
}

void BM_LocalEdits(benchmark::State& state) {
    Pipeline p;
    const Adjustments plain = baseRecipe(), local = localRecipe();
    render(p, local);  // draws and caches the brush grids
    Times with, without;
    int n = 0;
    for (auto _ : state) {
        const Times a = render(p, plain), b = render(p, local);
        without.wall += a.wall, without.cpu += a.cpu, with.wall += b.wall, with.cpu += b.cpu;
        ++n;
    }
    state.counters["with_ms"] = with.wall / n;
    state.counters["without_ms"] = without.wall / n;
    state.counters["added_ms"] = (with.wall - without.wall) / n;
    state.counters["added_cpu_ms"] = (with.cpu - without.cpu) / n;
}
BENCHMARK(BM_LocalEdits)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();

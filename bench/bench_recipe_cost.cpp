// The heaviest recipes the recipe limits let through, each rendered onto a
// 24-megapixel photo (6000 × 4000, generated: coloured panels to tap as
// garments beside smooth gradients) and written as JPEG through the export
// path, as `quillframe --render` does: the photo opened with its 2400-pixel
// preview, detections and all. Cases, each at its line in RecipeLimits.h:
//   plain        exposure only: what the photo itself costs (decode, buffers,
//                encode)
//   garments     as many garments as allowed, each tapped on a panel, grown,
//                brought to a target tone and painted over the whole frame
//   edges        as many edge-following brush layers as allowed, each a stroke
//                across the whole frame, with every local slider moved
//   bright       as many brightness-range layers, every local slider moved
//   heals        heals of distinct radii with clone sources, each reading the
//                whole frame twice, up to the line for the surroundings, and
//                spots of one radius filling the rest of the heal area, up to
//                the count
//   frames       as many full-frame heals with a clone source as the heal area
//                allows
//   clones       as many small heals as allowed, each with a clone source of
//                its own (QF_COST_COUNT sets how many)
//   mixed        as many layers as the budget allows, five kinds in turn: a brush
//                following edges, a brightness range, the sky, a radial and a
//                brush with clarity alone, each over the whole frame
//   wires        one layer following edges: a stroke over the whole frame and
//                fine wires across it, as many as the budget lets through
//   everything   every kind at once, each drawing on the one budget of the
//                whole recipe: garments, mixed layers, clone heals, spots and
//                long strokes, as far as the budget lets the recipe go
// Goal: each case within 10 s on 8 cores and 1.5 GB above the plain case.
// The counter `peak_mb` is the most resident memory above what the process
// held before the export (the peak is reset first); `cpu_s` the processor
// time of all threads, which other work on the machine disturbs less than
// the time taken (run under `taskset -c 0` it is the work of one core). Memory freed by one case
// stays with the process and hides the next one's peak: run one case per
// process, for example
//   build/bench/bench_recipe_cost --benchmark_filter='BM_RecipeCost/1/'
// QF_COST_COUNT=n gives each case n items instead (with QF_COST_KIND=k the
// mixed layers are all of one kind), QF_COST_RECIPE=file.json
// renders that recipe as one more case (6), and
// QF_COST_TRACE=1 times building the chain apart from rendering it and prints
// the buffered steps of the render, each with the memory held as it ran.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "core/Json.h"
#include "engine/export/Exporter.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Context.h"
#include "imaging/codec/ImageEncoder.h"
#include "recipe/RecipeLimits.h"

namespace fs = std::filesystem;
using namespace qf;
using qfbench::cpuSeconds;
using qfbench::residentKB;
using qfbench::resetPeakMemory;
namespace limits = qf::RecipeLimits;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The centre of panel i (16 panels in two blocks of 4 × 2 beside the middle),
// normalised from the top left.
NPoint panel(int i) {
    const int block = (i / 8) % 2, k = i % 8;
    const int x = (block ? 4150 : 150) + (k % 4) * 450 + 190, y = 300 + (k / 4) * 1700 + 750;
    return {double(x) / kWidth, double(y) / kHeight};
}

// Gradients with grain, and 16 flat panels of strong colours to tap.
void writePhoto(const fs::path& path) {
    imaging::Bitmap bm(kWidth, kHeight, imaging::PixelFormat::RGBA8);
    static const std::uint8_t colours[8][3] = {{160, 30, 40},  {30, 60, 150},  {40, 120, 50},  {200, 180, 40},
                                               {120, 40, 130}, {230, 120, 30}, {20, 20, 25},   {220, 220, 225}};
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bm.row<std::uint8_t>(y);
        for (int x = 0; x < kWidth; ++x, row += 4) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28) - 8;
            int c[3] = {90 + 110 * x / kWidth, 127 + 50 * y / kHeight, 160 - 16 * (x + y) / (kWidth + kHeight)};
            const bool left = x >= 150 && x < 150 + 4 * 450, right = x >= 4150 && x < 4150 + 4 * 450;
            const int px = (x - (left ? 150 : 4150)) % 450, py = (y - 300) % 1700;
            if ((left || right) && y >= 300 && y < 300 + 2 * 1700 && px < 380 && py < 1500) {
                const int k = (x - (left ? 150 : 4150)) / 450 + 4 * ((y - 300) / 1700);
                const std::uint8_t* col = colours[left ? k : 7 - k];
                c[0] = col[0], c[1] = col[1], c[2] = col[2];
            }
            for (int i = 0; i < 3; ++i) row[i] = std::uint8_t(std::clamp(c[i] + n, 0, 255));
            row[3] = 255;
        }
    }
    imaging::EncodeOptions jpeg;
    jpeg.quality = 0.92;
    imaging::writeImageFile(path, bm, jpeg);
}

// Made on first use, removed when the program ends.
class Photo {
public:
    Photo() : path_(fs::temp_directory_path() / ("qfbench-recipe-cost-" + std::to_string(::getpid()) + ".jpg")) {
        writePhoto(path_);
    }
    ~Photo() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& photo() {
    static const Photo p;
    return p.path();
}

BrushStroke stroke(std::initializer_list<NPoint> points, double radius) {
    BrushStroke s;
    s.radius = radius;
    for (const NPoint& p : points) s.points.push_back(p);
    return s;
}

// A stroke whose dabs cover the whole 3:2 frame.
BrushStroke acrossTheFrame() { return stroke({{0.2, 0.5}, {0.8, 0.5}}, limits::maxBrushRadius); }

LocalEdit everySlider() {
    LocalEdit e;
    e.exposure = 0.3, e.contrast = 20, e.highlights = -30, e.shadows = 30;
    e.temperature = 10, e.tint = 5, e.saturation = 15, e.clarity = 25;
    return e;
}

// How many items a case has: its line in the limits, or QF_COST_COUNT when
// set (to see how the cost grows with the count).
qsizetype count(qsizetype limit) {
    const char* v = std::getenv("QF_COST_COUNT");
    return v && std::atoi(v) > 0 ? qsizetype(std::atoi(v)) : limit;
}

// n small heal spots over the frame, each with a clone source of its own.
void cloneHeals(Adjustments& a, qsizetype n) {
    const int across = int(std::ceil(std::sqrt(double(n))));
    for (qsizetype i = 0; i < n; ++i) {
        const double u = (double(i % across) + 0.5) / across, v = (double(i / across) + 0.5) / across;
        BrushStroke s = stroke({{0.05 + 0.9 * u, 0.05 + 0.9 * v}, {0.05 + 0.9 * u + 0.004, 0.05 + 0.9 * v}}, 0.015);
        const double angle = double(i) * 2.4;
        s.source = NPoint{0.03 * std::cos(angle), 0.03 * std::sin(angle)};
        a.heals.push_back(s);
    }
}

// n layers over the whole frame, five kinds in turn (QF_COST_KIND=0…4: that
// kind alone, to measure one kind's cost).
void mixedLayers(Adjustments& a, qsizetype n) {
    const char* only = std::getenv("QF_COST_KIND");
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype kind = only ? std::clamp(std::atoi(only), 0, 4) : i % 5;
        MaskLayer l;
        switch (kind) {
        case 0:
            l = MaskLayer::make(MaskLayer::Kind::brush);
            l.followEdges = true;
            l.strokes.push_back(acrossTheFrame());
            break;
        case 1: l = MaskLayer::make(MaskLayer::Kind::bright); break;
        case 2: l = MaskLayer::make(MaskLayer::Kind::sky); break;
        case 3:
            l = MaskLayer::make(MaskLayer::Kind::radial);
            l.size = {0.7, 0.7};
            break;
        default:
            l = MaskLayer::make(MaskLayer::Kind::brush);
            l.strokes.push_back(acrossTheFrame());
            break;
        }
        l.edit = everySlider();
        if (kind == 4) l.edit = LocalEdit{}, l.edit.clarity = 60;
        a.layers.push_back(l);
    }
}

// Garments, mixed layers, clone heals, spots and long strokes together:
// each kind in turn takes one more item while the recipe stays within every
// line and the budget of the whole recipe, so all of them meet the budget.
void everything(Adjustments& a) {
    Adjustments next = a;
    BrushStroke wire = stroke({}, 0.01);
    for (int k = 0; k < 400; ++k) wire.points.push_back({0.02 + 0.96 * (k % 2), 0.02 + 0.96 * k / 400.0});
    for (bool grew = true; grew;) {
        grew = false;
        for (int kind = 0; kind < 5; ++kind) {
            Adjustments trial = next;
            switch (kind) {
            case 0: {
                if (trial.portrait.clothes.size() >= limits::maxGarments) continue;
                ClothesRecolor g;
                g.point = panel(int(trial.portrait.clothes.size()));
                g.color.hue = double(trial.portrait.clothes.size() * 37 % 360);
                g.grow = 20;
                g.tone = 0.2;
                g.strokes.push_back(acrossTheFrame());
                trial.portrait.clothes.push_back(g);
                break;
            }
            case 1: {
                Adjustments one;
                mixedLayers(one, trial.layers.size() + 1);
                trial.layers.push_back(one.layers.back());
                break;
            }
            case 2: {
                Adjustments many;
                cloneHeals(many, 20);
                for (const BrushStroke& s : many.heals)
                    if (trial.heals.size() < limits::maxHeals) trial.heals.push_back(s);
                break;
            }
            case 3:
                if (trial.layers.isEmpty()) continue;
                trial.layers.front().strokes.push_back(wire);
                break;
            default:
                for (int k = 0; k < 20 && trial.heals.size() < limits::maxHeals; ++k)
                    trial.heals.push_back(stroke({{0.1 + 0.04 * k, 0.9}}, 0.003));
                break;
            }
            if (trial == next || limits::excess(trial)) continue;
            next = trial;
            grew = true;
        }
    }
    a = next;
}

Adjustments recipe(int which) {
    Adjustments a;
    a.exposure = 0.3;
    switch (which) {
    case 1:
        for (qsizetype i = 0, n = count(limits::maxGarments); i < n; ++i) {
            ClothesRecolor g;
            g.point = panel(int(i));
            g.color.hue = double(i * 37 % 360);
            g.grow = 20;
            g.tone = 0.2;
            g.strokes.push_back(acrossTheFrame());
            a.portrait.clothes.push_back(g);
        }
        break;
    case 2:
        for (qsizetype i = 0, n = count(limits::maxLayers); i < n; ++i) {
            MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
            l.followEdges = true;
            l.edit = everySlider();
            l.strokes.push_back(acrossTheFrame());
            a.layers.push_back(l);
        }
        break;
    case 3:
        for (qsizetype i = 0, n = count(limits::maxLayers); i < n; ++i) {
            MaskLayer l = MaskLayer::make(MaskLayer::Kind::bright);
            l.edit = everySlider();
            a.layers.push_back(l);
        }
        break;
    case 4: {
        // Heals of distinct radii, each with a clone source, reading the
        // whole frame twice for their surroundings, as many as the line for
        // the surroundings lets through beside the spots' own reading; then
        // spots of one radius filling what is left of the heal area, laid
        // side by side over the frame, up to the count.
        const qsizetype wide = count(qsizetype((limits::maxHealReach - 1) / 2));
        for (qsizetype i = 0; i < wide; ++i) {
            BrushStroke s = stroke({{0.5, 0.5}}, 0.07 + 1e-4 * double(i));
            s.source = NPoint{0.03, 0.02};
            a.heals.push_back(s);
        }
        const qsizetype n = limits::maxHeals - wide;
        const double area = limits::maxHealArea - limits::brushWork(a).healArea;
        const double r = std::sqrt(area / double(n)) / 2 * (1 - 1e-6);
        const int across = int(std::ceil(std::sqrt(double(n))));
        for (qsizetype i = 0; i < n; ++i) {
            const double u = (double(i % across) + 0.5) / across, v = (double(i / across) + 0.5) / across;
            a.heals.push_back(stroke({{r + u * (1 - 2 * r), r + v * (1 - 2 * r)}}, r));
        }
        break;
    }
    case 5:
        for (qsizetype i = 0, n = count(qsizetype(limits::maxHealArea)); i < n; ++i) {
            BrushStroke s = stroke({{0.5, 0.5}}, limits::maxBrushRadius);
            s.source = NPoint{0.03, 0};
            a.heals.push_back(s);
        }
        break;
    case 7: cloneHeals(a, count(limits::maxHeals)); break;
    case 8:
        // As many as the budget of the whole recipe lets through.
        mixedLayers(a, count(limits::maxLayers));
        while (a.layers.size() > 1 && limits::excess(a)) a.layers.removeLast();
        break;
    case 9: everything(a); break;
    case 10: {
        // One layer following edges: a stroke over the whole frame, at the
        // most feather, and fine wires zigzagging across it, each reaching
        // as far as the large stroke's feather.
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
        l.followEdges = true;
        l.feather = 0.95;
        l.edit = everySlider();
        l.strokes.push_back(acrossTheFrame());
        a.layers.push_back(l);
        for (qsizetype i = 0, n = count(limits::maxStrokesPerList - 1); i < n; ++i) {
            const double y = 0.05 + 0.9 * double(i % 16) / 16;
            Adjustments trial = a;
            trial.layers.front().strokes.push_back(stroke({{0.02, y}, {0.98, 1 - y}}, 0.003));
            if (limits::excess(trial)) break;
            a = trial;
        }
        break;
    }
    case 6: {
        const char* file = std::getenv("QF_COST_RECIPE");
        std::ifstream in(file ? file : "");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (const auto j = json::parse(text))
            if (const auto r = Adjustments::fromJson(*j)) a = *r;
        break;
    }
    default: break;
    }
    return a;
}

const char* const kNames[] = {"plain",          "garments",    "edge-following layers", "bright layers",
                              "heals",          "full-frame heals", "QF_COST_RECIPE",     "clone heals",
                              "mixed layers",   "everything",       "edge-following wires"};

// The chain built and rendered apart, with the render's buffered steps.
void trace(ImageSource& source, Pipeline& pipeline, const Adjustments& a, const imaging::Context& context) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    auto t = Clock::now();
    const imaging::Image base = source.fullBase(a);
    std::fprintf(stderr, "  base %.0f ms, now %ld MB\n", ms(t), residentKB("VmRSS") / 1024);
    t = Clock::now();
    const imaging::Image edited = SourceRender::develop(source, pipeline, a, base, true);
    std::fprintf(stderr, "  chain built in %.0f ms, peak so far %ld MB, now %ld MB\n", ms(t), residentKB("VmHWM") / 1024,
                 residentKB("VmRSS") / 1024);
    imaging::RenderStats stats;
    stats.trace = true;
    t = Clock::now();
    auto bm = context.render(edited, edited.extent(), imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB, false,
                             &stats);
    benchmark::DoNotOptimize(bm);
    std::fprintf(stderr, "  rendered in %.0f ms, %d buffers, peak %.0f MB (process %ld MB)\n", ms(t), stats.buffers,
                 stats.peakBytes / 1048576.0, residentKB("VmHWM") / 1024);
    for (const auto& s : stats.steps)
        std::fprintf(stderr, "    %-28s %12lld px %9.1f ms %7.0f MB held\n", s.name.c_str(), s.pixels, s.milliseconds,
                     s.heldBytes / 1048576.0);
}

void BM_RecipeCost(benchmark::State& state) {
    const int which = int(state.range(0));
    state.SetLabel(kNames[which]);
    if (which == 6 && !std::getenv("QF_COST_RECIPE")) {
        state.SkipWithError("set QF_COST_RECIPE");
        return;
    }
    const Adjustments a = recipe(which);
    if (const auto why = limits::excess(a)) {
        state.SkipWithError(("refused by the recipe limits: " + why->toStdString()).c_str());
        return;
    }
    const fs::path& in = photo();
    const fs::path out = fs::temp_directory_path() / ("qfbench-recipe-cost-out-" + std::to_string(::getpid()) + ".jpg");
    const imaging::Context context;
    ExportOptions options;
    options.quality = 92;
    options.limitSize = false;
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        const long before = residentKB("VmRSS");
        resetPeakMemory();
        const double cpu0 = cpuSeconds();
        Pipeline pipeline;
        auto opened = std::make_shared<ImageSource>(in, context, 2400);
        if (std::getenv("QF_COST_TRACE")) {
            trace(*opened, pipeline, a, context);
        } else {
            SourceRender source(opened);
            Exporter::exportPhoto(source, a, pipeline, context, options, out, nullptr, QString(), nullptr);
        }
        peak = std::max(peak, (residentKB("VmHWM") - before) / 1024.0);
        cpu += cpuSeconds() - cpu0;
    }
    state.counters["peak_mb"] = peak;
    state.counters["cpu_s"] = cpu / double(state.iterations());
    // What the recipe holds, and how much of the whole recipe's budget it takes.
    state.counters["layers"] = double(a.layers.size());
    state.counters["garments"] = double(a.portrait.clothes.size());
    state.counters["heals"] = double(a.heals.size());
    state.counters["budget_pct"] = 100 * limits::recipeCost(a);
    state.counters["edge_gpx"] = limits::brushWork(a).edgePixels;
    std::error_code ec;
    fs::remove(out, ec);
}
BENCHMARK(BM_RecipeCost)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

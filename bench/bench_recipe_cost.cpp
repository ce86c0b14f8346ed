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
//
// Beyond the chosen cases, the recipes the limits let through are searched:
//   build/bench/bench_recipe_cost --rows --search=12 --seed=1
// (--first=I starts at the seed's I-th recipe: --search=1 --first=8 renders
// the ninth alone again; every random recipe is kept as
// qfbench-recipe-cost-random-S.I.json in the temporary folder, and with
// QF_COST_DRY=1 the recipes are only printed with their measures, not rendered)
// (--mp=12, 24 or 48 makes the photo that many megapixels; 24 unless set)
// renders the plain photo, then (--rows) the recipes measured one at a time
// when the budget was drawn (an edge-following layer with a radius-0 zigzag
// beside a dab of radius 0.5, heals at all three of their lines, 500 clones,
// every garment, every brightness-range layer, and a mix of layers,
// garments, heals and a wire), then (--search=N) N random recipes from the
// seed: every setting the recipe's JSON form holds, each moved with some
// chance (a field added later joins by itself), then grown item by item up
// to the budget: layers of every kind,
// strokes of every radius from 0 to the largest in layers following edges
// with every feather, garments, heals of every size with and without clone
// sources, portrait brushes. Each renders in a process of its own and is
// printed with its time, processor time of all cores and peak memory above
// the plain render's, or the sentence that refuses it; the slowest, the
// busiest and the largest are named at the end and kept as JSON for
// QF_COST_RECIPE. A render takes 5 to 40 s: a dozen recipes take a few
// minutes. Goal: none over 10 s (48 MP: 20 s) or 1.5 GB above plain on a
// quiet machine.
//
// The recipes people make by hand with the panels (tests/recipe/
// HandMadeRecipes.h: garments at the panel's defaults, brush layers, heal
// spots, the automatic portrait and restoration, every slider of one panel
// at its most) are rendered on a photo with the astronaut's face over its
// middle by
//   build/bench/bench_recipe_cost --hand --mp=24      (or --mp=48; --hand=3
//                                                      keeps the least of 3)
// each printed as a multiple of the plain render's time in the same run,
// with its memory above the plain render's and its share of the recipe
// budget (QF_HAND_ONLY=garment renders only the recipes whose names hold
// that text). Goal: none refused, each within 4 × the plain time and 1.5 GB.
//
// The seconds the budget charges each kind of settings come from
//   build/bench/bench_recipe_cost --kinds=3
// which renders the plain photo and each kind with every one of its settings
// far up, three times each in processes of their own, and prints the least
// of each measure against the plain render's (the machine may be shared:
// other work only adds to a time). QF_COST_FACE=portrait.png puts a portrait
// over the middle of the photo, for the portrait's kinds to find a face.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/recipe/HandMadeRecipes.h"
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

// The photo is laid out on a 6000 × 4000 plan and made at the size --mp asks
// (12, 24 or 48 megapixels, 3:2).
constexpr int kPlanWidth = 6000, kPlanHeight = 4000;
int kWidth = 6000, kHeight = 4000;
void setMegapixels(double mp) {
    kWidth = int(std::lround(std::sqrt(mp * 1e6 * 1.5)));
    kHeight = int(std::lround(kWidth / 1.5));
}
QSize photoSize() { return QSize(kWidth, kHeight); }

// The centre of panel i (16 panels in two blocks of 4 × 2 beside the middle),
// normalised from the top left.
NPoint panel(int i) {
    const int block = (i / 8) % 2, k = i % 8;
    const int x = (block ? 4150 : 150) + (k % 4) * 450 + 190, y = 300 + (k / 4) * 1700 + 750;
    return {double(x) / kPlanWidth, double(y) / kPlanHeight};
}

// Gradients with grain, and 16 flat panels of strong colours to tap; with
// QF_COST_FACE=picture, that picture (a portrait) over the middle, as high
// as the photo, for the portrait's work to find a face.
void writePhoto(const fs::path& path) {
    imaging::Bitmap bm(kWidth, kHeight, imaging::PixelFormat::RGBA8);
    QImage face;
    if (const char* file = std::getenv("QF_COST_FACE"))
        face = QImage(QString::fromLocal8Bit(file))
                   .convertToFormat(QImage::Format_RGB888)
                   .scaled(kHeight, kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int faceX = (kWidth - face.width()) / 2;
    static const std::uint8_t colours[8][3] = {{160, 30, 40},  {30, 60, 150},  {40, 120, 50},  {200, 180, 40},
                                               {120, 40, 130}, {230, 120, 30}, {20, 20, 25},   {220, 220, 225}};
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bm.row<std::uint8_t>(y);
        for (int px = 0; px < kWidth; ++px, row += 4) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28) - 8;
            if (!face.isNull() && px >= faceX && px < faceX + face.width() && y < face.height()) {
                const std::uint8_t* f = face.constScanLine(y) + 3 * (px - faceX);
                for (int i = 0; i < 3; ++i) row[i] = f[i];
                row[3] = 255;
                continue;
            }
            const int x = px * kPlanWidth / kWidth;
            const int planY = y * kPlanHeight / kHeight;
            int c[3] = {90 + 110 * x / kPlanWidth, 127 + 50 * planY / kPlanHeight,
                        160 - 16 * (x + planY) / (kPlanWidth + kPlanHeight)};
            const bool left = x >= 150 && x < 150 + 4 * 450, right = x >= 4150 && x < 4150 + 4 * 450;
            const int ix = (x - (left ? 150 : 4150)) % 450, iy = (planY - 300) % 1700;
            if ((left || right) && planY >= 300 && planY < 300 + 2 * 1700 && ix < 380 && iy < 1500) {
                const int k = (x - (left ? 150 : 4150)) / 450 + 4 * ((planY - 300) / 1700);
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

// The photo a parent search passed down (QF_COST_PHOTO), else one made here.
const fs::path& photo() {
    if (const char* given = std::getenv("QF_COST_PHOTO")) {
        static const fs::path passed = given;
        return passed;
    }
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
    const limits::BrushWork work = limits::brushWork(a);
    state.counters["edge_gpx"] = work.edgePixels;
    state.counters["heal_frames"] = work.healArea;
    state.counters["heal_reach"] = work.healReach;
    std::error_code ec;
    fs::remove(out, ec);
}
BENCHMARK(BM_RecipeCost)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---- Rows measured by hand, and a search over random recipes near the budget ----

// The recipes that were measured one at a time when the budget was last
// drawn, each as it was described.
struct Row {
    const char* what;
    Adjustments recipe;
};
std::vector<Row> tableRows() {
    std::vector<Row> rows;
    {
        // One edge-following brush layer at the most feather: one dab of
        // radius 0.5 and one zigzag of radius 0 across the frame.
        Adjustments a;
        a.exposure = 0.3;
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
        l.followEdges = true;
        l.feather = 1;
        l.edit = everySlider();
        l.strokes.push_back(stroke({{0.5, 0.5}}, 0.5));
        BrushStroke zigzag = stroke({}, 0);
        for (int k = 0; k < 6; ++k) zigzag.points.push_back({0.02 + 0.96 * (k % 2), 0.05 + 0.18 * k});
        l.strokes.push_back(zigzag);
        a.layers.push_back(l);
        rows.push_back({"edge-following dab 0.5 and zigzag of radius 0, feather 1", a});
    }
    rows.push_back({"500 heals at the count, heal-area and surroundings lines", recipe(4)});
    rows.push_back({"500 clone heals", recipe(7)});
    rows.push_back({"6 garments", recipe(1)});
    rows.push_back({"25 brightness-range layers", recipe(3)});
    {
        // 8 layers, 2 garments, 100 clone heals and a wire in the
        // edge-following layer.
        Adjustments a = recipe(0);
        mixedLayers(a, 8);
        for (int i = 0; i < 2; ++i) {
            ClothesRecolor g;
            g.point = panel(i);
            g.color.hue = double(i * 37 % 360);
            g.grow = 20;
            g.tone = 0.2;
            g.strokes.push_back(acrossTheFrame());
            a.portrait.clothes.push_back(g);
        }
        cloneHeals(a, 100);
        BrushStroke wire = stroke({}, 0.003);
        for (int k = 0; k < 4; ++k) wire.points.push_back({0.02 + 0.96 * (k % 2), 0.1 + 0.25 * k});
        a.layers.front().strokes.push_back(wire);
        rows.push_back({"8 layers, 2 garments, 100 heals and an edge-following wire", a});
    }
    return rows;
}

// A random recipe grown up to the budget: items of every kind (layers of
// each kind, brush strokes of every radius from 0 to the largest, in layers
// following edges with every feather, garments, heals of every size with and
// without clone sources, portrait brushes) are drawn with weights of the
// recipe's own, and each is kept when the recipe stays within every line and
// the budget, until the budget is nearly full or nothing more fits.
class RandomRecipe {
public:
    explicit RandomRecipe(std::uint64_t seed) : rng_(seed) {}

    Adjustments make() {
        // Settings drawn again, fewer each time, until they alone fit the
        // budget: the items below then fill it.
        Adjustments a = settings(0.4);
        for (double p = 0.2; limits::excess(a) && p > 0.01; p /= 2) a = settings(p);
        if (limits::excess(a)) a = Adjustments();
        double weights[6];
        for (double& w : weights) w = std::pow(uniform(0, 1), 2);
        std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
        for (int misses = 0; misses < 60 && limits::recipeCost(a) < 0.985;) {
            Adjustments trial = a;
            switch (pick(rng_)) {
            case 0: trial.layers.push_back(layer()); break;
            case 1:
                if (trial.layers.isEmpty()) continue;
                trial.layers[below(int(trial.layers.size()))].strokes.push_back(brush());
                break;
            case 2: trial.portrait.clothes.push_back(garment(int(trial.portrait.clothes.size()))); break;
            case 3: trial.heals.push_back(heal()); break;
            case 4:
                for (int k = 0, n = 1 + below(40); k < n; ++k) trial.heals.push_back(heal());
                break;
            default: (chance(0.5) ? trial.portrait.skinBrush : trial.portrait.hairBrush).push_back(brush()); break;
            }
            if (limits::excess(trial)) {
                ++misses;
                continue;
            }
            a = trial;
        }
        return a;
    }

private:
    // Every setting the recipe's JSON form holds, so that a field added
    // later joins the search by itself: each number moved with a chance of
    // its own recipe's (at most `most`), to a value on its own scale (±100 around 0, else up
    // to twice its neutral value; the render holds each to its range),
    // switches turned, optional parts (a backdrop) present or not. The
    // lists of items are grown in make().
    Adjustments settings(double most) {
        static const json::Json neutral = Adjustments::neutral().toJson();
        Adjustments full;
        full.backdrop = Backdrop();
        json::Json j = full.toJson();
        walk(j, uniform(0, most));
        for (auto it = j.begin(); it != j.end();) {
            if (!neutral.contains(it.key()) && chance(0.5)) it = j.erase(it);
            else ++it;
        }
        return Adjustments::fromJson(j).value_or(Adjustments());
    }
    void walk(json::Json& j, double p) {
        if (j.is_object()) {
            for (auto& item : j.items()) walk(item.value(), p);
        } else if (j.is_array()) {
            // Lists of numbers (the mixer's bands); lists of items are grown
            // one by one elsewhere.
            for (json::Json& v : j)
                if (v.is_number()) walk(v, p);
        } else if (j.is_number()) {
            if (!chance(p)) return;
            const double v = j.get<double>();
            j = v == 0 ? uniform(-100, 100) : v * uniform(0, 2);
        } else if (j.is_boolean()) {
            if (chance(p)) j = !j.get<bool>();
        }
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    NPoint anywhere() { return {uniform(0, 1), uniform(0, 1)}; }

    double radius() {
        static const double sizes[] = {0, 0.0005, 0.002, 0.005, 0.01, 0.03, 0.08, 0.2, 0.35, 0.5};
        return chance(0.8) ? sizes[below(int(std::size(sizes)))] : uniform(0, limits::maxBrushRadius);
    }

    // A dab, a line, a zigzag across the frame or a scribble.
    BrushStroke brush(double r) {
        BrushStroke s = stroke({}, r);
        switch (below(4)) {
        case 0: s.points.push_back(anywhere()); break;
        case 1: s.points = {anywhere(), anywhere()}; break;
        case 2:
            for (int k = 0, n = 2 + below(12); k < n; ++k) s.points.push_back({0.02 + 0.96 * (k % 2), uniform(0, 1)});
            break;
        default: {
            NPoint p = anywhere();
            for (int k = 0, n = 2 + below(300); k < n; ++k) {
                p = {std::clamp(p.x + uniform(-0.05, 0.05), 0.0, 1.0), std::clamp(p.y + uniform(-0.05, 0.05), 0.0, 1.0)};
                s.points.push_back(p);
            }
        }
        }
        s.erase = chance(0.1);
        return s;
    }
    BrushStroke brush() { return brush(radius()); }

    MaskLayer layer() {
        static const MaskLayer::Kind kinds[] = {MaskLayer::Kind::linear, MaskLayer::Kind::radial,
                                                MaskLayer::Kind::brush,  MaskLayer::Kind::bright,
                                                MaskLayer::Kind::sky,    MaskLayer::Kind::brush};
        MaskLayer l = MaskLayer::make(kinds[below(int(std::size(kinds)))]);
        l.a = anywhere(), l.b = anywhere();
        l.size = {uniform(0.05, 1), uniform(0.05, 1)};
        static const double feathers[] = {0, 0.3, 0.7, 1};
        l.feather = chance(0.8) ? feathers[below(4)] : uniform(0, 1);
        l.invert = chance(0.1);
        l.brightFrom = uniform(0.05, 0.98);
        if (l.kind == MaskLayer::Kind::brush) {
            l.followEdges = chance(0.6);
            for (int k = 0, n = 1 + below(4); k < n; ++k) l.strokes.push_back(brush());
        }
        l.edit = chance(0.5) ? everySlider() : LocalEdit{};
        if (l.edit.isNeutral()) l.edit.clarity = uniform(-80, 80);
        return l;
    }

    ClothesRecolor garment(int i) {
        ClothesRecolor g;
        g.point = chance(0.8) ? panel(i + below(16)) : anywhere();
        g.color.hue = uniform(0, 360);
        g.grow = uniform(0, 40);
        g.feather = uniform(0, 60);
        if (chance(0.7)) g.tone = uniform(0.05, 0.8);
        for (int k = 0, n = below(3); k < n; ++k) g.strokes.push_back(brush());
        return g;
    }

    // Spots of every size (mostly small, as heals are), some long wires.
    BrushStroke heal() {
        const double r = chance(0.7) ? uniform(0.001, 0.03) : radius();
        BrushStroke s = chance(0.85) ? stroke({anywhere()}, r) : brush(r);
        s.erase = false;
        if (chance(0.6)) s.source = NPoint{uniform(-0.3, 0.3), uniform(-0.3, 0.3)};
        return s;
    }

    std::mt19937_64 rng_;
};

// What one render cost, measured in a process of its own (memory one render
// frees stays with the process and would hide the next one's peak).
struct Measured {
    bool rendered = false;
    std::string refused;
    double wall = 0, cpu = 0, peakMB = 0;
};

// In the child: renders the recipe in `file` and prints one line.
int renderOne(const char* file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto j = json::parse(text);
    const auto parsed = j ? Adjustments::fromJson(*j) : std::nullopt;
    if (!parsed) {
        std::printf("refused\tunreadable recipe\n");
        return 1;
    }
    if (const auto why = limits::excess(*parsed)) {
        std::printf("refused\t%s\n", why->toStdString().c_str());
        return 0;
    }
    const fs::path out = fs::temp_directory_path() / ("qfbench-recipe-cost-out-" + std::to_string(::getpid()) + ".jpg");
    const imaging::Context context;
    ExportOptions options;
    options.quality = 92;
    options.limitSize = false;
    const long before = residentKB("VmRSS");
    resetPeakMemory();
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    {
        Pipeline pipeline;
        SourceRender source(std::make_shared<ImageSource>(photo(), context, 2400));
        Exporter::exportPhoto(source, *parsed, pipeline, context, options, out, nullptr, QString(), nullptr);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("rendered\t%.3f\t%.3f\t%.1f\n", wall, cpuSeconds() - cpu0, (residentKB("VmHWM") - before) / 1024.0);
    std::error_code ec;
    fs::remove(out, ec);
    return 0;
}

Measured measureInChild(const Adjustments& a) {
    const fs::path file =
        fs::temp_directory_path() / ("qfbench-recipe-cost-search-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << a.toJsonText();
    ::setenv("QF_COST_PHOTO", photo().c_str(), 1);
    const std::string command = fs::read_symlink("/proc/self/exe").string() + " --render-one=" + file.string();
    Measured m;
    if (FILE* child = ::popen(command.c_str(), "r")) {
        char line[4096] = {};
        std::string all;
        while (std::fgets(line, sizeof line, child)) all += line;
        ::pclose(child);
        if (all.rfind("refused\t", 0) == 0) {
            m.refused = all.substr(8, all.find('\n') - 8);
        } else if (std::sscanf(all.c_str(), "rendered\t%lf\t%lf\t%lf", &m.wall, &m.cpu, &m.peakMB) == 3) {
            m.rendered = true;
        } else {
            m.refused = "the render failed: " + all;
        }
    }
    std::error_code ec;
    fs::remove(file, ec);
    return m;
}

std::string contents(const Adjustments& a) {
    int edges = 0;
    for (const MaskLayer& l : a.layers) edges += l.kind == MaskLayer::Kind::brush && l.followEdges.value_or(false);
    char text[240];
    const limits::BrushWork work = limits::brushWork(a);
    std::snprintf(text, sizeof text,
                  "%2lld layers (%d following edges), %lld garments, %3lld heals (area %.1f, reach %.1f), settings "
                  "%.1f s, budget %5.1f%%",
                  static_cast<long long>(a.layers.size()), edges, static_cast<long long>(a.portrait.clothes.size()),
                  static_cast<long long>(a.heals.size()), work.healArea, work.healReach, limits::settingsSeconds(a),
                  100 * limits::recipeCost(a));
    return text;
}

// --rows: the table's rows; --search=N [--seed=S]: N random recipes near the
// budget. Each is printed with its time, processor time of all cores and
// peak memory above the plain render's, and the slowest and largest are
// named at the end (and kept as JSON to render again with QF_COST_RECIPE).
int search(bool rows, int first, int count, std::uint64_t seed) {
    const Measured plain = measureInChild(recipe(0));
    if (!plain.rendered) {
        std::fprintf(stderr, "the plain render failed: %s\n", plain.refused.c_str());
        return 1;
    }
    std::printf("plain: %.1f s, %.1f s CPU, peak %.0f MB; below, memory is above the plain render's\n", plain.wall,
                plain.cpu, plain.peakMB);
    std::fflush(stdout);
    struct Worst {
        double value = -1;
        std::string what;
        Adjustments recipe;
    } slowest, busiest, largest;
    // 10 s up to 24 megapixels, 20 s at 48.
    const double timeGoal = 10 * std::max(1.0, double(kWidth) * kHeight / 24e6);
    auto run = [&](const std::string& name, const Adjustments& a) {
        // Every recipe is kept too, to render again alone or traced.
        std::string file = "qfbench-recipe-cost-" + name + ".json";
        std::replace(file.begin(), file.end(), ' ', '-');
        if (name.rfind("random", 0) == 0) std::ofstream(fs::temp_directory_path() / file) << a.toJsonText();
        if (std::getenv("QF_COST_DRY")) {
            std::printf("%-12s %s\n", name.c_str(), contents(a).c_str());
            return;
        }
        const Measured m = measureInChild(a);
        if (!m.rendered) {
            std::printf("%-12s %s\n  refused: %s\n", name.c_str(), contents(a).c_str(), m.refused.c_str());
        } else {
            const double above = m.peakMB - plain.peakMB;
            std::printf("%-12s %s: %5.1f s, %6.1f s CPU, %+6.0f MB%s\n", name.c_str(), contents(a).c_str(), m.wall,
                        m.cpu, above, m.wall > timeGoal || above > 1536 ? "  OVER" : "");
            const std::string what = name + " " + contents(a);
            if (m.wall > slowest.value) slowest = {m.wall, what, a};
            if (m.cpu > busiest.value) busiest = {m.cpu, what, a};
            if (above > largest.value) largest = {above, what, a};
        }
        std::fflush(stdout);
    };
    if (rows)
        for (const Row& r : tableRows()) run(r.what, r.recipe);
    for (int i = first; i < first + count; ++i) run("random " + std::to_string(seed) + "." + std::to_string(i),
                                        RandomRecipe(seed * 1000003u + std::uint64_t(i)).make());
    const auto keep = [](const char* name, const Worst& w, const char* unit) {
        if (w.value < 0) return;
        const fs::path file = fs::temp_directory_path() / (std::string("qfbench-recipe-cost-") + name + ".json");
        std::ofstream(file) << w.recipe.toJsonText();
        std::printf("%-8s %.1f %s: %s (%s)\n  %s\n", name, w.value, unit, w.what.c_str(), file.c_str(),
                    w.recipe.toJsonText().c_str());
    };
    keep("slowest", slowest, "s");
    keep("busiest", busiest, "s CPU");
    keep("largest", largest, "MB above plain");
    return 0;
}

// The recipe rendered `repeats` times in processes of their own, the least
// of each measure kept (other work on a shared machine only adds to them).
Measured leastOf(const Adjustments& a, int repeats) {
    Measured best;
    for (int i = 0; i < repeats; ++i) {
        const Measured m = measureInChild(a);
        if (!m.rendered) return m;
        if (!best.rendered) best = m;
        best.wall = std::min(best.wall, m.wall), best.cpu = std::min(best.cpu, m.cpu);
        best.peakMB = std::min(best.peakMB, m.peakMB);
    }
    return best;
}

// --kinds: each kind of settings the budget charges, rendered with every one
// of its settings far up against the plain photo in the same run, each
// `repeats` times, the least of each measure kept (other work on a shared
// machine only adds to them). Printed: processor seconds of all cores and
// seconds of time above the plain render's, the time as a share of the
// plain render's, and what the budget charges the kind now.
int kinds(int repeats) {
    const auto least = [repeats](const Adjustments& a) { return leastOf(a, repeats); };
    const Measured plain = least(recipe(0));
    if (!plain.rendered) {
        std::fprintf(stderr, "the plain render failed: %s\n", plain.refused.c_str());
        return 1;
    }
    std::printf("%dx%d, least of %d: plain %.2f s, %.2f s CPU, peak %.0f MB\n", kWidth, kHeight, repeats, plain.wall,
                plain.cpu, plain.peakMB);
    std::printf("%-24s %9s %9s %7s %9s %8s\n", "kind", "cpu+ s", "time+ s", "x plain", "+MB", "charged");
    for (const limits::SettingKind& kind : limits::settingKinds()) {
        if (std::string_view(kind.name) == "none") continue;
        const Adjustments a = handmade::farUp(kind, recipe(0));
        const Measured m = least(a);
        if (!m.rendered) {
            std::printf("%-24s refused: %s\n", kind.name, m.refused.c_str());
        } else {
            std::printf("%-24s %9.2f %9.2f %7.2f %+9.0f %8.1f\n", kind.name, m.cpu - plain.cpu, m.wall - plain.wall,
                        m.wall / plain.wall, m.peakMB - plain.peakMB, kind.seconds);
        }
        std::fflush(stdout);
    }
    return 0;
}

// --hand: the recipes people make by hand (HandMadeRecipes.h) on the photo
// with a face over its middle, each against the plain render of the same
// run: its time as a multiple of the plain render's, processor time, memory
// above the plain render's peak, and the share of the recipe budget it
// takes. Each is rendered `repeats` times in processes of its own, the least
// kept. Goal: each within 4 × the plain time and 1.5 GB above it.
int hand(int repeats) {
    const auto least = [repeats](const Adjustments& a) { return leastOf(a, repeats); };
    const Measured plain = least(recipe(0));
    if (!plain.rendered) {
        std::fprintf(stderr, "the plain render failed: %s\n", plain.refused.c_str());
        return 1;
    }
    std::printf("%dx%d (%s), least of %d: plain %.2f s, %.1f s CPU, peak %.0f MB\n", kWidth, kHeight,
                std::getenv("QF_COST_FACE") ? "face" : "no face", repeats, plain.wall, plain.cpu, plain.peakMB);
    std::printf("%-36s %7s %8s %8s %8s %7s\n", "recipe", "budget", "time s", "x plain", "cpu s", "+MB");
    std::fflush(stdout);
    // QF_HAND_ONLY=text keeps the recipes whose names hold that text.
    const char* only = std::getenv("QF_HAND_ONLY");
    for (const handmade::HandMade& h : handmade::recipes(panel)) {
        if (only && h.name.find(only) == std::string::npos) continue;
        const double budget = 100 * limits::recipeCost(h.recipe);
        const Measured m = least(h.recipe);
        if (!m.rendered) {
            std::printf("%-36s %6.1f%% refused: %s\n", h.name.c_str(), budget, m.refused.c_str());
        } else {
            const double ratio = m.wall / plain.wall, above = m.peakMB - plain.peakMB;
            std::printf("%-36s %6.1f%% %8.2f %8.2f %8.1f %+7.0f%s\n", h.name.c_str(), budget, m.wall, ratio, m.cpu,
                        above, ratio > 4 || above > 1536 ? "  OVER" : "");
        }
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool rows = false;
    int count = -1, first = 0, kindRepeats = 0, handRepeats = 0;
    std::uint64_t seed = 1;
    // The photo's size, passed on to the renders of their own processes.
    if (const char* mp = std::getenv("QF_COST_MP")) setMegapixels(std::atof(mp));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--mp=", 0) == 0) {
            ::setenv("QF_COST_MP", argv[i] + 5, 1);
            setMegapixels(std::atof(argv[i] + 5));
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--render-one=", 0) == 0) return renderOne(argv[i] + 13);
        if (arg == "--hand") handRepeats = 1;
        else if (arg.rfind("--hand=", 0) == 0) handRepeats = std::max(1, std::atoi(argv[i] + 7));
        if (arg == "--kinds") kindRepeats = 3;
        else if (arg.rfind("--kinds=", 0) == 0) kindRepeats = std::max(1, std::atoi(argv[i] + 8));
        if (arg == "--rows") rows = true;
        else if (arg.rfind("--search=", 0) == 0) count = std::atoi(argv[i] + 9);
        else if (arg.rfind("--seed=", 0) == 0) seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else if (arg.rfind("--first=", 0) == 0) first = std::max(0, std::atoi(argv[i] + 8));
    }
    if (kindRepeats > 0) return kinds(kindRepeats);
    if (handRepeats > 0) {
        // The hand-made set is made on a face: the astronaut's portrait
        // unless another is given.
        const std::string astronaut = QF_SHARED_DATA_DIR "/faces/astronaut.png";
        if (!std::getenv("QF_COST_FACE") && fs::exists(astronaut)) ::setenv("QF_COST_FACE", astronaut.c_str(), 1);
        return hand(handRepeats);
    }
    if (rows || count >= 0) return search(rows, first, std::max(count, 0), seed);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

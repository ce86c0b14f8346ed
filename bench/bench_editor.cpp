// The editor session on a 24-megapixel RAW (colorchart's Bayer data tiled to
// 6000 × 4000) with the typical recipe:
// - slider to pixels: from a change of exposure to the published 2400-pixel
//   preview (target: median under 60 ms on 8 cores);
// - zoom window: a 1600 × 1000 window of the full-size output at 100 %
//   after a pan (target: under 150 ms).
// Both run through the editor's own render queue and main-thread publishing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"

namespace fs = std::filesystem;

namespace {

// Made on first use, removed when the program ends.
const fs::path& bigDng() {
    static const qfbench::BigDng dng(fs::temp_directory_path() / "quillframe-bench-editor-24mp.dng");
    return dng.path();
}

// Runs the event loop until `done` holds.
template <typename Done>
void runUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

// An editor with the big RAW open, the typical recipe applied and rendered.
struct OpenEditor {
    qf::EditBook book;
    qf::EditorModel editor{book};
    OpenEditor() {
        const QString path = QString::fromStdString(bigDng().string());
        editor.open(path);
        runUntil([&] { return editor.photoPath() == path && !editor.displayImage().isNull(); });
        editor.setAdjustments(qfbench::typicalRecipe());
        settle();
    }
    void settle() {
        runUntil([&] { return !editor.hasBackgroundWork(); });
    }
};

// One editor for every repetition, closed before the application ends.
std::unique_ptr<OpenEditor> shared;

OpenEditor& openEditor() {
    if (!shared) shared = std::make_unique<OpenEditor>();
    return *shared;
}

void BM_SliderToPixels(benchmark::State& state) {
    OpenEditor& open = openEditor();
    qf::EditorModel& editor = open.editor;
    for (auto _ : state) {
        const qint64 shown = editor.displayImage().cacheKey();
        qf::Adjustments a = editor.adjustments();
        a.exposure = a.exposure >= 0.5 ? 0.3 : a.exposure + 0.01;  // always a real change
        QElapsedTimer timer;
        timer.start();
        editor.setAdjustments(a);
        runUntil([&] { return editor.displayImage().cacheKey() != shown; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        open.settle();
    }
    state.counters["previewWidth"] = editor.displayImage().width();
}
// One change per repetition, so the median of the changes is reported.
BENCHMARK(BM_SliderToPixels)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_ZoomWindowAt100(benchmark::State& state) {
    OpenEditor& open = openEditor();
    qf::EditorModel& editor = open.editor;
    if (!editor.zoomed()) {
        editor.setZoomViewPixels({1600, 1000});
        editor.setZoom(1.0, QPointF(0.5, 0.5));
        runUntil([&] { return !editor.zoomImage().isNull() && !editor.hasBackgroundWork(); });
    }
    for (auto _ : state) {
        const qint64 shown = editor.zoomImage().cacheKey();
        QElapsedTimer timer;
        timer.start();
        editor.panZoom({editor.zoomCenter().x() < 0.5 ? -40.0 : 40.0, 0});  // back and forth around the middle
        runUntil([&] { return editor.zoomImage().cacheKey() != shown; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        open.settle();
    }
    state.counters["windowWidth"] = editor.zoomImage().width();
    state.counters["windowHeight"] = editor.zoomImage().height();
}
BENCHMARK(BM_ZoomWindowAt100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}

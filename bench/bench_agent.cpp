// The agent desk, the candidate picker, the self-check and the expert pass.
//   BM_SetAdjustments: one set_adjustments call (1024-px picture + 480-px
//     measure) on a 24-MP photo opened at 2400 px (target ≤ 150 ms on 8 cores);
//   BM_PreviewRender: the editor's preview render of the same recipe, for the
//     ratio (target: set_adjustments ≤ 2 × this);
//   BM_PickerPass: six 512-px candidate renders, the sheet and its JPEG (≤ 500 ms);
//   BM_SelfCheck: the measure-and-fix loop at 480 px (≤ 300 ms);
//   BM_ExpertBatch: the library's expert pass without AI over 50 generated
//     24-MP JPEGs (target ≥ 2 photos/s on 8 cores), with BM_OpenAndAnalyse
//     (the same photos only opened and analysed) for the ratio (≤ 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include "BenchSupport.h"
#include "core/DispatchQueue.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/CandidatePicker.h"
#include "engine/analysis/QualityGate.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/metadata/ImageProperties.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// A 6000 × 4000 JPEG with gradients and shapes, written once.
fs::path bigJpeg() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / ("qf-bench-agent-" + std::to_string(::getpid()) + ".jpg");
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(250, 240, 220));
        g.setColorAt(0.5, QColor(90, 110, 140));
        g.setColorAt(1, QColor(20, 20, 30));
        painter.fillRect(image.rect(), g);
        painter.setBrush(QColor(200, 150, 120));
        painter.drawEllipse(QRect(2500, 1200, 900, 1200));
        painter.end();
        // One capture date, so the expert pass sees moments of several photos
        // (dateless shots would each be a moment of their own).
        imaging::EncodeOptions options;
        options.quality = 0.9;
        QVariantMap exif;
        exif[imaging::props::exif::dateTimeOriginal] = QStringLiteral("2026:05:01 10:00:00");
        options.properties[imaging::props::exifDictionary] = exif;
        imaging::writeImageFile(p, imaging::bitmapFromQImage(image), options);
        return p;
    }();
    return path;
}

struct Desk {
    imaging::Context context;
    std::shared_ptr<Pipeline> pipeline = std::make_shared<Pipeline>();
    std::shared_ptr<ImageSource> src;
    std::unique_ptr<AgentDesk> desk;
    Desk() {
        src = std::make_shared<ImageSource>(bigJpeg(), context, 2400);
        PhotoAnalyzer analyzer(context, pipeline);
        desk = std::make_unique<AgentDesk>(src, analyzer.analysis(*src, false).value(), qfbench::typicalRecipe(),
                                           pipeline, context);
    }
};

Desk& desk() {
    static Desk d;
    return d;
}

// Reports the process's CPU time per iteration beside the wall time (the
// work runs on many threads, which the CPU column does not count).
struct CpuCounter {
    benchmark::State& state;
    double start = qfbench::cpuSeconds();
    ~CpuCounter() {
        state.counters["cpu_ms"] =
            benchmark::Counter(1000 * (qfbench::cpuSeconds() - start), benchmark::Counter::kAvgIterations);
    }
};

void BM_SetAdjustments(benchmark::State& state) {
    Desk& d = desk();
    double ev = 0;
    CpuCounter cpu{state};
    for (auto _ : state) {
        ev += 0.001;  // a new recipe every call: nothing comes from the desk's render cache
        benchmark::DoNotOptimize(d.desk->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", ev}}));
    }
}
BENCHMARK(BM_SetAdjustments)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewRender(benchmark::State& state) {
    Desk& d = desk();
    Adjustments recipe = qfbench::typicalRecipe();
    double ev = 0;
    CpuCounter cpu{state};
    for (auto _ : state) {
        ev += 0.001;
        recipe.exposure = ev;
        const imaging::Image base = d.src->previewBase(recipe);
        const imaging::Image image = d.pipeline->apply(recipe, base, false, d.src->cameraLUT(), true);
        const imaging::Rect e = image.extent();
        benchmark::DoNotOptimize(d.context.render(image, e, imaging::PixelFormat::RGBA8));
    }
}
BENCHMARK(BM_PreviewRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickerPass(benchmark::State& state) {
    Desk& d = desk();
    const auto candidates = CandidatePicker::firstRound({}, qfbench::typicalRecipe(), *d.src);
    CpuCounter cpu{state};
    for (auto _ : state) {
        std::vector<imaging::Bitmap> pictures;
        for (const EditCandidate& c : candidates)
            if (auto p = d.desk->render(c.adj, 512)) pictures.push_back(std::move(*p));
        benchmark::DoNotOptimize(CandidatePicker::sheet(pictures, 512));
    }
}
BENCHMARK(BM_PickerPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelfCheck(benchmark::State& state) {
    Desk& d = desk();
    Adjustments edit = qfbench::typicalRecipe();
    edit.exposure = 1.5;
    CpuCounter cpu{state};
    for (auto _ : state)
        benchmark::DoNotOptimize(QualityGate::check(edit, {}, *d.src, {}, *d.pipeline, d.context));
}
BENCHMARK(BM_SelfCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder of fiftyPhotos, removed when the program ends.
fs::path expertFolder() { return fs::temp_directory_path() / ("qf-bench-expert-" + std::to_string(::getpid())); }

// Fifty names for the one big JPEG (hard links: no extra disk).
QStringList fiftyPhotos() {
    static const QStringList paths = [] {
        const fs::path folder = expertFolder();
        fs::create_directories(folder);
        QStringList out;
        for (int i = 0; i < 50; ++i) {
            const fs::path p = folder / ("photo" + std::to_string(i) + ".jpg");
            std::error_code ec;
            fs::create_hard_link(bigJpeg(), p, ec);
            if (ec) fs::copy_file(bigJpeg(), p, fs::copy_options::overwrite_existing);
            out << QString::fromStdString(p.string());
        }
        return out;
    }();
    return paths;
}

// The process's one-time costs (the face detector's model, the first use of
// every table), paid before either side of the ratio is timed: run alone, each
// benchmark would otherwise pay them, run together only the first.
void warmUp() {
    static const bool done = [] {
        imaging::Context context;
        ImageSource src(fs::path(fiftyPhotos().front().toStdString()), context, 1200);
        PhotoAnalyzer analyzer(context, std::make_shared<Pipeline>());
        benchmark::DoNotOptimize(analyzer.analysis(src, false));
        return true;
    }();
    benchmark::DoNotOptimize(done);
}

void BM_ExpertBatch(benchmark::State& state) {
    const QStringList photos = fiftyPhotos();
    warmUp();
    CpuCounter cpu{state};
    for (auto _ : state) {
        EditBook book;
        EditorModel editor(book);
        LibraryModel library(editor);
        library.batchExpert(photos, ExpertOptions{});
        const BatchJobPtr job = library.job();
        while (!job->finished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["photosPerSecond"] = benchmark::Counter(50.0 * state.iterations(), benchmark::Counter::kIsRate);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_ExpertBatch)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_OpenAndAnalyse(benchmark::State& state) {
    const QStringList photos = fiftyPhotos();
    imaging::Context context;
    auto pipeline = std::make_shared<Pipeline>();
    warmUp();
    CpuCounter cpu{state};
    for (auto _ : state) {
        DispatchQueue queue("quillframe.benchopen", 3);
        for (const QString& p : photos)
            queue.async([&, p] {
                ImageSource src(fs::path(p.toStdString()), context, 1200);
                PhotoAnalyzer analyzer(context, pipeline);
                benchmark::DoNotOptimize(analyzer.analysis(src, false));
            });
        queue.waitIdle();
    }
    state.counters["photosPerSecond"] = benchmark::Counter(50.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenAndAnalyse)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove(bigJpeg(), ec);
    fs::remove_all(expertFolder(), ec);
    return 0;
}

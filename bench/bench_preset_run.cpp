// The batch preset run's measuring: 100 generated 24 MP JPEGs opened at
// 1200 px, measured (statistics and faces) and fingerprinted three at a time
// as the run does (target ≤ 1.5× the baseline), against opening the same
// photos at 1200 px three at a time.
// The photos are links to one generated JPEG, so both sides read the same
// bytes from the page cache and decode them in full each time. For one photo,
// where the measuring time goes: opening, the whole analysis, the statistics
// and faces the measuring takes from it, and the face detection alone (CPU of
// every thread beside the wall time; labelled with the detector that answered).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "core/DispatchQueue.h"
#include "engine/analysis/AnalysisFaceDetector.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/presets/PresetReference.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "platform/vision/VisionModels.h"

namespace {

namespace fs = std::filesystem;

constexpr int photos = 100;

const std::vector<fs::path>& batch() {
    static const std::vector<fs::path> paths = [] {
        const fs::path dir = fs::temp_directory_path() / ("qf-bench-preset-run-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path big = dir / "big.jpg";
        const qf::imaging::Bitmap src =
            qf::imaging::decodeImageFile(qfbench::sharedData() / "jpeg" / "DSCN0010.jpg").bitmap;
        qf::imaging::Bitmap out(6000, 4000, qf::imaging::PixelFormat::RGBA8);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                std::memcpy(out.bytes.data() + (std::size_t(y) * out.width + x) * 4,
                            src.bytes.data() + (std::size_t(y % src.height) * src.width + x % src.width) * 4, 4);
        qf::imaging::writeImageFile(big, out, qf::imaging::EncodeOptions{});
        std::vector<fs::path> list;
        for (int i = 0; i < photos; ++i) {
            const fs::path link = dir / ("p" + std::to_string(i) + ".jpg");
            fs::create_symlink(big, link);
            list.push_back(link);
        }
        return list;
    }();
    return paths;
}

template <typename Work>
void threeAtATime(Work work, std::size_t count = photos) {
    qf::DispatchQueue gate("quillframe.presetrun", 3);
    for (std::size_t i = 0; i < count && i < batch().size(); ++i)
        gate.async([&work, p = batch()[i]] { work(p); });
    gate.waitIdle();
}

// CPU seconds of the whole process (every thread), user plus system.
double processCPU() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The batch is made before the clock starts, and each side first works through
// three photos untimed, so that neither pays the process's one-time costs (the
// face networks' loading and first planning, the decoders' tables) inside its
// timing. The counter "cpu" is the CPU seconds all threads spent in the timed
// part, beside its wall time.
template <typename Work>
void timedHundred(benchmark::State& state, Work work) {
    threeAtATime(work, 3);
    const double before = processCPU();
    for (auto _ : state) threeAtATime(work);
    state.counters["cpu"] = benchmark::Counter(processCPU() - before, benchmark::Counter::kAvgIterations);
}

void BM_MeasureHundred(benchmark::State& state) {
    const qf::imaging::Context context;
    auto pipeline = std::make_shared<qf::Pipeline>();
    timedHundred(state, [&](const fs::path& p) {
        qf::ImageSource src(p, context, 1200);
        const auto stats = qf::PhotoAnalyzer(context, pipeline).statistics(src);
        if (stats) benchmark::DoNotOptimize(qf::PresetReference(*stats, src.info(), std::nullopt));
    });
}
BENCHMARK(BM_MeasureHundred)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenHundredBaseline(benchmark::State& state) {
    const qf::imaging::Context context;
    timedHundred(state, [&](const fs::path& p) {
        qf::ImageSource src(p, context, 1200);
        benchmark::DoNotOptimize(src.previewBase(qf::Adjustments()));
    });
}
BENCHMARK(BM_OpenHundredBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OnePhotoOpen(benchmark::State& state) {
    const qf::imaging::Context context;
    for (auto _ : state) {
        qf::ImageSource src(batch().front(), context, 1200);
        benchmark::DoNotOptimize(src.previewBase(qf::Adjustments()));
    }
}
BENCHMARK(BM_OnePhotoOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnePhotoAnalysis(benchmark::State& state) {
    const qf::imaging::Context context;
    auto pipeline = std::make_shared<qf::Pipeline>();
    qf::ImageSource src(batch().front(), context, 1200);
    for (auto _ : state) benchmark::DoNotOptimize(qf::PhotoAnalyzer(context, pipeline).analysis(src, false));
}
BENCHMARK(BM_OnePhotoAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void BM_OnePhotoStatistics(benchmark::State& state) {
    const qf::imaging::Context context;
    auto pipeline = std::make_shared<qf::Pipeline>();
    qf::ImageSource src(batch().front(), context, 1200);
    for (auto _ : state) benchmark::DoNotOptimize(qf::PhotoAnalyzer(context, pipeline).statistics(src));
}
BENCHMARK(BM_OnePhotoStatistics)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

void BM_OnePhotoFaceDetection(benchmark::State& state) {
    const qf::imaging::Context context;
    qf::Pipeline pipeline;
    qf::ImageSource src(batch().front(), context, 1200);
    const qf::imaging::Image rendered =
        pipeline.apply(qf::Adjustments(), src.previewBase(qf::Adjustments()), false, src.cameraLUT(), true);
    qf::FaceDetector::detect(rendered, context);  // loads the detector once, outside the timing
    state.SetLabel(qf::vision::visionModelFile("face-detect.onnx").empty() ? "HOG" : "learned");
    for (auto _ : state) benchmark::DoNotOptimize(qf::FaceDetector::detect(rendered, context));
}
BENCHMARK(BM_OnePhotoFaceDetection)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

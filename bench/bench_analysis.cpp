// Photo analysis and culling: measuring a 24 MP JPEG against a plain upright
// 1600-px decode, judging 2000 measures, ranking 2000 photos by face prints,
// the analysis service and one self-check.
#include <benchmark/benchmark.h>

#include <QImage>

#include <random>

#include "BenchSupport.h"
#include "engine/analysis/Culling.h"
#include "engine/analysis/FaceSearch.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/QualityGate.h"
#include "engine/analysis/UprightPreview.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "platform/vision/FacePrint.h"

namespace {

// A 6000 × 4000 JPEG scaled up from the shared landscape, written once.
const std::filesystem::path& bigJpeg() {
    // The lambda runs once per process, on the first call; later calls from any benchmark return
    // the same stored path.
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "qf-bench-24mp.jpg";
        // A file left by an earlier run is used as it stands, and nothing here deletes it, so a
        // change to the generation below shows only once the old file is gone.
        if (!std::filesystem::exists(p)) {
            // The landscape tiled over 6000 × 4000, through the project's own codecs.
            const qf::imaging::Bitmap src =
                qf::imaging::decodeImageFile(qfbench::sharedData() / "jpeg" / "DSCN0010.jpg").bitmap;
            qf::imaging::Bitmap big(6000, 4000, qf::imaging::PixelFormat::RGBA8);
            // The modulo wraps the source in both directions: with a source 640 pixels wide, x =
            // 700 copies column 60. Offsets count pixels and are then multiplied by 4, so both
            // bitmaps must hold 4 bytes per pixel with no padding between rows.
            for (int y = 0; y < big.height; ++y)
                for (int x = 0; x < big.width; ++x)
                    std::memcpy(big.bytes.data() + (std::size_t(y) * big.width + x) * 4,
                                src.bytes.data() + (std::size_t(y % src.height) * src.width + x % src.width) * 4, 4);
            qf::imaging::writeImageFile(p, big, qf::imaging::EncodeOptions{});
        }
        return p;
    }();
    return path;
}

void BM_UprightDecode1600(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qf::uprightPreview(bigJpeg(), 1600));
}
BENCHMARK(BM_UprightDecode1600)->Unit(benchmark::kMillisecond);

// Works on the same file as BM_UprightDecode1600, so the two times can be read side by side.
void BM_CullingMeasure(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qf::Culling::measure(bigJpeg()));
}
BENCHMARK(BM_CullingMeasure)->Unit(benchmark::kMillisecond);

void BM_Judge2000(benchmark::State& state) {
    std::vector<qf::CullMeasure> measures(2000);
    // The fixed seed gives the same sharpness values in every run, which keeps timings comparable.
    std::mt19937 rng(1);
    for (std::size_t i = 0; i < measures.size(); ++i) {
        measures[i].url = "/p/" + std::to_string(i) + ".jpg";
        // Photos lie 1.5 s apart: number 2 at 3 s, number 1999 at 2998.5 s, just under 50 minutes
        // after the first.
        measures[i].date = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addMSecs(qint64(i) * 1500);
        measures[i].sharpness = double(rng() % 300);
        // Only seven different prints exist: photos 0 and 7 get equal vectors, while direct
        // neighbours always differ.
        measures[i].print = qf::vision::ScenePrint{std::vector<float>(1024, float(i % 7))};
    }
    for (auto _ : state) benchmark::DoNotOptimize(qf::Culling::judge(measures));
}
BENCHMARK(BM_Judge2000)->Unit(benchmark::kMillisecond);

void BM_Rank2000x3(benchmark::State& state) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(0, 1);
    auto print = [&] {
        std::vector<float> p(std::size_t(qf::vision::faceprint::length()));
        for (float& v : p) v = u(rng);
        return p;
    };
    qf::FacePrints prints;
    // Three faces per photo make 6000 prints under the keys "0" to "1999". The query is drawn
    // afterwards from the same generator, so it is a fresh vector and not a copy of a stored one.
    for (int i = 0; i < 2000; ++i) prints.insert(QString::number(i), {{{}, print()}, {{}, print()}, {{}, print()}});
    const std::vector<float> query = print();
    for (auto _ : state) benchmark::DoNotOptimize(qf::FaceSearch::rank(query, prints));
}
BENCHMARK(BM_Rank2000x3)->Unit(benchmark::kMillisecond);

void BM_FacePrintIndexing(benchmark::State& state) {
    for (auto _ : state) {
        // Without a preview there is nothing to dereference, so the pass then times the attempt
        // alone.
        if (auto preview = qf::FaceSearch::preview(bigJpeg())) benchmark::DoNotOptimize(qf::FaceSearch::faces(*preview));
    }
}
BENCHMARK(BM_FacePrintIndexing)->Unit(benchmark::kMillisecond);

void BM_AnalysisAndSelfCheck(benchmark::State& state) {
    const qf::imaging::Context context;
    auto pipeline = std::make_shared<qf::Pipeline>();
    qf::ImageSource src(bigJpeg(), context, 2400);
    for (auto _ : state) {
        // A new analyzer in each pass keeps results held by the previous one from answering; the
        // source and the pipeline are shared by all passes.
        qf::PhotoAnalyzer analyzer(context, pipeline);
        benchmark::DoNotOptimize(analyzer.analysis(src, false));
        qf::Adjustments edit;
        edit.exposure = 0.5;
        // The reported time is the sum of the analysis and this check.
        benchmark::DoNotOptimize(qf::QualityGate::check(edit, {}, src, {}, *pipeline, context));
    }
}
BENCHMARK(BM_AnalysisAndSelfCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

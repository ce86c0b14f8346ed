// Preset import and shot grouping, each beside its baseline:
// - importing 500 preset files on the main thread (target ≤ 0.5 s) against
//   reading the same bytes;
// - a 4 MiB hostile .xmp of elements that never close (target ≤ 50 ms)
//   against reading the same bytes;
// - 4,000 preset files that all carry the same name (target ≤ 1 s; the free
//   name is found without rescanning the list for every number) against
//   reading the same bytes;
// - mainGroup + groups over 1,000 fingerprints of 10 shot kinds (target
//   ≤ 100 ms) against one all-pairs `alike` pass.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/presets/PresetBatch.h"
#include "engine/presets/PresetImport.h"
#include "engine/presets/PresetListImport.h"

namespace {

namespace fs = std::filesystem;

// The folder is built once, on the first call, because the path is a function-local static; later
// calls only return it. The process id in the name keeps two runs at the same time from writing
// into each other's files.
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qf-bench-presets-" + std::to_string(::getpid()));
        fs::create_directories(d / "many");
        const fs::path sample = fs::path(QF_SHARED_DATA_DIR) /
                                "presets" / "9bichrome.xmp";
        std::ifstream in(sample, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each ofstream is a temporary, so its file is flushed and closed at the end of the
        // statement, before the next one opens.
        for (int i = 0; i < 500; ++i) std::ofstream(d / "many" / ("p" + std::to_string(i) + ".xmp")) << text;
        std::string hostile = "<x:xmpmeta crs:Contrast2012=\"5\">";
        // The shift binds tighter than the comparison, so the bound is 4 × 1,048,576 = 4,194,304
        // bytes. Whole chunks are appended, so the text ends past the bound by less than one
        // chunk.
        while (hostile.size() < 4u << 20)
            hostile += "<crs:Name><rdf:li>x<crs:ToneCurvePV2012><rdf:li>1, 2<crs:Exposure2012>+1<crs:Group>";
        std::ofstream(d / "hostile.xmp") << hostile;
        fs::create_directories(d / "same");
        const std::string same =
            "<x:xmpmeta crs:Contrast2012=\"5\"><crs:Name><rdf:Alt><rdf:li>Film</rdf:li></rdf:Alt></crs:Name>";
        // The file names differ (s0.xmp to s3999.xmp) while the text is identical, so the clash
        // comes from the name inside the files.
        for (int i = 0; i < 4000; ++i) std::ofstream(d / "same" / ("s" + std::to_string(i) + ".xmp")) << same;
        return d;
    }();
    return dir;
}

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

void BM_ImportFiveHundred(benchmark::State& state) {
    // Taking the path before the loop keeps the building of the files outside the timed part.
    const QString many = qpath(folder() / "many");
    // Every pass starts from an empty list, so no pass meets presets that an earlier one imported.
    for (auto _ : state) benchmark::DoNotOptimize(qf::PresetImport::intoList({}, {many}));
}
BENCHMARK(BM_ImportFiveHundred)->Unit(benchmark::kMillisecond);

// Reading every file of the folder: what an import cannot go below.
void readEvery(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        QFile f(qpath(entry.path()));
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

void BM_ReadFiveHundredBaseline(benchmark::State& state) {
    for (auto _ : state) readEvery(folder() / "many");
}
BENCHMARK(BM_ReadFiveHundredBaseline)->Unit(benchmark::kMillisecond);

void BM_ImportFourThousandSameName(benchmark::State& state) {
    const QString same = qpath(folder() / "same");
    for (auto _ : state) benchmark::DoNotOptimize(qf::PresetImport::intoList({}, {same}));
}
BENCHMARK(BM_ImportFourThousandSameName)->Unit(benchmark::kMillisecond);

void BM_ReadFourThousandBaseline(benchmark::State& state) {
    for (auto _ : state) readEvery(folder() / "same");
}
BENCHMARK(BM_ReadFourThousandBaseline)->Unit(benchmark::kMillisecond);

void BM_HostileXmp(benchmark::State& state) {
    const QString path = qpath(folder() / "hostile.xmp");
    for (auto _ : state) benchmark::DoNotOptimize(qf::PresetImport::read(path));
}
BENCHMARK(BM_HostileXmp)->Unit(benchmark::kMillisecond);

void BM_HostileXmpReadBaseline(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(qpath(folder() / "hostile.xmp"));
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_HostileXmpReadBaseline)->Unit(benchmark::kMillisecond);

// The values depend only on the index, so both grouping benchmarks work on equal data. The kinds
// are interleaved, 100 shots each. Shot 13 is kind 3: p50 = 0.2 + 0.21 + 0.006 = 0.416, p95 =
// 0.69, sky 0.2, iso 800, shutter 1/60.
qf::PresetBatch::Fingerprints thousandShots() {
    qf::PresetBatch::Fingerprints shots;
    for (int i = 0; i < 1000; ++i) {
        const int kind = i % 10;
        qf::PresetReference r;
        r.p5 = 0.05;
        // Kinds lie 0.07 apart and the jitter is at most 0.006, so the ranges of two kinds never
        // overlap.
        r.p50 = 0.2 + 0.07 * kind + 0.001 * (i % 7);
        r.p95 = 0.6 + 0.03 * kind;
        r.castR = 1 + 0.1 * (kind % 3);
        r.sky = kind % 2 ? 0.2 : 0;
        r.saturation = 0.3;
        r.iso = 100 << (kind % 4);
        r.shutter = 1.0 / (60 << (kind % 3));
        r.aperture = 2.8;
        // The number is padded to four digits, so shot 7 becomes IMG_0007.jpg and each path is
        // unique.
        shots.push_back({QStringLiteral("/shots/IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')), r});
    }
    return shots;
}

void BM_GroupThousand(benchmark::State& state) {
    const auto shots = thousandShots();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qf::PresetBatch::mainGroup(shots));
        benchmark::DoNotOptimize(qf::PresetBatch::groups(shots));
    }
}
BENCHMARK(BM_GroupThousand)->Unit(benchmark::kMillisecond);

void BM_AlikePassBaseline(benchmark::State& state) {
    const auto shots = thousandShots();
    for (auto _ : state) {
        int n = 0;
        // Both orders and each shot against itself are counted, which makes 1,000,000 calls a
        // pass.
        for (const auto& a : shots)
            for (const auto& b : shots) n += qf::PresetBatch::alike(a.second, b.second);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_AlikePassBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    // With the error code overload a failed removal does not throw, and the exit status stays 0.
    fs::remove_all(folder(), ec);
    return 0;
}

// Batch export by recipe: 50 generated 24-megapixel JPEGs written through one
// recipe (JPEG quality 85, long edge 2048) by the library's export worker.
// Reports photos per second (items_per_second), the average number of busy
// cores and the peak memory of the run.
//
// PNG against JPEG: one of those photos exported at full size (24 MP out),
// once by a JPEG recipe (quality 85) and once by a PNG recipe, through the
// same worker in the same run, both with a copyright line so the metadata is
// written. Counter `png_over_jpeg`: PNG time ÷ JPEG time, goal ≤ 1.6; the
// file sizes beside it.
//
// TIFF against JPEG: the same, with the 16-bit TIFF recipe (the only TIFF the
// exporter writes). Counter `tiff16_over_jpeg`, goal ≤ 1.3: the metadata
// must not cost a rewrite of the strips.
//
// Both pairs start after one unmeasured pair, and the two formats take turns
// going first: the ratio is that of exports in a warm process.
//
// With QF_BENCH_DARKTABLE=1 and darktable-cli on the PATH, darktable-cli
// exports the same files at the same size and quality in the same run and its
// photos per second are reported beside ours (never in CI: it needs the
// variable and a program we do not install). QF_BENCH_EXPORT_COUNT changes the
// number of photos.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "engine/export/BatchExport.h"
#include "engine/gallery/GalleryStaging.h"
#include "engine/render/DecodedPhoto.h"

namespace fs = std::filesystem;

namespace {

int photoCount() {
    const char* v = std::getenv("QF_BENCH_EXPORT_COUNT");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 50;
}

// A 6000 × 4000 frame with smooth gradients and fine texture, so that its
// JPEG decodes like a photo rather than a flat fill.
void writeLargeJpeg(const fs::path& path) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28) - 8;
            row[x] = qRgb(std::clamp(x * 255 / 6000 + n, 0, 255), std::clamp(y * 255 / 4000 + n, 0, 255),
                          std::clamp(((x / 40) ^ (y / 40)) % 2 ? 180 + n : 60 + n, 0, 255));
        }
    }
    image.save(QString::fromStdString(path.string()), "JPEG", 92);
}

struct PhotoSet {
    explicit PhotoSet(int count) {
        folder = qf::gallery::makePrivateFolder(fs::temp_directory_path(), "qfbench-export-");
        fs::create_directory(folder / "in");
        const fs::path first = folder / "in" / "IMG_0001.jpg";
        writeLargeJpeg(first);
        photos.push_back(first);
        for (int i = 2; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            fs::copy_file(first, folder / "in" / name);
            photos.push_back(folder / "in" / name);
        }
    }
    ~PhotoSet() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::vector<fs::path> photos;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Peak resident memory since the last reset, in MB (Linux).
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// darktable-cli over the same files; photos per second, or 0 when not asked for.
double darktablePhotosPerSecond(const PhotoSet& set) {
    const char* wanted = std::getenv("QF_BENCH_DARKTABLE");
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("darktable-cli"));
    if (!wanted || std::string(wanted) != "1" || exe.isEmpty()) return 0;
    const fs::path out = set.folder / "darktable";
    fs::create_directory(out);
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.start(exe, {QString::fromStdString((set.folder / "in").string()),
                  QString::fromStdString((out / "$(FILE_NAME)").string()), "--width", "2048", "--height", "2048",
                  "--hq", "true", "--core", "--conf", "plugins/imageio/format/jpeg/quality=85"});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(set.photos.size()) / seconds;
}

}  // namespace

static void BM_ExportByRecipe24MP(benchmark::State& state) {
    static PhotoSet set(photoCount());
    qf::Pipeline pipeline;
    qf::imaging::Context context;
    qf::ExportRecipe recipe = qf::ExportRecipe::fresh();
    recipe.options = qf::ExportOptions{qf::ExportFormat::jpeg, 85, true, 2048};
    recipe.subfolder = QStringLiteral("web");

    double busyCores = 0, peak = 0;
    qsizetype failed = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path out = set.folder / ("out-" + std::to_string(round++));
        resetPeakMemory();
        state.ResumeTiming();

        qf::ExportJob job;
        job.photos = set.photos;
        job.outputs = qf::recipeOutputs({recipe}, out, QStringLiteral("bench"));
        job.open = [](const fs::path& p) {
            return qf::ExportSource{std::make_shared<qf::DecodedPhoto>(p), std::nullopt};
        };
        job.pipeline = &pipeline;
        job.context = &context;
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        failed += qf::runExport(job).failed;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        busyCores = (cpuSeconds() - cpu0) / wall;

        state.PauseTiming();
        peak = std::max(peak, peakMegabytes());
        std::error_code ec;
        fs::remove_all(out, ec);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(set.photos.size()));
    state.counters["busy_cores"] = busyCores;
    state.counters["peak_MB"] = peak;
    if (const double dt = darktablePhotosPerSecond(set); dt > 0) state.counters["darktable_photos_per_s"] = dt;
    if (failed > 0) state.SkipWithError("some photos failed to export");
}
BENCHMARK(BM_ExportByRecipe24MP)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

// One photo through one full-size recipe of the given format into `out`;
// returns the seconds taken and sets `bytes` to the file's size.
static double exportOnce(const fs::path& photo, qf::ExportFormat format, const fs::path& out, qf::Pipeline& pipeline,
                         const qf::imaging::Context& context, std::uintmax_t& bytes) {
    qf::ExportRecipe recipe = qf::ExportRecipe::fresh();
    recipe.options = qf::ExportOptions{format, 85, false, 2048};
    recipe.copyright = QStringLiteral("© Nguyễn Văn A");
    qf::ExportJob job;
    job.photos = {photo};
    job.outputs = qf::recipeOutputs({recipe}, out, QStringLiteral("bench"));
    job.open = [](const fs::path& p) { return qf::ExportSource{std::make_shared<qf::DecodedPhoto>(p), std::nullopt}; };
    job.pipeline = &pipeline;
    job.context = &context;
    const auto t0 = std::chrono::steady_clock::now();
    const qf::ExportRun run = qf::runExport(job);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    bytes = run.failed == 0 && run.written.size() == 1 ? fs::file_size(run.written.front()) : 0;
    return seconds;
}

// JPEG against another format, photo after photo in the same run: counters
// jpeg_ms, <name>_ms, <name>_over_jpeg and both files' sizes.
static void againstJpeg(benchmark::State& state, qf::ExportFormat format, const std::string& name) {
    static PhotoSet set(1);
    qf::Pipeline pipeline;
    qf::imaging::Context context;
    double jpegSeconds = 0, otherSeconds = 0;
    std::uintmax_t jpegBytes = 0, otherBytes = 0;
    int round = 0;
    const fs::path& photo = set.photos.front();
    // One pair first, unmeasured: the first export of a process pays once for
    // what every later one shares (thread pool, tables, the source in the
    // page cache), and whichever format came first would carry it.
    {
        const fs::path warm = set.folder / "warm-up";
        exportOnce(photo, qf::ExportFormat::jpeg, warm / "jpeg", pipeline, context, jpegBytes);
        exportOnce(photo, format, warm / name, pipeline, context, otherBytes);
        std::error_code ec;
        fs::remove_all(warm, ec);
    }
    for (auto _ : state) {
        const fs::path out = set.folder / ("pair-" + std::to_string(round));
        // Each format goes first in every other pair, so neither always runs
        // in the other's wake (its file still being cleaned up, its memory freed).
        if (round++ % 2 == 0) {
            jpegSeconds += exportOnce(photo, qf::ExportFormat::jpeg, out / "jpeg", pipeline, context, jpegBytes);
            otherSeconds += exportOnce(photo, format, out / name, pipeline, context, otherBytes);
        } else {
            otherSeconds += exportOnce(photo, format, out / name, pipeline, context, otherBytes);
            jpegSeconds += exportOnce(photo, qf::ExportFormat::jpeg, out / "jpeg", pipeline, context, jpegBytes);
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(out, ec);
        state.ResumeTiming();
        if (jpegBytes == 0 || otherBytes == 0) {
            state.SkipWithError("the photo failed to export");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["jpeg_ms"] = 1000 * jpegSeconds / n;
    state.counters[name + "_ms"] = 1000 * otherSeconds / n;
    state.counters[name + "_over_jpeg"] = otherSeconds / jpegSeconds;
    state.counters["jpeg_MB"] = double(jpegBytes) / 1e6;
    state.counters[name + "_MB"] = double(otherBytes) / 1e6;
}

static void BM_ExportPngVsJpeg24MP(benchmark::State& state) { againstJpeg(state, qf::ExportFormat::png, "png"); }
BENCHMARK(BM_ExportPngVsJpeg24MP)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(6);

static void BM_ExportTiff16VsJpeg24MP(benchmark::State& state) {
    againstJpeg(state, qf::ExportFormat::tiff16, "tiff16");
}
BENCHMARK(BM_ExportTiff16VsJpeg24MP)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

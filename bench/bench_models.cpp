// Model files and on-device networks: the streamed SHA-256 of a 2 GiB file
// against sha256sum, a 1 GiB model download from a server on 127.0.0.1 with
// verification and rename against curl -o + sha256sum, and the work around
// one segmenter encode and one 800 × 800 inpainter fill on stand-in graphs
// whose own forward pass is next to nothing (so the time is the pre- and
// post-processing). Run: build/bench/bench_models (needs ~3 GiB in /tmp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "engine/ai/ModelDownloader.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/ondevice/Segmenter.h"
#include "imaging/Context.h"
#include "LoopbackModelHub.h"

namespace fs = std::filesystem;

namespace {

// The static initialiser runs once, so every caller gets the same folder. The process id in its
// name keeps two concurrent runs apart.
fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qf-bench-models-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A file of `bytes` pseudo-random bytes, written once per run.
fs::path bigFile(const char* name, std::uint64_t bytes) {
    const fs::path path = scratch() / name;
    // Both SHA-256 benchmarks ask for two.bin, so the second finds it here. A file of any other
    // size, such as a partly written one, is written again.
    if (fs::exists(path) && fs::file_size(path) == bytes) return path;
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    // The xorshift state must start non-zero, since zero would stay zero for ever. The fixed seed
    // gives the same bytes in every run.
    std::uint64_t x = 88172645463325252ull;
    for (char& c : block) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = char(x);
    }
    // Only whole 1 MiB blocks are written, so `bytes` must be a multiple of that: 2 GiB takes 2048
    // passes. Any other size would overshoot and fail the size check above on the next call.
    for (std::uint64_t done = 0; done < bytes; done += block.size()) out.write(block.data(), std::streamsize(block.size()));
    return path;
}

// The peak resident size so far, in KiB on Linux. It never falls, so a difference of two readings
// shows only growth beyond the earlier peak.
long residentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Sha256File2GiB(benchmark::State& state) {
    const fs::path path = bigFile("two.bin", 2ull << 30);
    for (auto _ : state) benchmark::DoNotOptimize(qf::sha256HexOfFile(path));
}

// The hashing runs in a child process, so compare the Time column: the CPU column leaves the
// child's work out.
void BM_Sha256sum2GiB(benchmark::State& state) {
    const fs::path path = bigFile("two.bin", 2ull << 30);
    const std::string command = "sha256sum '" + path.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sha256sum failed");
}

void BM_ModelDownload1GiB(benchmark::State& state) {
    qfbench::LoopbackModelHub& h = qfbench::LoopbackModelHub::shared();
    const qf::ModelFile file{"bench/one.bin", QString::fromStdString(h.server.url("/one.bin")), std::int64_t(h.body.size()),
                             QString::fromStdString(h.digest)};
    // Read after the hub is fetched, so any peak reached by then is not charged to the download.
    const long before = residentKiB();
    for (auto _ : state) {
        std::error_code ec;
        // Clears what the previous pass left, so each iteration starts without an installed file.
        // The removal is inside the timed loop.
        fs::remove_all(qf::ModelStore::folder() / "bench", ec);
        fs::remove_all(qf::ModelStore::folder() / ".state", ec);
        qf::ModelDownloader downloader({});
        downloader.install({file});
    }
    state.counters["rss_growth_MiB"] = double(residentKiB() - before) / 1024.0;
}

void BM_CurlAndSha256sum1GiB(benchmark::State& state) {
    qfbench::LoopbackModelHub& h = qfbench::LoopbackModelHub::shared();
    const fs::path out = scratch() / "curl.bin";
    // The && starts the hash only after curl has finished, so the two times add up, and a failure
    // of either command gives a non-zero status.
    const std::string command =
        "curl -s -o '" + out.string() + "' " + h.server.url("/one.bin") + " && sha256sum '" + out.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
}

// The stand-in graphs of tests/data/onnx as the installed models.
void installStandIns() {
    // Two benchmarks call this, and the library may call each of them several times while it
    // settles the iteration count. The flag limits the work to the first call.
    static bool done = false;
    if (done) return;
    done = true;
    // Two steps up from bench/bench_models.cpp is the source root, so the source tree must still
    // be there at run time.
    const fs::path data = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "onnx";
    qf::json::Json table{{"files", qf::json::Json::array()}};
    auto add = [&](const char* group, std::vector<std::pair<std::string, std::string>> files) {
        qf::json::Json names = qf::json::Json::array();
        for (const auto& [name, standIn] : files) {
            const std::string bytes = qf::readFile(data / standIn);
            fs::create_directories((qf::ModelStore::folder() / name).parent_path());
            qf::writeFileAtomically(qf::ModelStore::folder() / name, bytes);
            table["files"].push_back({{"name", name}, {"path", name}, {"size", bytes.size()}, {"sha256", qf::sha256Hex(bytes)}});
            names.push_back(name);
        }
        table[group] = names;
    };
    add("segmenter", {{"SAM/e.onnx", "seg_encoder.onnx"}, {"SAM/p.onnx", "seg_prompt.onnx"}, {"SAM/d.onnx", "seg_decoder.onnx"}});
    add("inpainter", {{"LaMa/i.onnx", "inpaint.onnx"}});
    qf::writeFileAtomically(scratch() / "catalogue.json", table.dump());
    qf::Settings::shared().setString("models.catalog", QString::fromStdString((scratch() / "catalogue.json").string()));
}

void BM_SegmenterEncodeAndOutline(benchmark::State& state) {
    installStandIns();
    qf::imaging::Bitmap picture(2400, 1600, qf::imaging::PixelFormat::RGBA8);
    std::fill(picture.bytes.begin(), picture.bytes.end(), std::uint8_t(128));
    for (auto _ : state) {
        auto session = qf::Segmenter::shared().session(picture);
        // SkipWithError does not leave a range-based loop, so the else is what keeps a null
        // session from being dereferenced.
        if (!session) state.SkipWithError("no session");
        else benchmark::DoNotOptimize(session->outline(qf::vision::NormRect{0.2, 0.2, 0.5, 0.5}));
    }
}

void BM_InpainterFill800(benchmark::State& state) {
    installStandIns();
    using namespace qf::imaging;
    const Image photo = Image::constantColor(Color::fromSRGB(0.6f, 0.4f, 0.3f)).cropped({0, 0, 6000, 4000});
    // The mark spans x 2900 to 3200 and y 1900 to 2100, wholly inside the square rendered below
    // (2300 to 3300, 1500 to 2500).
    const Image mark = Image::constantColor(Color::white()).cropped({2900, 1900, 300, 200});
    const Context context;
    for (auto _ : state) {
        // Photo, mark and key are the same each time, so without this a later pass could reuse the
        // earlier fill.
        qf::Inpainter::shared().clearCache();
        const Image filled = qf::Inpainter::shared().fill(photo, mark, "bench");
        if (!filled) state.SkipWithError("no fill");
        // The filled square, as the render chain would ask for it.
        else benchmark::DoNotOptimize(context.render(filled, {2300, 1500, 1000, 1000}, PixelFormat::RGBA8));
    }
}

}  // namespace

BENCHMARK(BM_Sha256File2GiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Sha256sum2GiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ModelDownload1GiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CurlAndSha256sum1GiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SegmenterEncodeAndOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InpainterFill800)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Private folders, so the run touches no real models or settings.
    const fs::path home = scratch() / "home";
    // Set before the application object exists and any benchmark asks for settings or the model
    // folder. The final 1 replaces values already in the environment.
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The private home lies inside the scratch folder and goes with it. With the error code, a
    // failed removal does not throw.
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}

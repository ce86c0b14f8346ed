// The AI requests' own cost against instant fakes on 127.0.0.1: an advice
// request with a 1024-px JPEG (prompt, body, Base64, reply decoding) next to
// a plain libcurl POST of the same bytes, and the model server's start
// against the stand-in llama-server with a known loading time.
//   bench_ai --benchmark_filter='BM_(Advice|PlainPost)'   median ≤ 15 ms, ratio ≤ 1.3
//   bench_ai --benchmark_filter=BM_ModelServerStart        ≤ delay (500 ms) + 0.6 s
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Json.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelStore.h"
#include "support/LoopbackHttpServer.h"

using namespace qf;

namespace {

// Each channel is arithmetic on x and y, so every call encodes the same picture and both request
// benchmarks start from the same JPEG. Pixel (100, 50), for instance, gets red 750 % 256 = 238,
// green 150 and blue 100 ^ 50 = 86.
std::vector<std::uint8_t> photoJpeg() {
    QImage image(1024, 683, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The advice is JSON held as a string inside the message's content, so the outer reply and the
// inner text are parsed separately. Both request benchmarks use this handler, which keeps the
// server's share alike on the two sides of the ratio.
qftest::HttpReply instantAdvice(const qftest::HttpSeen&) {
    return qftest::HttpReply::text(
        json::Json{{"choices", {{{"message", {{"content", R"({"exposure": 0.3, "contrast": 8, "scene": "lễ"})"}}}}}}}.dump());
}

ImageStats stats() {
    ImageStats s;
    s.p1 = 0.02, s.p10 = 0.1, s.p50 = 0.45, s.p90 = 0.85, s.p99 = 0.97;
    s.faces = {FaceInfo{QRectF(0.4, 0.3, 0.1, 0.12), 0.5, 20, 0.3}};
    return s;
}

void BM_AdviceRequest(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = photoJpeg();
    qftest::LoopbackHttpServer server(instantAdvice);
    const QString base = QString::fromStdString(server.url("/v1"));
    for (auto _ : state) {
        // Built inside the loop so that the prompt's cost counts, while the JPEG and the server
        // are made once, outside the timing.
        const QString prompt = AIAdvisor::prompt(stats(), AutoTone{}, 3, false, std::nullopt, PhotoStyle::natural);
        benchmark::DoNotOptimize(AIAdvisor::advise(jpeg, prompt, base, "m", AIAdvisor::kLocalNetworkTimeout,
                                                   AIAdvisor::schema()));
    }
}
BENCHMARK(BM_AdviceRequest)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// libcurl treats any return value other than size * count as a write error and aborts the
// transfer; with no callback set it would print the reply to stdout.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The same bytes the advice request sends (Base64 in a body of similar size), by libcurl alone.
void BM_PlainPost(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = photoJpeg();
    // fromRawData only borrows the JPEG's bytes, and toBase64 then makes its own array, 4
    // characters for every 3 bytes.
    const QByteArray b64 = QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size())).toBase64();
    const std::string body = "{\"data\":\"" + b64.toStdString() + "\"}";
    qftest::LoopbackHttpServer server(instantAdvice);
    const std::string url = server.url("/v1/chat/completions");
    for (auto _ : state) {
        // A new handle per iteration means a new connection each time, since cleanup closes those
        // the handle kept.
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer without copying, so the body must outlive the transfer.
        // Setting it also makes the request a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        benchmark::DoNotOptimize(curl_easy_perform(curl));
        // The handle refers to this list during the transfer, so it is freed only afterwards.
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
}
BENCHMARK(BM_PlainPost)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ModelServerStart(benchmark::State& state) {
    const LocalModel& model = LocalModel::catalog().at(0);
    for (const ModelFile& f : {model.weights, model.projector}) {
        const std::filesystem::path path = ModelStore::folder() / f.name.toStdString();
        std::filesystem::create_directories(path.parent_path());
        // resize_file needs an existing file, so an empty one is created first and then extended
        // to the catalogue's size without writing any content.
        std::ofstream(path).close();
        std::filesystem::resize_file(path, std::uintmax_t(f.size));
    }
    setenv("QUILLFRAME_LLAMA", QF_FAKE_LLAMA, 1);
    setenv("FAKE_LLAMA_DELAY_MS", "500", 1);
    LocalEngine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.start(model).baseURL());
        // Stopping is left out of the time, yet must happen so that the next iteration measures a
        // full start again.
        state.PauseTiming();
        engine.stop();
        state.ResumeTiming();
    }
}
// The count is fixed because each start includes the 500 ms delay: five take at least 2.5 s.
BENCHMARK(BM_ModelServerStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The models folder of this run only.
    const std::string home = (std::filesystem::temp_directory_path() / ("qf-bench-ai-" + std::to_string(::getpid()))).string();
    // Set before any benchmark runs, so the model files created there land under this folder and
    // go with it at the end.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}

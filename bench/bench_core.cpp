// Core services on the paths that run per photo: hashing and JSON.
#include <benchmark/benchmark.h>

#include <string>

#include "core/Json.h"
#include "core/Sha256.h"

static void BM_Sha256_8MiB(benchmark::State& state) {
    std::string bytes(8 << 20, 'q');
    for (auto _ : state) benchmark::DoNotOptimize(qf::sha256Hex(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Sha256_8MiB);

static void BM_JsonRoundTrip(benchmark::State& state) {
    qf::json::Json j;
    for (int i = 0; i < 200; ++i) j["key" + std::to_string(i)] = i * 0.1;
    for (auto _ : state) {
        auto text = qf::json::dumpCompact(j);
        benchmark::DoNotOptimize(qf::json::parse(text));
    }
}
BENCHMARK(BM_JsonRoundTrip);

BENCHMARK_MAIN();

// Core services on the paths that run per photo: hashing and JSON.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "../tests/support/TestSigningKey.h"
#include "core/AtomicFile.h"
#include "core/Ed25519.h"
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

// An update file is checked whole before it may replace the program. Target:
// a 100 MB file in at most 0.3 s.
static void BM_Ed25519VerifyFile_100MB(benchmark::State& state) {
    const std::string bytes(100'000'000, 'u');
    const auto path = std::filesystem::temp_directory_path() / ("qf-bench-verify-" + std::to_string(::getpid()));
    qf::writeFileAtomically(path, bytes);
    const qftest::TestSigningKey key;
    const std::string signature = key.sign(bytes);
    for (auto _ : state) {
        if (!qf::ed25519::verifyFile(key.publicKey(), signature, path)) state.SkipWithError("signature rejected");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Ed25519VerifyFile_100MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

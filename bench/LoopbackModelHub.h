#pragma once
// A 1 GiB model file served from 127.0.0.1 for the download benchmarks: the
// same pseudo-random 1 MiB block over and over, held in memory with its
// SHA-256, so a download can be verified as the model hub's would be. Made
// once per program (the digest of 1 GiB takes seconds).
#include <cstdint>
#include <string>

#include "core/Sha256.h"
#include "support/LoopbackHttpServer.h"

namespace qfbench {

// `bytes` (a multiple of 1 MiB) of the repeated block.
inline std::string pseudoRandomBytes(std::uint64_t bytes) {
    std::string block(1 << 20, '\0');
    std::uint64_t x = 88172645463325252ull;
    for (char& c : block) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = char(x);
    }
    std::string out;
    out.reserve(bytes);
    while (out.size() < bytes) out += block;
    return out;
}

struct LoopbackModelHub {
    std::string body = pseudoRandomBytes(1ull << 30);
    std::string digest = qf::sha256Hex(body);
    qftest::LoopbackHttpServer server{[this](const qftest::HttpSeen&) { return qftest::HttpReply::text(body); }};

    static LoopbackModelHub& shared() {
        static LoopbackModelHub hub;
        return hub;
    }
};

}  // namespace qfbench

/*
 * Prints timing marks to stderr, each with the seconds since the first traceStart() call, the
 * steady clock's own reading and a short thread tag.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <functional>
namespace qf {
inline std::chrono::steady_clock::time_point traceStart() {
    static auto t0 = std::chrono::steady_clock::now();
    return t0;
}
inline void trace(const char* what) {
    /* Looked up once per process; the variable's presence counts, not its value. */
    static const bool on = std::getenv("QF_TRACE") != nullptr;
    if (!on) return;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - traceStart()).count();
    double abs = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "[%6.3f %.6f] %zx %s\n", s, abs, std::hash<std::thread::id>{}(std::this_thread::get_id()) % 4096, what);
}
}

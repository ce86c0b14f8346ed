/*
 * Readies Exiv2 once per process and hands out the single mutex that keeps metadata parsing to one
 * thread at a time.
 */
#include "imaging/metadata/Exiv2Support.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace qf::imaging::meta {
namespace {

std::mutex xmpMutex;

void xmpLock(void*, bool lock) {
    if (lock) xmpMutex.lock();
    else xmpMutex.unlock();
}

}  // namespace

std::unique_lock<std::mutex> exiv2ParseLock() {
    static std::mutex parse;
    return std::unique_lock<std::mutex>(parse);
}

void ensureExiv2() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the set-up is complete.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(xmpLock, nullptr);
        Exiv2::enableBMFF(true);
    });
}

}  // namespace qf::imaging::meta

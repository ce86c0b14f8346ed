#include "engine/ondevice/Segmenter.h"

namespace qf {

bool Segmenter::isInstalled() {
    return false;
}

Segmenter& Segmenter::shared() {
    static Segmenter instance;
    return instance;
}

std::unique_ptr<Segmenter::Session> Segmenter::session(const imaging::Bitmap&) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!isInstalled()) return nullptr;
    return nullptr;
}

}  // namespace qf

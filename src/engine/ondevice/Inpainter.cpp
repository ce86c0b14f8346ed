#include "engine/ondevice/Inpainter.h"

#include <functional>

namespace qf {

bool Inpainter::isInstalled() { return false; }

Inpainter& Inpainter::shared() {
    static Inpainter instance;
    return instance;
}

imaging::Image Inpainter::fill(const imaging::Image& /*image*/, const imaging::Image& /*mask*/,
                               const std::string& key) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (auto hit = results_.find(key, std::hash<std::string>{}(key))) return *hit;
    // No model can be loaded: no result, and the caller heals classically.
    return {};
}

}  // namespace qf

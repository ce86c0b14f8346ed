#include "app/HeadlessModes.h"

#include <cstdio>

namespace qf::headless {

int unavailable(const QString& flag) {
    std::fprintf(stderr, "Chế độ %s chưa có trong bản Quillframe này.\n", flag.toUtf8().constData());
    return 1;
}

Mode modeFor(const QString&) {
    return nullptr;
}

}  // namespace qf::headless

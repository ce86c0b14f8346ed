#pragma once
// What every LibRaw user here shares: quiet construction and the meaning of
// LibRaw's flip code.
#include <libraw/libraw.h>

#include <memory>

namespace qf::imaging::raw {

// LibRaw without its default callbacks, which print to the terminal.
inline std::unique_ptr<LibRaw> quietLibRaw() {
    return std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
}

// LibRaw's flip code (bit 2 transposes, bit 1 flips rows, bit 0 flips
// columns) as an EXIF orientation.
inline int orientationFromFlip(int flip) {
    static constexpr int table[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? table[flip] : 1;
}

}  // namespace qf::imaging::raw

#include "imaging/graph/FastCurves.h"

#include <algorithm>

#include "imaging/ColorTransfer.h"

namespace qf::imaging::detail {

UnitCurves::UnitCurves() {
    for (int i = 0; i <= kEnc + 1; ++i) enc[i] = static_cast<float>(srgb::encodeExact(std::min(1.0, double(i) / kEnc)));
    for (int i = 0; i <= kDec + 1; ++i) dec[i] = static_cast<float>(srgb::decodeExact(std::min(1.0, double(i) / kDec)));
}

const UnitCurves& unitCurves() {
    static const UnitCurves c;
    return c;
}

}  // namespace qf::imaging::detail

#include "imaging/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>


namespace qf::imaging {

void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& fn) {
    if (end <= begin) return;
    if (grain < 1) grain = 1;
    if (end - begin <= grain) {
        fn(begin, end);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<int>(begin, end, static_cast<std::size_t>(grain)),
                      [&](const tbb::blocked_range<int>& r) { fn(r.begin(), r.end()); });
}

int maxThreads() {
    return static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

}  // namespace qf::imaging

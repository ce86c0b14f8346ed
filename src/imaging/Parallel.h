#pragma once
// The graph's own parallel loops (over TBB's shared pool, so several renders
// at once share the cores instead of multiplying threads).
#include <functional>

namespace qf::imaging {

// Runs fn(begin, end) over disjoint sub-ranges of [begin, end) on all
// allowed cores and waits for them; `grain` is the smallest sub-range worth
// a task.
void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& fn);

// The threads TBB may run at once (all cores unless the process caps it).
// RAW decodes share the cores through the number of LibRaw's OpenMP threads
// instead (RawDecoder.cpp).
int maxThreads();

}  // namespace qf::imaging

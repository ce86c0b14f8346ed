#pragma once
// The graph's own parallel loops (over TBB's shared pool, so several renders
// at once share the cores instead of multiplying threads).
#include <functional>

namespace qf::imaging {

// Runs fn(begin, end) over disjoint sub-ranges of [begin, end) on all
// allowed cores and waits for them; `grain` is the smallest sub-range worth
// a task.
void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& fn);

// Caps the threads the image graph (and everything else on TBB) uses; 0
// lifts the cap. Callers that start other thread pools (LibRaw's OpenMP)
// lower it for the duration so the cores are not oversubscribed.
void setMaxThreads(int threads);
int maxThreads();

}  // namespace qf::imaging

#include "imaging/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_scheduler_observer.h>

#include <sys/resource.h>
#include <unistd.h>

namespace qf::imaging {

namespace {

// The pool's worker threads give way to the thread that asked for the work
// and to the interface: with every core busy on a render's strips, a slider
// drag on the main thread would otherwise wait for a core between moves. The
// lower priority only counts while other threads want the same cores.
class YieldingWorkers : public tbb::task_scheduler_observer {
public:
    YieldingWorkers() { observe(true); }
    void on_scheduler_entry(bool isWorker) override {
        thread_local bool lowered = false;
        if (!isWorker || lowered) return;
        lowered = true;
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
    }

private:
    static constexpr int kNice = 5;
};

}  // namespace

void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& fn) {
    if (end <= begin) return;
    if (grain < 1) grain = 1;
    // Never destroyed: stopping the observation at exit could outlive the pool.
    [[maybe_unused]] static const YieldingWorkers* yielding = new YieldingWorkers;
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

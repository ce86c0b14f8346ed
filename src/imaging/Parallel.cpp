#include "imaging/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace qf::imaging {

namespace {

// The pool's worker threads give way to the thread that asked for the work
// and to the interface: with every core busy on a render's strips, a slider
// drag on the main thread would otherwise wait for a core between moves. The
// lower priority only counts while other threads want the same cores. They
// give way from where the asking thread stands: a process started under
// nice 10 keeps its workers below its own threads, not at a fixed nice that
// would put them above. A worker is set as it takes a piece of the work
// (the pool's own entry notice only reaches the arena of the thread that
// first asked), and only ever lowered, raising it taking a privilege: one
// that served a lower caller stays there.
constexpr int kGiveWay = 5;
constexpr int kLowest = 19;

// On a worker that gave way: the nice it was set to, and the one it gave way
// from, which work it asks for itself gives way from as well (not from its
// own, which would lower the workers under it again and again).
thread_local std::optional<int> t_given;
thread_local int t_from = 0;

int currentNice() {
    if (t_given) return t_from;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return errno == 0 ? nice : 0;
}

void giveWay(int from) {
    const int wanted = std::min(from + kGiveWay, kLowest);
    if (t_given && *t_given >= wanted) return;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), wanted);
    t_given = wanted;
    t_from = from;
}

}  // namespace

void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& fn) {
    if (end <= begin) return;
    if (grain < 1) grain = 1;
    if (end - begin <= grain) {
        fn(begin, end);
        return;
    }
    const int from = currentNice();
    const std::thread::id caller = std::this_thread::get_id();
    tbb::parallel_for(tbb::blocked_range<int>(begin, end, static_cast<std::size_t>(grain)),
                      [&](const tbb::blocked_range<int>& r) {
                          if (std::this_thread::get_id() != caller) giveWay(from);
                          fn(r.begin(), r.end());
                      });
}

int maxThreads() {
    return static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

}  // namespace qf::imaging

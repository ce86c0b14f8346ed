#pragma once
// Work on a thread of its own, beside what its caller goes on with, whose
// renders failing for want of memory count where its result is taken: each
// get() tells them to the MemoryShortfall open on the taking thread, as
// though the work had been done there. Without it a step built on another
// thread could go missing from a chain that reports itself whole. Where no
// thread can be had, the work is run by the first get().
#include <future>
#include <system_error>
#include <utility>

#include "imaging/MemoryShortfall.h"

namespace qf::imaging {

template <class T>
class WorkAside {
public:
    WorkAside() = default;
    template <class Work>
    explicit WorkAside(Work work) {
        auto told = [work = std::move(work)]() mutable {
            const MemoryShortfall shortfall;
            T value = work();
            return Told{std::move(value), shortfall.happened()};
        };
        try {
            result_ = std::async(std::launch::async, told).share();
        } catch (const std::system_error&) {
            result_ = std::async(std::launch::deferred, std::move(told)).share();
        }
    }

    bool valid() const { return result_.valid(); }
    // The work's result, waited for; may be taken more than once, from any thread.
    T get() const {
        const Told& t = result_.get();
        if (t.shortOfMemory) MemoryShortfall::record();
        return t.value;
    }

private:
    struct Told {
        T value;
        bool shortOfMemory = false;
    };
    std::shared_future<Told> result_;
};

}  // namespace qf::imaging

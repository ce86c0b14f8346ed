#pragma once
// A counting semaphore that bounds per-photo parallel work (4 photos at once
// for culling, 3 for preset batches …), with a scoped permit.
#include <condition_variable>
#include <mutex>

namespace qf {

class Semaphore {
public:
    explicit Semaphore(int permits) : permits_(permits) {}

    void acquire() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return permits_ > 0; });
        --permits_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            ++permits_;
        }
        cv_.notify_one();
    }

    class Permit {
    public:
        explicit Permit(Semaphore& s) : s_(s) { s_.acquire(); }
        ~Permit() { s_.release(); }
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;

    private:
        Semaphore& s_;
    };

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int permits_;
};

}  // namespace qf

/*
 * Runs submitted jobs on worker threads that share one locked deque, and hands jobs to Qt's main
 * thread. async() queues a job and may start a worker; workerLoop() takes jobs from the front and
 * runs them unlocked. sync() and waitIdle() block on condition variables until work is done.
 */
#include "core/DispatchQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace qf {

namespace {
// Set once by each worker, so isCurrent() needs no lock; null on other threads.
thread_local const DispatchQueue* runningQueue = nullptr;
}

bool DispatchQueue::isCurrent() const { return runningQueue == this; }

DispatchQueue::DispatchQueue(std::string label, int maxConcurrent)
    : label_(std::move(label)), maxConcurrent_(std::max(1, maxConcurrent)) {}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void DispatchQueue::async(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // With maxConcurrent_ 2, a first job finds 0 idle workers for 1 job and starts one; a
        // second, queued before that worker wakes, finds 1 for 2 and starts another.
        const int idleWorkers = static_cast<int>(threads_.size()) - running_;
        if (idleWorkers < static_cast<int>(jobs_.size()) && static_cast<int>(threads_.size()) < maxConcurrent_)
            threads_.emplace_back([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void DispatchQueue::sync(Job job) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    async([&] {
        job();
        // Notifying under the lock keeps the waiter from returning and destroying cv, which is on
        // its stack, during the call.
        std::lock_guard lock(m);
        done = true;
        cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

void DispatchQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
}

void DispatchQueue::workerLoop() {
    runningQueue = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Queued jobs still run when the queue is being destroyed.
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A job reports its own failures; the queue keeps serving.
        }
        lock.lock();
        --running_;
        if (running_ == 0 && jobs_.empty()) idle_.notify_all();
    }
}

DispatchQueue& DispatchQueue::global() {
    // hardware_concurrency() may return 0 when unknown; the floor of 2 covers that.
    static DispatchQueue queue("quillframe.global",
                               static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    return queue;
}

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void postToMain(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        job();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

}  // namespace qf

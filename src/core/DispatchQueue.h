#pragma once
// Labelled work queues ("quillframe.render", "quillframe.thumbs" …) over
// std::thread. A serial queue runs one job at a time in submission order; a
// concurrent queue runs up to maxConcurrent jobs at once. Worker threads are
// started on demand (at most maxConcurrent) and live as long as the queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qf {

class DispatchQueue {
public:
    using Job = std::function<void()>;

    static constexpr int serial = 1;

    DispatchQueue(std::string label, int maxConcurrent = serial);
    // Waits for the queued jobs to finish.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return label_; }
    int maxConcurrent() const { return maxConcurrent_; }

    void async(Job job);
    // Runs job on the queue and waits for it.
    void sync(Job job);
    // Blocks until every job submitted so far has finished.
    void waitIdle();
    // Whether the calling thread is one of this queue's workers (sync() from
    // a job of a serial queue would wait for itself).
    bool isCurrent() const;

    // A shared concurrent queue for background batches, sized to the cores.
    static DispatchQueue& global();

private:
    void workerLoop();

    std::string label_;
    int maxConcurrent_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<Job> jobs_;
    int running_ = 0;   // jobs executing now
    std::vector<std::thread> threads_;
};

// Runs job later on the Qt main thread, through the application's event loop
// (always queued, even from the main thread). With no application object it
// runs at once.
void postToMain(std::function<void()> job);
bool isMainThread();

}  // namespace qf

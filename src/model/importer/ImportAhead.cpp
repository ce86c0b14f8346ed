/*
 * Runs worker threads that stage copies of upcoming jobs while the caller takes or skips the jobs
 * in order. A job goes from waiting to working and then to staged or none; take and skip leave it
 * at none. The states, the staged copies and both counters are guarded by lock_, and one condition
 * variable wakes workers and caller alike.
 */
#include "model/importer/ImportAhead.h"

#include "core/PathText.h"

#include <system_error>

namespace qf {

namespace fs = std::filesystem;

ImportAhead::ImportAhead(std::vector<Job> jobs, ImportVerify mode, ImportCopyTamper tamper, int workers, int depth)
    : jobs_(std::move(jobs)),
      mode_(mode),
      tamper_(std::move(tamper)),
      depth_(std::size_t(std::max(1, depth))),
      state_(jobs_.size(), State::waiting),
      staged_(jobs_.size()) {
    // Started last, when the members that work() uses have been built.
    for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { work(); });
}

ImportAhead::~ImportAhead() {
    {
        // The flag is set under the lock so that a worker about to wait cannot miss it. A worker
        // in the middle of a copy finishes that copy before it sees the flag.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
    // No lock is needed once the threads are joined. Jobs below taken_ have been handed over or
    // discarded already.
    for (std::size_t i = taken_; i < jobs_.size(); ++i)
        if (state_[i] == State::staged) discardStaged(staged_[i]);
}

void ImportAhead::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        // With depth 8 and nothing taken, jobs 0 to 7 may start; releasing job 0 admits job 8.
        changed_.wait(guard, [&] { return stopping_ || (next_ < jobs_.size() && next_ < taken_ + depth_); });
        if (stopping_) return;
        const std::size_t index = next_++;
        if (index < taken_ || state_[index] != State::waiting) continue;
        state_[index] = State::working;
        const Job& job = jobs_[index];
        // The copy runs unlocked, so other workers and the caller can go on; the working state
        // keeps the job reserved meanwhile.
        guard.unlock();
        std::optional<StagedCopy> made;
        std::error_code ec;
        const fs::path folder = job.folder.toStdString();
        // Nothing early for a photo the store may hold already: the run looks itself.
        if (fs::is_directory(folder, ec) && !fs::exists(folder / job.name.toStdString(), ec))
            made = stageCopy(pathOf(job.source), folder, job.size, mode_, tamper_);
        guard.lock();
        // If a later job was taken during the copy, this one has been passed by, and its temporary
        // is removed here.
        if (made && index >= taken_) {
            staged_[index] = std::move(*made);
            state_[index] = State::staged;
        } else {
            if (made) discardStaged(*made);
            state_[index] = State::none;
        }
        changed_.notify_all();
    }
}

// The caller must hold lock_. taken_ only grows, so releasing a lower index does not move the
// window back.
void ImportAhead::release(std::size_t index) {
    taken_ = std::max(taken_, index + 1);
    changed_.notify_all();
}

bool ImportAhead::ready(std::size_t index) {
    std::lock_guard guard(lock_);
    return state_[index] == State::staged || state_[index] == State::none;
}

StagedCopy ImportAhead::take(std::size_t index) {
    const Job& job = jobs_[index];
    std::optional<StagedCopy> staged;
    {
        std::unique_lock guard(lock_);
        // A photo not begun yet is copied here rather than waited for.
        if (state_[index] == State::waiting) state_[index] = State::none;
        changed_.wait(guard, [&] { return state_[index] != State::working; });
        if (state_[index] == State::staged) staged = std::move(staged_[index]);
        state_[index] = State::none;
        release(index);
    }
    if (staged) return std::move(*staged);
    return stageCopy(pathOf(job.source), job.folder.toStdString(), job.size, mode_, tamper_);
}

void ImportAhead::skip(std::size_t index) {
    std::unique_lock guard(lock_);
    if (state_[index] == State::waiting) state_[index] = State::none;
    changed_.wait(guard, [&] { return state_[index] != State::working; });
    if (state_[index] == State::staged) discardStaged(staged_[index]);
    state_[index] = State::none;
    release(index);
}

}  // namespace qf

#pragma once
// Copies the photos of a run ahead of the loop that names them. A flush to
// the disk per photo is what the verified-copy rule costs; done one after
// another it leaves the disk idle between photos, so a few workers make and
// check the next photos' copies in hidden temporary files while the run
// publishes the ones before. The run still decides, in order, whether each
// photo is copied, and only a copy that passed its check takes a name.
//
// A photo the workers find already in the store (or whose folder cannot be
// made) gets no early copy; the run then copies it itself when it must.
// Copies made but never taken (a stop, a skip) are removed. Thread-safe;
// the destructor waits for the copies under way.
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "model/importer/ImportCopy.h"

namespace qf {

class ImportAhead {
public:
    struct Job {
        QString source;
        QString folder;
        QString name;
        std::int64_t size = 0;
    };

    // `workers` threads stay at most `depth` photos ahead of the last one taken.
    ImportAhead(std::vector<Job> jobs, ImportVerify mode, ImportCopyTamper tamper, int workers = 3, int depth = 8);
    ~ImportAhead();
    ImportAhead(const ImportAhead&) = delete;
    ImportAhead& operator=(const ImportAhead&) = delete;

    // The checked copy of job `index` in its hidden temporary file, for the
    // run to publish (waits for the worker when it is still copying; copies
    // here when no worker began it). Jobs are taken in increasing order.
    StagedCopy take(std::size_t index);
    // True when take(index) would not wait for a copy to be made.
    bool ready(std::size_t index);
    // The run will not copy job `index` (already there, or failed before).
    void skip(std::size_t index);

private:
    enum class State { waiting, working, staged, none };
    void work();
    void release(std::size_t index);

    const std::vector<Job> jobs_;
    const ImportVerify mode_;
    const ImportCopyTamper tamper_;
    const std::size_t depth_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<State> state_;
    std::vector<StagedCopy> staged_;
    std::size_t next_ = 0;   // the next job a worker may start
    std::size_t taken_ = 0;  // jobs below this were taken or skipped
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace qf

/*
 * Keeps a batch's progress on the main thread while a queue does the work. The worker holds the
 * record only to read its cancel flag and to pass it on to posted tasks; these change the counts
 * and emit the signals. Each task shares ownership, so the record outlives the last one.
 */
#include "model/library/BatchJob.h"

#include <optional>

#include "core/DispatchQueue.h"

namespace qf {

BatchJobPtr BatchJob::create(const QString& title, qint64 total) {
    // The deleter may run on the thread that drops the last reference, so off the main thread it
    // posts the deletion there.
    return BatchJobPtr(new BatchJob(title, total), [](BatchJob* job) {
        if (isMainThread())
            delete job;
        else
            postToMain([job] { delete job; });
    });
}

BatchJob::BatchJob(const QString& title, qint64 total)
    : title_(title), total_(total), cancelFlag_(std::make_shared<CancelFlag>()) {}

void BatchJob::setDone(qint64 done) {
    if (done_ == done) return;
    done_ = done;
    emit doneChanged();
}

void BatchJob::setFailed(const QStringList& failed) {
    if (failed_ == failed) return;
    failed_ = failed;
    emit failedChanged();
}

void BatchJob::setFinished(bool finished) {
    if (finished_ == finished) return;
    finished_ = finished;
    emit finishedChanged();
}

void BatchJob::setLog(const QStringList& log) {
    if (log_ == log) return;
    log_ = log;
    emit logChanged();
}

void BatchJob::setFailure(const QString& failure) {
    if (failure_ == failure) return;
    failure_ = failure;
    emit failureChanged();
}

// doneChanged goes out before the failure line is added, so a slot on it still sees the old list.
void BatchJob::itemDone(const QString* failureLine) {
    ++done_;
    emit doneChanged();
    if (failureLine) {
        failed_.append(*failureLine);
        emit failedChanged();
    }
}

void BatchJob::appendLog(const QString& line) {
    log_.append(line);
    emit logChanged();
}

void runBatch(DispatchQueue& queue, const BatchJobPtr& job, const QStringList& names,
              std::function<BatchItemResult(qsizetype index)> work) {
    queue.async([job, names, work = std::move(work)] {
        const CancelFlagPtr flag = job->cancelFlag();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Polled between items only: with five names and a stop during the third, that one is
            // still counted, done ends at 3 and `finished` is still set.
            if (flag->isCancelled()) break;
            BatchItemResult result;
            try {
                result = work(i);
            } catch (...) {
                // One photo's failure never stops the batch.
                result = BatchItemResult{false, {}};
            }
            // Copied out because the posted task can run after this loop has moved on.
            std::optional<QString> failure;
            if (!result.ok) failure = names[i];
            // Publishing comes before counting, so whoever hears doneChanged finds the result in
            // place. A throw from it adds no failure line; only `ok` decides that.
            postToMain([job, failure, publish = std::move(result.publish)] {
                if (publish) {
                    try {
                        publish();
                    } catch (...) {
                        // Counted all the same: the record must reach its total.
                    }
                }
                job->itemDone(failure ? &*failure : nullptr);
            });
        }
        postToMain([job] { job->setFinished(true); });
    });
}

}  // namespace qf

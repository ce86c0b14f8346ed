#pragma once
// The progress record of one library batch (auto styling, export, the expert
// pass, culling …) and the worker protocol that fills it.
//
// The record is a main-thread object: the progress sheet observes it and its
// Stop button cancels its flag. Workers never touch it; they post one
// main-thread task per processed item (done + 1, maybe a failure line) and one
// final task that sets `finished`. Each batch has its own record and flag,
// never reused, so a replaced record keeps counting for nobody until its
// worker ends.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/CancelFlag.h"

namespace qf {

class DispatchQueue;
class BatchJob;

// Shared by the library's `job` field and the batch's worker; the last owner
// may be a worker thread, so the record is always deleted on the main thread.
using BatchJobPtr = std::shared_ptr<BatchJob>;

class BatchJob : public QObject {
    Q_OBJECT
public:
    static BatchJobPtr create(const QString& title, qint64 total);

    const QString& title() const { return title_; }
    qint64 total() const { return total_; }
    const CancelFlagPtr& cancelFlag() const { return cancelFlag_; }
    // The sheet's Stop: later polls see it; a second request changes nothing.
    void requestStop() { cancelFlag_->cancel(); }
    bool stopRequested() const { return cancelFlag_->isCancelled(); }

    // Main thread only. Assignments notify only when the value changes; the
    // in-place changes (itemDone, appendLog) always notify.
    qint64 done() const { return done_; }
    const QStringList& failed() const { return failed_; }
    bool finished() const { return finished_; }
    const QStringList& log() const { return log_; }
    // Why the batch's one result (a proof sheet) was not made, naming it and
    // the cause; empty when it was, or for a batch of one result per item
    // (those fail item by item, in `failed`). A finished batch with a failure
    // ended in failure, whatever its count of items done.
    const QString& failure() const { return failure_; }
    void setDone(qint64 done);
    void setFailed(const QStringList& failed);
    void setFinished(bool finished);
    void setLog(const QStringList& log);
    void setFailure(const QString& failure);
    // One processed item: done + 1, and its failure line when it failed.
    void itemDone(const QString* failureLine = nullptr);
    void appendLog(const QString& line);

signals:
    void doneChanged();
    void failedChanged();
    void finishedChanged();
    void logChanged();
    void failureChanged();

private:
    BatchJob(const QString& title, qint64 total);

    const QString title_;
    const qint64 total_;
    const CancelFlagPtr cancelFlag_;
    qint64 done_ = 0;
    QStringList failed_;
    bool finished_ = false;
    QStringList log_;
    QString failure_;
};

// What the worker made of one item. `publish` runs on the main thread in the
// same task that counts the item, so it decides there, with the state of that
// moment (which photo the editor has open, say), where its result goes.
struct BatchItemResult {
    bool ok = true;
    std::function<void()> publish;
};

// Runs the batch on `queue` (serial for the library's batches): for each item
// in order, poll the stop flag and leave at once when it is set; otherwise run
// `work(index)` and post the count, with names[index] as the failure line when
// the item failed (or threw). A last task sets `finished`. The record's total
// is not checked against the names: the caller made both from one list.
void runBatch(DispatchQueue& queue, const BatchJobPtr& job, const QStringList& names,
              std::function<BatchItemResult(qsizetype index)> work);

}  // namespace qf

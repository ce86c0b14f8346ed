/*
 * Runs batches on a serial worker queue and checks the record that counts their items. runBatch
 * calls the item function with each index until a stop is requested, and the publish step an item
 * returns runs later on the main thread. Tests therefore wait with the event loop running, and use
 * gates so that a stop request lands at a known point.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/DispatchQueue.h"
#include "model/library/BatchJob.h"

using namespace qf;

namespace {

// A gate a worker waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        // Once open, the gate stays open, so a wait that begins late returns at once. The
        // condition also covers a wake without a cause.
        cv_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Runs the main event loop while waiting, since a blocked main thread could not run the tasks a
// batch posts to it.
bool waitFinished(const BatchJobPtr& job) { return QTest::qWaitFor([&] { return job->finished(); }, 10000); }

const QStringList fiveNames{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};

}  // namespace

TEST(BatchJob, StopBeforeTheFirstItemEndsWithNothingDone) {
    DispatchQueue queue("quillframe.batch");
    Gate gate;
    // Holding the only worker keeps the batch below queued, so the stop request surely comes
    // before its first item.
    queue.async([&] { gate.wait(); });  // another batch still running on the serial queue
    BatchJobPtr job = BatchJob::create("Xuất 5 ảnh", 5);
    std::atomic<int> started{0};
    runBatch(queue, job, fiveNames, [&](qsizetype) {
        ++started;
        return BatchItemResult{};
    });
    job->requestStop();
    job->requestStop();  // a second request changes nothing
    gate.open();
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(job->done(), 0);
    EXPECT_TRUE(job->failed().isEmpty());
    EXPECT_EQ(job->total(), 5);
}

TEST(BatchJob, StopDuringAnItemCountsItKeepsFailuresAndStartsNoMore) {
    DispatchQueue queue("quillframe.batch");
    BatchJobPtr job = BatchJob::create("Xuất 5 ảnh", 5);
    // inThird tells the test that the third item has begun; release keeps it there until the stop
    // request is in.
    Gate inThird, release;
    std::atomic<int> started{0};
    runBatch(queue, job, fiveNames, [&](qsizetype i) {
        ++started;
        if (i == 2) {
            inThird.open();
            release.wait();
        }
        return BatchItemResult{i != 1, {}};  // the second photo fails
    });
    inThird.wait();
    job->requestStop();
    release.open();
    ASSERT_TRUE(waitFinished(job));
    // Items 0, 1 and 2 began. Item 2 was under way at the stop and still counts, giving 3 of 5.
    EXPECT_EQ(started, 3);
    EXPECT_EQ(job->done(), 3);
    EXPECT_EQ(job->failed(), QStringList{"b.jpg"});
    EXPECT_LT(job->done(), job->total());
}

TEST(BatchJob, EveryItemFailingIsCountedInOrderAndPublishRunsOnTheMainThread) {
    DispatchQueue queue("quillframe.batch");
    BatchJobPtr job = BatchJob::create("Chỉnh chuyên gia 5 ảnh", 5);
    QStringList published;
    bool allOnMain = true;
    QSignalSpy finishedSpy(job.get(), &BatchJob::finishedChanged);
    runBatch(queue, job, fiveNames, [&](qsizetype i) -> BatchItemResult {
        if (i == 3) throw std::runtime_error("decoder gave up");  // a throwing item fails like any other
        // A failed item may still carry a publish step, so four steps run; index 3 threw before
        // returning one.
        return {false, [&, i] {
                    allOnMain = allOnMain && isMainThread();
                    published.append(fiveNames[i]);
                }};
    });
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(job->done(), 5);
    EXPECT_EQ(job->failed(), fiveNames);
    EXPECT_EQ(published, (QStringList{"a.jpg", "b.jpg", "c.jpg", "e.jpg"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(finishedSpy.count(), 1);
}

TEST(BatchJob, ObserversHearOnlyRealChanges) {
    BatchJobPtr job = BatchJob::create("t", 2);
    QSignalSpy failed(job.get(), &BatchJob::failedChanged), log(job.get(), &BatchJob::logChanged),
        done(job.get(), &BatchJob::doneChanged);
    // Each setter gets the value a new record already holds.
    job->setFailed({});
    job->setLog({});
    job->setDone(0);
    EXPECT_EQ(failed.count() + log.count() + done.count(), 0);
    const QString line = "x.jpg";
    job->itemDone(&line);
    job->appendLog("Ảnh 1");
    job->setFailed({"x.jpg"});  // equal: no notice
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(log.count(), 1);
}

TEST(BatchJob, ReplacedRecordKeepsCountingUntilItsWorkerEnds) {
    DispatchQueue queue("quillframe.batch");
    BatchJobPtr first = BatchJob::create("Xuất 5 ảnh", 5);
    // QPointer does not keep the record alive and turns null when it is destroyed.
    QPointer<BatchJob> watch = first.get();
    runBatch(queue, first, fiveNames, [](qsizetype) { return BatchItemResult{}; });
    BatchJobPtr second = BatchJob::create("Xuất 1 ảnh", 1);
    runBatch(queue, second, {"z.jpg"}, [](qsizetype) { return BatchItemResult{}; });
    first.reset();  // the library shows the second record now
    ASSERT_TRUE(waitFinished(second));
    // The queue is serial, so the first batch ended before the second.
    queue.waitIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(second->done(), 1);
    // The first record lived until its worker and its posted tasks were done, then went away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 5000));
}

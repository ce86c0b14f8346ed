/*
 * Jobs on qf::DispatchQueue write to locals of the test body, so the checks on background work
 * come after waitIdle, sync, the queue's destructor or qWaitFor. Counters of how many jobs are
 * inside at once show whether the serial queue, the wider queue and the semaphore hold their
 * limits. Other tests hand work to the main thread through Qt's event loop and stop a running job
 * with a shared flag.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "core/CancelFlag.h"
#include "core/DispatchQueue.h"
#include "core/Semaphore.h"

using namespace std::chrono_literals;

TEST(DispatchQueue, SerialQueueRunsInOrderOneAtATime) {
    qf::DispatchQueue q("quillframe.test");
    std::vector<int> order;
    std::atomic<int> inside{0}, maxInside{0};
    for (int i = 0; i < 200; ++i)
        q.async([&, i] {
            int now = ++inside;
            // A separate load and store is enough because a serial queue never overlaps two jobs;
            // order, a vector without a lock, leans on the same rule.
            maxInside = std::max(maxInside.load(), now);
            order.push_back(i);
            --inside;
        });
    q.waitIdle();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(maxInside.load(), 1);
}

TEST(DispatchQueue, ConcurrentQueueIsBoundedAndUsesItsWidth) {
    qf::DispatchQueue q("quillframe.thumbs", 4);
    std::atomic<int> inside{0}, maxInside{0}, done{0};
    for (int i = 0; i < 40; ++i)
        q.async([&] {
            int now = ++inside;
            int seen = maxInside.load();
            // Jobs overlap here, so the maximum is raised by compare-and-swap. If now is 2 and
            // another job has just stored 3, the failed exchange reloads seen as 3 and the loop
            // ends without lowering it.
            while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(5ms);
            --inside;
            ++done;
        });
    q.waitIdle();
    EXPECT_EQ(done.load(), 40);
    EXPECT_LE(maxInside.load(), 4);
    // The 5 ms sleep makes jobs overlap, but scheduling decides how many meet, so only two at once
    // are demanded.
    EXPECT_GE(maxInside.load(), 2);
}

TEST(DispatchQueue, SyncWaitsAndDestructorFinishesQueuedJobs) {
    std::atomic<int> done{0};
    {
        qf::DispatchQueue q("quillframe.test");
        int value = 0;
        q.sync([&] { value = 5; });
        EXPECT_EQ(value, 5);
        // These are still queued when the block ends, so the destructor must run them before done
        // is read.
        for (int i = 0; i < 10; ++i) q.async([&] { std::this_thread::sleep_for(1ms); ++done; });
    }
    EXPECT_EQ(done.load(), 10);
}

TEST(DispatchQueue, PostToMainRunsOnTheMainThreadLater) {
    qf::DispatchQueue q("quillframe.test");
    std::atomic<bool> ran{false};
    QThread* ranOn = nullptr;
    q.async([&] {
        qf::postToMain([&] {
            // Written before the atomic ran, so a reader that sees ran as true also sees this
            // pointer.
            ranOn = QThread::currentThread();
            ran = true;
        });
    });
    // qWaitFor handles events while it waits; simply blocking the main thread would keep the
    // posted job from running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 5000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    bool inline_ = false;
    qf::postToMain([&] { inline_ = true; });
    EXPECT_FALSE(inline_) << "posting from the main thread still goes through the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return inline_; }, 5000));
}

TEST(Semaphore, BoundsParallelWork) {
    qf::Semaphore sem(3);
    qf::DispatchQueue q("quillframe.test", 8);
    std::atomic<int> inside{0}, maxInside{0};
    for (int i = 0; i < 24; ++i)
        q.async([&] {
            // Held until the lambda returns, after --inside. The queue lets eight jobs in, so the
            // bound of 3 comes from the semaphore.
            qf::Semaphore::Permit permit(sem);
            int now = ++inside;
            int seen = maxInside.load();
            while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
            std::this_thread::sleep_for(3ms);
            --inside;
        });
    q.waitIdle();
    EXPECT_LE(maxInside.load(), 3);
}

TEST(CancelFlag, StopsAWorkerLoop) {
    auto flag = std::make_shared<qf::CancelFlag>();
    qf::DispatchQueue q("quillframe.batch");
    std::atomic<int> steps{0};
    q.async([&] {
        // The step cap ends the loop even if the flag is never seen, but only after at least 100
        // s; the 10 ms before cancel leave room for about 100 steps.
        while (!flag->isCancelled() && steps < 1'000'000) {
            ++steps;
            std::this_thread::sleep_for(100us);
        }
    });
    std::this_thread::sleep_for(10ms);
    flag->cancel();
    q.waitIdle();
    EXPECT_LT(steps.load(), 1'000'000);
}

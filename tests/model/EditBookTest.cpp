/*
 * Exercises a store of edits, snapshots and photo details keyed by file path, which workers may
 * write while the main thread reads. A write changes the store and then posts the change callback
 * to the main thread, so a test lets events run before it counts calls. Edits and details notify
 * only on a real change, snapshots on each set. Saving a neutral or empty value removes the entry.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include "model/EditBook.h"

using namespace qf;

namespace {

// A book whose change callback counts the calls and checks they run on the main thread.
class EditBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.setOnChange([this] {
            ++calls;
            // A wrong thread is only noted here and checked at the end of a test. calls can be a
            // plain int because the callbacks are meant to run on one thread.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMain = true;
        });
    }

    // Callbacks still queued would otherwise run in the next test, after this fixture is gone.
    void TearDown() override { QCoreApplication::processEvents(); }

    // Lets posted tasks run, then tells how many callbacks came.
    int settledCalls() {
        // The second round picks up whatever the first one posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return calls;
    }

    static Adjustments edited(double exposure) {
        Adjustments a;
        a.exposure = exposure;
        return a;
    }

    EditBook book;
    int calls = 0;
    bool offMain = false;
    const QString photo = QStringLiteral("/photos/2026/IMG_0001.CR3");
};

}  // namespace

TEST_F(EditBookTest, SaveCallsBackOnlyOnARealChangeAndAfterReturning) {
    book.save(Adjustments(), photo);  // neutral, no entry: nothing changes
    EXPECT_EQ(settledCalls(), 0);
    EXPECT_FALSE(book.load(photo));

    book.save(edited(0.5), photo);
    EXPECT_EQ(calls, 0);  // posted, not run inside the operation
    EXPECT_EQ(settledCalls(), 1);
    EXPECT_EQ(book.load(photo), edited(0.5));

    book.save(edited(0.5), photo);  // equal to the stored one
    Adjustments minusZero = edited(0.5);
    // In floating point -0.0 equals 0.0, so this save is no change and the count stays at 1.
    minusZero.contrast = -0.0;
    book.save(minusZero, photo);
    EXPECT_EQ(settledCalls(), 1);

    book.save(edited(0.5 + 1e-12), photo);  // the smallest difference counts
    EXPECT_EQ(settledCalls(), 2);

    book.save(Adjustments::neutral(), photo);  // reset removes the entry
    EXPECT_EQ(settledCalls(), 3);
    EXPECT_FALSE(book.load(photo));
    EXPECT_TRUE(book.allEdits().isEmpty());
    EXPECT_FALSE(offMain);
}

TEST_F(EditBookTest, ReadsHandOutCopies) {
    book.save(edited(1), photo);
    auto copy = book.load(photo);
    copy->exposure = 2;
    // Changing the layers as well shows that the copy shares no list with the book.
    copy->layers.push_back(MaskLayer::make(MaskLayer::Kind::sky));
    EXPECT_EQ(book.load(photo), edited(1));
    EditBook::Edits all = book.allEdits();
    all.clear();
    EXPECT_EQ(book.allEdits().size(), 1);
}

TEST_F(EditBookTest, KeysIgnoreDotSegmentsButNotLinks) {
    book.save(edited(1), QStringLiteral("/photos/2026/IMG_0001.CR3"));
    // Paths are tidied as text: "2025/.." cancels out and "." and the double slash vanish. A link
    // keeps its own key, since it is not followed.
    EXPECT_EQ(book.load(QStringLiteral("/photos/2025/../2026/./IMG_0001.CR3")), edited(1));
    EXPECT_EQ(book.load(QStringLiteral("/photos//2026/IMG_0001.CR3")), edited(1));
    EXPECT_FALSE(book.load(QStringLiteral("/link-to-photos/2026/IMG_0001.CR3")));
    EXPECT_EQ(book.allEdits().firstKey(), QStringLiteral("/photos/2026/IMG_0001.CR3"));
}

TEST_F(EditBookTest, SnapshotsAlwaysCallBack) {
    const QList<EditSnapshot> list{EditSnapshot::make(QStringLiteral("Bản 1"), edited(1))};
    book.setSnapshots(list, photo);
    EXPECT_EQ(settledCalls(), 1);
    book.setSnapshots(list, photo);  // equal list: still a notice
    EXPECT_EQ(settledCalls(), 2);
    EXPECT_TRUE(sameList(book.snapshots(photo), list));
    // An empty list removes the entry and still gives a notice.
    book.setSnapshots({}, photo);
    EXPECT_EQ(settledCalls(), 3);
    EXPECT_TRUE(book.snapshots(photo).isEmpty());
    EXPECT_TRUE(book.allSnapshots().isEmpty());
}

TEST_F(EditBookTest, MetadataCallsBackOnlyWhenTheRecordChanges) {
    book.setMeta(PhotoMeta{}, photo);
    EXPECT_EQ(settledCalls(), 0);
    EXPECT_TRUE(book.allMetas().isEmpty());
    EXPECT_TRUE(book.meta(photo).isEmpty());

    PhotoMeta m;
    m.title = QStringLiteral("Lễ Phục Sinh");
    book.setMeta(m, photo);
    EXPECT_EQ(settledCalls(), 1);
    PhotoMeta same;
    // Form D splits each accented letter into a base letter and marks; the texts count as equal,
    // so no callback comes.
    same.title = m.title.normalized(QString::NormalizationForm_D);  // the same text, decomposed
    book.setMeta(same, photo);
    EXPECT_EQ(settledCalls(), 1);
    EXPECT_EQ(book.readMetas([](const EditBook::Metas& metas) { return metas.size(); }), 1);

    book.setMeta(PhotoMeta{}, photo);
    EXPECT_EQ(settledCalls(), 2);
    EXPECT_TRUE(book.allMetas().isEmpty());
}

TEST_F(EditBookTest, EntriesFromTheProjectFileStayUntilNextWritten) {
    // The constructor keeps neutral and empty entries as given, so load returns a neutral value
    // here, not nothing. Only the next save removes it.
    EditBook opened({{photo, Adjustments()}}, {{photo, {}}}, {{photo, PhotoMeta{}}});
    EXPECT_EQ(opened.allEdits().size(), 1);
    EXPECT_EQ(opened.allSnapshots().size(), 1);
    EXPECT_EQ(opened.allMetas().size(), 1);
    EXPECT_EQ(opened.load(photo), Adjustments::neutral());
    opened.save(Adjustments(), photo);
    EXPECT_TRUE(opened.allEdits().isEmpty());
}

// The worker spreads 200 saves over 20 paths. Each one changes the stored exposure, so exactly 200
// callbacks must come, with none merged. The last save, i = 200, goes to 0.jpg.
TEST_F(EditBookTest, WorkersSaveWhileTheMainThreadReadsAndCallbacksRunOnTheMainThread) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 1; i <= 200; ++i)
            book.save(edited(i), QStringLiteral("/photos/batch/%1.jpg").arg(i % 20));
        done = true;
    });
    while (!done) {
        book.load(QStringLiteral("/photos/batch/3.jpg"));
        (void)book.allEdits();
        // Callbacks are delivered while the worker is still writing, so reads, writes and notices
        // overlap.
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 200; }, 5000));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(book.allEdits().size(), 20);
    EXPECT_EQ(book.load(QStringLiteral("/photos/batch/0.jpg")), edited(200));
}

TEST_F(EditBookTest, CallbackReplacedOrCleared) {
    book.save(edited(1), photo);
    book.setOnChange({});
    book.save(edited(2), photo);  // no callback set: nothing posted
    // The notice posted by the first save still arrives after the callback was cleared; the second
    // save adds none.
    EXPECT_EQ(settledCalls(), 1);
}

TEST_F(EditBookTest, UpdateIsOneStepUnderTheLock) {
    // Many writers each adding to the stored exposure: no step is lost.
    std::vector<std::thread> writers;
    // Four writers add 0.001 for 250 rounds each, so the sum is 1.0. A separate load and save
    // would let two writers start from the same value and lose a step.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this] {
            for (int i = 0; i < 250; ++i)
                book.update(photo, [](const std::optional<Adjustments>& now) {
                    // Whichever writer comes first finds no entry and starts from neutral.
                    Adjustments a = now.value_or(Adjustments::neutral());
                    a.exposure += 0.001;
                    return a;
                });
        });
    for (std::thread& w : writers) w.join();
    EXPECT_NEAR(book.load(photo)->exposure, 1.0, 1e-9);
    EXPECT_GE(settledCalls(), 1);

    // The neutral result removes the entry; an unchanged one calls nobody.
    const int before = settledCalls();
    // update returns the value now stored. The entry exists at this point, so the optional can be
    // read directly.
    EXPECT_EQ(book.update(photo, [](const std::optional<Adjustments>& now) { return *now; }), *book.load(photo));
    EXPECT_EQ(settledCalls(), before);
    book.update(photo, [](const std::optional<Adjustments>&) { return Adjustments::neutral(); });
    EXPECT_FALSE(book.load(photo));
    EXPECT_EQ(settledCalls(), before + 1);
    EXPECT_FALSE(offMain);
}

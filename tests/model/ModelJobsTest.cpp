// The owner of model downloads against a fake model hub on 127.0.0.1 whose
// catalogue pins the stand-in files' digests.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ai/ModelCatalog.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/Inpainter.h"
#include "model/ondevice/ModelJobs.h"
#include "support/FakeModelHub.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Upper limit in milliseconds for each wait. QTest::qWaitFor returns as soon as its condition
// holds, so only a failing test spends the full 30 seconds.
constexpr int kWait = 30000;

// Every progress value the owner showed for an id, in order.
struct Watch {
    // A change signal for which progress() is empty adds nothing here, so the list holds real
    // fractions only.
    std::vector<double> shown;
    std::vector<ModelJobs::Outcome> outcomes;
    // Both connections capture this Watch's address, so it must stay where it was built while the
    // owner can still signal. The id is captured by value.
    Watch(ModelJobs& jobs, const QString& id) {
        QObject::connect(&jobs, &ModelJobs::changed, &jobs, [&jobs, id, this](const QString& changed) {
            if (changed == id)
                if (auto p = jobs.progress(id)) shown.push_back(*p);
        });
        QObject::connect(&jobs, &ModelJobs::finished, &jobs,
                         [this, id](const QString& which, ModelJobs::Outcome o) {
                             if (which == id) outcomes.push_back(o);
                         });
    }
};

// Tells whether the model folder holds no unfinished download. If the folder does not exist, the
// error code keeps the iterator from throwing, the loop has nothing to visit and the answer is
// true.
bool noParts() {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(ModelStore::folder(), ec))
        if (e.path().extension() == ".part") return false;
    return true;
}

}  // namespace

TEST(ModelJobs, ShowsAtMost99PercentUntilTheFilesAreVerifiedThenPreparesAndInstalls) {
    qftest::FakeModelHub hub;
    hub.addInpainter();
    ModelJobs jobs;
    Watch watch(jobs, ModelJobs::kInpainter);

    // The inpainter's own files, but a preparation the test holds.
    std::atomic<bool> release{false};
    ModelJob job = ModelJob::inpainter();
    // The loop keeps the job inside its preparation until the test sets release. It has to run on
    // another thread than the test, because the test sets release only after its own wait below
    // has returned.
    job.prepare = [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Inpainter::compileDownloaded();
    };
    int thens = 0;
    QObject context;
    // The callback must run exactly once, which thens counts, and by then the model must count as
    // installed.
    ASSERT_TRUE(jobs.start(job, &context, [&](ModelJobs::Outcome o) {
        ++thens;
        EXPECT_EQ(o, ModelJobs::Outcome::installed);
        EXPECT_TRUE(Inpainter::isInstalled());  // the files are in before the view hears of it
    }));
    // Progress is an optional: right after the start it already holds 0.0, which differs from the
    // empty value of a model that is not being fetched.
    EXPECT_EQ(jobs.progress(ModelJobs::kInpainter), 0.0);
    // A second download of the same model is refused while the first runs.
    EXPECT_FALSE(jobs.start(ModelJob::inpainter()));

    // Preparation is still held here, so reaching 1.0 shows that full progress stands for verified
    // and installed files, not for the end of the job. The job goes on running until release is
    // set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.progress(ModelJobs::kInpainter) == 1.0; }, kWait));
    EXPECT_TRUE(Inpainter::isInstalled());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.running(ModelJobs::kInpainter); }, kWait));

    EXPECT_EQ(watch.outcomes, std::vector<ModelJobs::Outcome>{ModelJobs::Outcome::installed});
    EXPECT_EQ(thens, 1);
    EXPECT_TRUE(jobs.error(ModelJobs::kInpainter).isEmpty());
    ASSERT_FALSE(watch.shown.empty());
    EXPECT_EQ(watch.shown.back(), 1.0);
    // The last value is left out because it is the 1.0 checked above. With 0.4, 0.999, 1.0 the
    // loop would test 0.4 and 0.999.
    for (std::size_t i = 0; i + 1 < watch.shown.size(); ++i) EXPECT_LE(watch.shown[i], 0.999);
    // One request in total proves that the refused second start did not reach the hub.
    EXPECT_EQ(hub.hits("LaMa/lama_fp32.onnx"), 1);
}

TEST(ModelJobs, ADigestFailureIsReportedAndClearedByTheNextStart) {
    qftest::FakeModelHub hub;
    // The catalogue now pins a digest the served bytes do not have, so the download completes and
    // fails only at verification.
    hub.addInpainter(/*wrongDigest=*/true);
    ModelJobs jobs;
    Watch watch(jobs, ModelJobs::kInpainter);
    ASSERT_TRUE(jobs.start(ModelJob::inpainter()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.running(ModelJobs::kInpainter); }, kWait));
    EXPECT_EQ(watch.outcomes, std::vector<ModelJobs::Outcome>{ModelJobs::Outcome::failed});
    EXPECT_EQ(jobs.error(ModelJobs::kInpainter),
              "Tệp LaMa/lama_fp32.onnx bị hỏng hoặc không đúng (mã kiểm tra không khớp).");
    EXPECT_FALSE(Inpainter::isInstalled());
    EXPECT_TRUE(noParts());

    // Holding the hub after 10 bytes keeps the second download from reaching the digest check, so
    // the empty error below comes from the start itself.
    hub.stallAfter(10);
    ASSERT_TRUE(jobs.start(ModelJob::inpainter()));
    EXPECT_TRUE(jobs.error(ModelJobs::kInpainter).isEmpty());
    // Cancelling is needed because the stalled hub would not let this job finish.
    jobs.cancel(ModelJobs::kInpainter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.running(ModelJobs::kInpainter); }, kWait));
}

TEST(ModelJobs, ARunningDownloadIsSeenByLaterObserversAndCancelsSilently) {
    qftest::FakeModelHub hub;
    hub.addInpainter();
    hub.stallAfter(100);
    ModelJobs jobs;
    bool thenRan = false;
    {
        // The view is the callback's context object. It dies at the end of this block, so the
        // callback must not run later, while the job itself carries on.
        QObject view;  // a row that goes away while its download runs
        ASSERT_TRUE(jobs.start(ModelJob::inpainter(), &view, [&](ModelJobs::Outcome) { thenRan = true; }));
    }
    // The hub sends 100 of the file's 325 bytes, then holds.
    const double part = 100.0 / 325.0;
    // Waits for the exact fraction, 100 / 325 or about 0.308. value_or(0) covers the case of no
    // progress, and the tolerance absorbs rounding in the division.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(jobs.progress(ModelJobs::kInpainter).value_or(0) - part) < 1e-9; }, kWait));

    // A row built now (a collapsed section opened again) finds it running.
    Watch later(jobs, ModelJobs::kInpainter);
    EXPECT_TRUE(jobs.running(ModelJobs::kInpainter));
    EXPECT_EQ(jobs.runningIds(), QStringList{ModelJobs::kInpainter});
    EXPECT_FALSE(jobs.start(ModelJob::inpainter()));
    // Still one request, so the refused start did not fetch the file again.
    EXPECT_EQ(hub.hits("LaMa/lama_fp32.onnx"), 1);

    jobs.cancel(ModelJobs::kInpainter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs.running(ModelJobs::kInpainter); }, kWait));
    // The observer joined midway, yet it gets the end report. A cancel has its own outcome and
    // leaves neither an error text nor a progress value.
    EXPECT_EQ(later.outcomes, std::vector<ModelJobs::Outcome>{ModelJobs::Outcome::cancelled});
    EXPECT_TRUE(jobs.error(ModelJobs::kInpainter).isEmpty());
    EXPECT_FALSE(jobs.progress(ModelJobs::kInpainter));
    EXPECT_FALSE(thenRan);
    EXPECT_FALSE(Inpainter::isInstalled());
    EXPECT_TRUE(noParts());
}

TEST(ModelJobs, QuittingCancelsAndWaitsForTheDownload) {
    qftest::FakeModelHub hub;
    hub.addInpainter();
    hub.stallAfter(100);
    auto jobs = std::make_unique<ModelJobs>();
    ASSERT_TRUE(jobs->start(ModelJob::inpainter()));
    // Some bytes must have arrived before quitting, so that shutdown meets a transfer that is
    // really under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs->progress(ModelJobs::kInpainter).value_or(0) > 0; }, kWait));
    jobs->shutdown();
    EXPECT_FALSE(jobs->start(ModelJob::inpainter()));  // nothing new once quitting
    // The checks that follow run without turning the event loop, so the partial file has to be
    // gone by the time the destructor returns.
    jobs.reset();
    EXPECT_TRUE(noParts());
    EXPECT_FALSE(Inpainter::isInstalled());
    QCoreApplication::processEvents();  // the late end report finds no owner
}

TEST(ModelJobs, ImportsTheModelsWhoseFilesLieInTheFolder) {
    const std::string weights(120, 'w'), projector(80, 'p');
    qftest::FakeModelHub hub;
    // The hub knows the files of a and b but not those of c.
    hub.add(nullptr, "a.gguf", weights).add(nullptr, "a-proj.gguf", projector);
    hub.add(nullptr, "b.gguf", weights).add(nullptr, "b-proj.gguf", projector);
    const LocalModel a{"a", "A", 0, ModelCatalog::file("a.gguf"), ModelCatalog::file("a-proj.gguf")};
    const LocalModel b{"b", "B", 0, ModelCatalog::file("b.gguf"), ModelCatalog::file("b-proj.gguf")};
    const LocalModel c{"c", "C", 0, ModelCatalog::file("c.gguf"), ModelCatalog::file("c-proj.gguf")};
    qftest::TempDir usb;
    writeFileAtomically(usb / "a.gguf", weights);
    writeFileAtomically(usb / "a-proj.gguf", projector);
    writeFileAtomically(usb / "b.gguf", weights);  // its projector is missing

    ModelJobs jobs;
    QStringList imported;
    QString lastError;
    bool done = false;
    QObject::connect(&jobs, &ModelJobs::importFinished, &jobs, [&](const QStringList& ids, const QString& error) {
        imported = ids;
        lastError = error;
        done = true;
    });
    // The import reports through the signal, so done is still false here and the second call meets
    // a running import.
    ASSERT_TRUE(jobs.importFolder(usb.path(), {a, b, c}));
    EXPECT_FALSE(jobs.importFolder(usb.path(), {a}));  // one import at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    EXPECT_FALSE(jobs.importing());
    // Only a has both files. b lacks its projector and supplies the error, and that does not undo
    // the import of a. c has no file in the folder and appears in neither result.
    EXPECT_EQ(imported, QStringList{"a"});
    EXPECT_EQ(lastError, "Không thấy tệp b-proj.gguf trong thư mục đã chọn.");
    EXPECT_TRUE(ModelStore::isInstalled(a));
    EXPECT_FALSE(ModelStore::isInstalled(b));
}

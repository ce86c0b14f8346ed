// The AI views' speed, offscreen: painting the style grid at scale 1 and 2;
// a strength drag at 120 moves a second with the grid shown (applyStyle plus
// the recipe assignment per move, the longest main-thread gap with the main
// thread's processor time in it, and its busiest turn); the agent's step
// log taking 1 000 steps at 50 a second; showing the provider settings; a
// 1 GiB model download from 127.0.0.1 with the model manager shown against
// the same download with no view (needs ~1 GiB free in the models folder).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ai_views
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/bench/bench_ai_views
//
// Targets: grid paint ≤ 2 ms, ≤ 1 ms per strength move with no gap over
// 16 ms, ≤ 2 ms per log append, settings shown ≤ 50 ms, the download with
// the manager shown: no gap over 16 ms and ≤ 1.05 × the time with no view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <memory>

#include "LoopbackModelHub.h"
#include "core/Settings.h"
#include "engine/ai/LocalModel.h"
#include "engine/ai/ModelStore.h"
#include "model/ondevice/ModelJobs.h"
#include "model/EditBook.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AgentSettingsView.h"
#include "ui/ai/LocalModelsView.h"
#include "ui/ai/StepLog.h"
#include "ui/ai/StyleGrid.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/Theme.h"

namespace fs = std::filesystem;

namespace {

// The main thread's own processor time, in nanoseconds.
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest wait between two turns of the main loop while `work` runs,
// and the main thread's processor time within it: on a shared machine a gap
// with little processor time is the thread waiting for a core, not work.
class GapMeter {
public:
    GapMeter() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed(), cpu = threadCpuNs();
            if (now - last_ > longest_) {
                longest_ = now - last_;
                longestCpu_ = cpu - lastCpu_;
            }
            busiest_ = std::max(busiest_, cpu - lastCpu_);
            last_ = now;
            lastCpu_ = cpu;
        });
        clock_.start();
        lastCpu_ = threadCpuNs();
        timer_.start();
    }
    double longestMs() const { return longest_ / 1e6; }
    double longestCpuMs() const { return longestCpu_ / 1e6; }
    // The most processor time the main thread spent between two turns.
    double busiestTurnMs() const { return busiest_ / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, lastCpu_ = 0;
    qint64 longest_ = 0, longestCpu_ = 0, busiest_ = 0;
};

// An editor with a photo open and analysed (report, analysis, previews).
struct AnalysedEditor {
    qf::EditBook book;
    std::unique_ptr<qf::EditorModel> editor = std::make_unique<qf::EditorModel>(book);
    bool ready = false;
    AnalysedEditor() {
        const fs::path photo = fs::temp_directory_path() / "qf-bench-ai-views.jpg";
        QImage picture(1600, 1067, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x / 7) % 256, (y / 5) % 256, (x + y) / 12 % 256));
        picture.save(QString::fromStdString(photo.string()), "JPG", 90);
        editor->open(QString::fromStdString(photo.string()));
        ready = QTest::qWaitFor(
            [&] { return editor->report().has_value() && !editor->styleThumbs().empty() && !editor->hasBackgroundWork(); },
            120000);
    }
};

void BM_StyleGridPaint(benchmark::State& state) {
    AnalysedEditor a;
    if (!a.ready) return state.SkipWithError("the photo was not analysed");
    qf::ui::StyleGrid grid(*a.editor);
    grid.resize(260, grid.sizeHint().height());
    grid.show();
    QTest::qWaitForWindowExposed(&grid);
    qf::ui::StyleTiles* tiles = grid.tiles();
    QImage target(tiles->size() * tiles->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(tiles->devicePixelRatioF());
    tiles->render(&target);  // the pictures are scaled once, here
    for (auto _ : state) {
        QPainter p(&target);
        tiles->render(&p);
    }
    state.counters["scale"] = tiles->devicePixelRatioF();
}
BENCHMARK(BM_StyleGridPaint)->Unit(benchmark::kMillisecond);

void BM_StrengthDrag(benchmark::State& state) {
    AnalysedEditor a;
    if (!a.ready) return state.SkipWithError("the photo was not analysed");
    qf::EditorModel& e = *a.editor;
    e.applyStyle(qf::PhotoStyle::warm);
    // The grid shown, as in the window: it follows every move.
    qf::ui::StyleGrid grid(e);
    grid.resize(260, grid.sizeHint().height());
    grid.show();
    QTest::qWaitForWindowExposed(&grid);
    for (auto _ : state) {
        GapMeter gaps;
        QElapsedTimer move;
        qint64 spent = 0;
        int moves = 0;
        QElapsedTimer wall;
        wall.start();
        // 120 moves a second for two seconds, between them the loop turns.
        for (int i = 0; i < 240; ++i) {
            move.start();
            e.applyStyle(qf::PhotoStyle::warm, 20 + (i % 120));
            spent += move.nsecsElapsed();
            ++moves;
            const qint64 due = qint64(i + 1) * 1000 / 120;
            while (wall.elapsed() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        state.SetIterationTime(double(spent) / 1e9 / moves);
        state.counters["longest_gap_ms"] = gaps.longestMs();
        state.counters["longest_gap_cpu_ms"] = gaps.longestCpuMs();
        state.counters["busiest_turn_cpu_ms"] = gaps.busiestTurnMs();
    }
    QTest::qWaitFor([&] { return !e.hasBackgroundWork(); }, 60000);
}
BENCHMARK(BM_StrengthDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One 1 GiB download of a catalogue model through the program's owner of
// model jobs, from 127.0.0.1, verified and installed; with the model manager
// shown when `shown`. The wall time, the longest main-thread gap and the
// main thread's processor time within it.
struct DownloadRun {
    double wallMs = 0, gapMs = 0, gapCpuMs = 0;
    bool installed = false;
};

DownloadRun downloadOnce(bool shown) {
    qfbench::LoopbackModelHub& hub = qfbench::LoopbackModelHub::shared();
    const qf::LocalModel model = qf::LocalModel::catalog().front();
    const qf::ModelFile file{QStringLiteral("bench/one.bin"), QString::fromStdString(hub.server.url("/one.bin")),
                             std::int64_t(hub.body.size()), QString::fromStdString(hub.digest)};
    std::error_code ec;
    fs::remove_all(qf::ModelStore::folder() / "bench", ec);
    fs::remove_all(qf::ModelStore::folder() / ".state", ec);
    QWidget window;
    if (shown) {
        auto* view = new qf::ui::LocalModelsView([] {}, &window, &window);
        window.resize(420, view->sizeHint().height());
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    DownloadRun run;
    bool done = false;
    GapMeter gaps;
    QElapsedTimer wall;
    wall.start();
    // Under the manager's model id, so the manager shows its bar.
    qf::ModelJobs::shared().start(qf::ModelJob{model.id, {file}, {}}, nullptr, [&](qf::ModelJobs::Outcome outcome) {
        run.installed = outcome == qf::ModelJobs::Outcome::installed;
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.wallMs = wall.nsecsElapsed() / 1e6;
    run.gapMs = gaps.longestMs();
    run.gapCpuMs = gaps.longestCpuMs();
    fs::remove_all(qf::ModelStore::folder() / "bench", ec);
    return run;
}

// Target: main-thread gaps ≤ 16 ms with the manager shown, and its wall time
// ≤ 1.05 × the same download with no view, in the same run.
void BM_DownloadWithManagerShown(benchmark::State& state) {
    qfbench::LoopbackModelHub::shared();  // the body and its digest, outside the timing
    for (auto _ : state) {
        const DownloadRun bare = downloadOnce(false);
        const DownloadRun shown = downloadOnce(true);
        if (!bare.installed || !shown.installed) return state.SkipWithError("the download did not install");
        state.SetIterationTime(shown.wallMs / 1e3);
        state.counters["bare_ms"] = bare.wallMs;
        state.counters["ratio"] = shown.wallMs / bare.wallMs;
        state.counters["longest_gap_ms"] = shown.gapMs;
        state.counters["longest_gap_cpu_ms"] = shown.gapCpuMs;
    }
}
BENCHMARK(BM_DownloadWithManagerShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StepLogAppend(benchmark::State& state) {
    for (auto _ : state) {
        qf::ui::StepLog log;
        log.resize(260, 400);
        log.show();
        QList<qf::AgentStep> steps;
        QElapsedTimer wall, one;
        wall.start();
        qint64 spent = 0, worst = 0;
        for (int i = 0; i < 1000; ++i) {
            steps << qf::AgentStep::make(i % 3 ? qf::AgentStep::Kind::action : qf::AgentStep::Kind::thought,
                                         QStringLiteral("Bước %1: tăng sáng vùng mặt thêm một chút cho rõ").arg(i));
            one.start();
            log.setSteps(steps);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const qint64 t = one.nsecsElapsed();
            spent += t;
            worst = std::max(worst, t);
            const qint64 due = qint64(i + 1) * 20;  // 50 a second
            while (wall.elapsed() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        state.SetIterationTime(double(spent) / 1e9 / 1000);
        state.counters["worst_append_ms"] = worst / 1e6;
    }
}
BENCHMARK(BM_StepLogAppend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SettingsPopoverShown(benchmark::State& state) {
    qf::Settings::shared().setString(QStringLiteral("agent.provider"), QStringLiteral("local"));
    QWidget anchor;
    anchor.resize(300, 40);
    anchor.show();
    QTest::qWaitForWindowExposed(&anchor);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto* pop = new qf::ui::PopoverFrame(420, &anchor);
        auto* view = new qf::ui::AgentSettingsView([] {}, &anchor, pop);
        pop->popUp(&anchor);
        QCoreApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        (void)view;
        pop->close();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SettingsPopoverShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qputenv("QUILLFRAME_FRESH", "1");
    QApplication app(argc, argv);
    qf::ui::theme::applyDarkAppearance(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The window's speed, offscreen: launch to a first-frame snapshot (against a
// bare QMainWindow program in the same run), repainting a 2400-pixel preview
// into a 1600 × 1000 canvas, switching tabs to painted content, and one pan
// frame of the zoom view.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ui
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/canvas/ZoomView.h"
#include "ui/window/ContentView.h"
#include "ui/window/MainWindow.h"

namespace fs = std::filesystem;

namespace {

using qfbench::NoPrompts;

// Milliseconds from starting `program` until it wrote its snapshot.
double launchToSnapshot(const QString& program, const QStringList& args, const fs::path& home) {
    const fs::path shot = home / "shot.png";
    fs::remove(shot);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("QUILLFRAME_FRESH", "1");
    env.insert("QUILLFRAME_SNAPSHOT", QString::fromStdString(shot.string()));
    env.insert("QUILLFRAME_SNAPSHOT_DELAY", "0");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    while (!fs::exists(shot) && t.elapsed() < 30000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.kill();
    p.waitForFinished();
    return ms;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / ("qfbench-ui-" + std::to_string(::getpid()));
    fs::create_directories(home);
    const QString self = QCoreApplication::applicationFilePath();
    const QString app = QFileInfo(self).absolutePath() + QStringLiteral("/../bin/quillframe");
    double bare = 0, full = 0;
    for (auto _ : state) {
        bare = launchToSnapshot(self, {QStringLiteral("--bare-window")}, home);
        full = launchToSnapshot(app, {}, home);
        state.SetIterationTime(full / 1000);
    }
    state.counters["bare_ms"] = bare;
    state.counters["quillframe_ms"] = full;
    state.counters["ratio"] = full / std::max(bare, 1e-3);
    fs::remove_all(home);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A window over one tab with a photo open, 1600 × 1000 of canvas.
struct Window {
    NoPrompts prompts;
    qf::WorkspaceManager manager{prompts, qf::Settings::shared()};
    qf::ui::MainWindow window{manager};

    Window() {
        window.resize(1600, 1000 + 30 + 40 + 26);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    bool open(const fs::path& photo) {
        manager.openPhotos(QString::fromStdString(photo.string()));
        qf::EditorModel& e = manager.current().editor();
        manager.current().library().setShowGrid(false);
        return QTest::qWaitFor([&] { return !e.displayImage().isNull() && !e.hasBackgroundWork(); }, 60000);
    }
};

void BM_RepaintPreview(benchmark::State& state) {
    Window w;
    if (!w.open(qfbench::sharedData() / "raw" / "colorchart.dng")) return state.SkipWithError("no photo");
    auto* canvas = w.window.currentContent()->canvas();
    canvas->resize(1600, 1000);
    canvas->photo()->repaint();
    for (auto _ : state) canvas->photo()->repaint();
    state.counters["preview_px"] = w.manager.current().editor().displayImage().width();
}
BENCHMARK(BM_RepaintPreview)->Unit(benchmark::kMillisecond);

void BM_TabSwitch(benchmark::State& state) {
    Window w;
    const fs::path jpeg = qfbench::sharedData() / "jpeg";
    if (!w.open(jpeg / "DSCN0010.jpg")) return state.SkipWithError("no photo");
    const QUuid first = w.manager.current().id();
    w.manager.newTab();
    if (!w.open(qfbench::sharedData() / "raw" / "colorchart.dng")) return state.SkipWithError("no photo");
    const QUuid second = w.manager.current().id();
    bool toFirst = true;
    for (auto _ : state) {
        w.manager.setSelectedID(toFirst ? first : second);
        w.window.repaint();
        toFirst = !toFirst;
    }
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond);

void BM_ZoomPanFrame(benchmark::State& state) {
    Window w;
    if (!w.open(qfbench::sharedData() / "raw" / "colorchart.dng")) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    e.setZoom(2.0, QPointF(0.5, 0.5));
    if (!QTest::qWaitFor([&] { return !e.zoomImage().isNull() && !e.hasBackgroundWork(); }, 60000))
        return state.SkipWithError("no zoom render");
    auto* zoom = w.window.currentContent()->canvas()->zoom();
    const QPoint mid = zoom->rect().center();
    QTest::mousePress(zoom, Qt::LeftButton, {}, mid);
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 3) % 200;
        QTest::mouseMove(zoom, mid + QPoint(dx, 0));
        zoom->repaint();
    }
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, mid + QPoint(dx, 0));
}
BENCHMARK(BM_ZoomPanFrame)->Unit(benchmark::kMillisecond);

// The baseline of the launch benchmark: a bare main window that writes the
// same snapshot once shown.
int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1440, 900);
    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.grab().save(qEnvironmentVariable("QUILLFRAME_SNAPSHOT"), "PNG");
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--bare-window") return bareWindow(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qputenv("QUILLFRAME_FRESH", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

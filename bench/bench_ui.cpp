// The window's speed, offscreen: launch to a first-frame snapshot (against a
// bare QMainWindow program in the same run), repainting a 2400-pixel preview
// into a 1600 × 1000 canvas, switching tabs to painted content, one pan
// frame of the zoom view, and the inspector: an exposure drag on the 24 MP
// DNG to the repainted canvas (median under 33 ms, p95 under 50 ms, at most
// 1.2 times the editor alone in the same run; the largest gap between
// handled moves at 120 moves/s under 16 ms), one inspector update per recipe change (under
// 2 ms) and an inspector tab switch (under 30 ms); the tools over the photo:
// brush and heal strokes to the repainted canvas, the live stroke's paint
// time and main-thread gaps, and a radial handle drag.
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

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>
#include <thread>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/LayerOverlay.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/BrushPainter.h"
#include "ui/canvas/ZoomView.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SliderTrack.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/panels/SliderColumn.h"
#include "ui/window/ContentView.h"
#include "ui/window/MainWindow.h"
#include "WidgetBenchMain.h"

namespace fs = std::filesystem;

namespace {

using qfbench::median;
using qfbench::NoPrompts;
using qfbench::PaintCounter;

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

// ---- The inspector -------------------------------------------------------

const fs::path& bigDng() {
    static const qfbench::BigDng dng(fs::temp_directory_path() / "quillframe-bench-ui-24mp.dng");
    return dng.path();
}

qf::ui::SliderTrack* exposureTrack(Window& w) {
    auto* inspector = w.window.currentContent()->inspector();
    inspector->chooseTab(qf::ui::InspectorTab::basic);
    auto* light = inspector->section(QStringLiteral("light"));
    auto* column = light ? qobject_cast<qf::ui::SliderColumn*>(light->content()) : nullptr;
    return column ? column->sliders().value(0)->track() : nullptr;
}

void sendMouse(QWidget* w, QEvent::Type type, double x) {
    const QPointF pos(x, w->height() / 2.0);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    auto* e = new QMouseEvent(type, pos, w->mapToGlobal(pos), button, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::postEvent(w, e);
}

// The time from posting an event to the preview it causes being published
// and painted on the canvas.
struct RepaintClock {
    RepaintClock(qf::EditorModel& editor, QWidget* photo) : e(editor) {
        photo->installEventFilter(&counter);
        QObject::connect(&e, &qf::EditorModel::displayImageChanged, &counter, [this] { ++published; });
    }
    double time(const std::function<void()>& post) {
        const int paintsBefore = counter.paints, before = published;
        QElapsedTimer t;
        t.start();
        post();
        while (!(published > before && counter.paints > paintsBefore && !e.hasBackgroundWork()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
        return double(t.nsecsElapsed()) / 1e6;
    }
    qf::EditorModel& e;
    PaintCounter counter;
    int published = 0;
};

void BM_ExposureDragToCanvas(benchmark::State& state) {
    Window w;
    if (!w.open(bigDng())) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    e.setAdjustments(qfbench::typicalRecipe());
    QTest::qWaitFor([&] { return !e.hasBackgroundWork(); }, 60000);
    qf::ui::SliderTrack* track = exposureTrack(w);
    if (!track) return state.SkipWithError("no exposure slider");
    auto* photo = w.window.currentContent()->canvas()->photo();
    RepaintClock clock(e, photo);
    int& published = clock.published;
    auto waitFor = [](auto done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
    };

    // The editor alone: a recipe change to the published preview.
    std::vector<double> editorOnly;
    for (int i = 0; i < 9; ++i) {
        qf::Adjustments a = e.adjustments();
        a.exposure = 0.01 * (i + 1);
        const int before = published;
        QElapsedTimer t;
        t.start();
        e.setAdjustments(a);
        waitFor([&] { return published > before && !e.hasBackgroundWork(); });
        editorOnly.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // A drag through the event loop to the repainted canvas.
    double x = track->knobX();
    sendMouse(track, QEvent::MouseButtonPress, x);
    waitFor([&] { return !e.hasBackgroundWork(); });
    std::vector<double> drag;
    for (auto _ : state) {
        x = x + 3 > track->width() ? track->knobX() - 60 : x + 3;
        const double ms = clock.time([&] { sendMouse(track, QEvent::MouseMove, x); });
        drag.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    sendMouse(track, QEvent::MouseButtonRelease, x);
    QCoreApplication::processEvents();
    std::vector<double> sorted = drag;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = median(drag);
    state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    state.counters["editor_ms"] = median(editorOnly);
    state.counters["ratio"] = median(drag) / std::max(median(editorOnly), 1e-3);
}
BENCHMARK(BM_ExposureDragToCanvas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Moves posted at 120 per second for two seconds: the largest gap between
// two handled moves on the main thread.
void BM_DragEventGaps(benchmark::State& state) {
    Window w;
    if (!w.open(bigDng())) return state.SkipWithError("no photo");
    qf::ui::SliderTrack* track = exposureTrack(w);
    if (!track) return state.SkipWithError("no exposure slider");
    struct Stamp : QObject {
        std::vector<double> at;
        QElapsedTimer clock;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove) at.push_back(double(clock.nsecsElapsed()) / 1e6);
            return false;
        }
    } stamp;
    track->installEventFilter(&stamp);
    double worst = 0;
    for (auto _ : state) {
        stamp.at.clear();
        stamp.clock.start();
        double x = track->knobX();
        sendMouse(track, QEvent::MouseButtonPress, x);
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        int moves = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            x = std::fmod(x + 2, double(track->width()));
            sendMouse(track, QEvent::MouseMove, x);
            ++moves;
        });
        timer.start(1000 / 120);
        while (moves < 240) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
        timer.stop();
        sendMouse(track, QEvent::MouseButtonRelease, x);
        QCoreApplication::processEvents();
        // The gap beyond the 8.3 ms the moves are apart.
        for (size_t i = 1; i < stamp.at.size(); ++i) worst = std::max(worst, stamp.at[i] - stamp.at[i - 1] - 1000.0 / 120);
    }
    state.counters["worst_gap_ms"] = worst;
}
BENCHMARK(BM_DragEventGaps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InspectorUpdate(benchmark::State& state) {
    Window w;
    if (!w.open(qfbench::sharedData() / "raw" / "colorchart.dng")) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    w.window.currentContent()->inspector()->chooseTab(qf::ui::InspectorTab::basic);
    // Every test and visible control follows one recipe change.
    for (auto _ : state) emit e.adjustmentsChanged();
}
BENCHMARK(BM_InspectorUpdate)->Unit(benchmark::kMicrosecond);

void BM_InspectorTabSwitch(benchmark::State& state) {
    Window w;
    if (!w.open(qfbench::sharedData() / "raw" / "colorchart.dng")) return state.SkipWithError("no photo");
    auto* inspector = w.window.currentContent()->inspector();
    bool toFix = true;
    for (auto _ : state) {
        inspector->chooseTab(toFix ? qf::ui::InspectorTab::fix : qf::ui::InspectorTab::basic);
        inspector->repaint();
        toFix = !toFix;
    }
    inspector->chooseTab(qf::ui::InspectorTab::basic);
}
BENCHMARK(BM_InspectorTabSwitch)->Unit(benchmark::kMillisecond);

// ---- The tools over the photo ---------------------------------------------

// Posts a mouse event at a point of the widget.
void sendMouseAt(QWidget* w, QEvent::Type type, QPointF pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(w, new QMouseEvent(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier));
}

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
}

// One stroke (press, 40 moves, release) posted to a brush on the canvas of
// the 24 MP DNG, to the repainted canvas with the stroke applied: a brush
// layer (median under 150 ms, p95 under 250 ms, at most twice the exposure
// drag of the same run) or a heal stroke with the classic fill.
void strokeToCanvas(benchmark::State& state, bool heal) {
    Window w;
    if (!w.open(bigDng())) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    e.setAdjustments(qfbench::typicalRecipe());
    qf::Settings::shared().setBool("heal.ai", false);
    if (heal)
        e.setHealMode(true);
    else
        e.addLayer(qf::MaskLayer::Kind::brush);
    waitUntil([&] { return !e.hasBackgroundWork(); });
    auto* photo = w.window.currentContent()->canvas()->photo();
    qf::ui::BrushPainter* brush = nullptr;
    for (auto* b : photo->findChildren<qf::ui::BrushPainter*>())
        if (b->isVisible()) brush = b;
    if (!brush) return state.SkipWithError("no brush");
    RepaintClock clock(e, photo);
    std::vector<double> times;
    int round = 0;
    for (auto _ : state) {
        const double y = brush->height() * (0.2 + 0.05 * (round++ % 12));
        const double ms = clock.time([&] {
            sendMouseAt(brush, QEvent::MouseButtonPress, QPointF(brush->width() * 0.2, y));
            for (int i = 1; i <= 40; ++i)
                sendMouseAt(brush, QEvent::MouseMove, QPointF(brush->width() * (0.2 + 0.01 * i), y));
            sendMouseAt(brush, QEvent::MouseButtonRelease, QPointF(brush->width() * 0.6, y));
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    qf::Settings::shared().remove("heal.ai");
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = median(times);
    state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}
void BM_BrushStrokeToCanvas(benchmark::State& state) { strokeToCanvas(state, false); }
void BM_HealStrokeToCanvas(benchmark::State& state) { strokeToCanvas(state, true); }
BENCHMARK(BM_BrushStrokeToCanvas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_HealStrokeToCanvas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A radial layer's centre dragged 3 points per move on the 24 MP DNG: each
// move to the repainted canvas (median under 100 ms).
void BM_RadialHandleDrag(benchmark::State& state) {
    Window w;
    if (!w.open(bigDng())) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    e.setAdjustments(qfbench::typicalRecipe());
    e.addLayer(qf::MaskLayer::Kind::radial);
    waitUntil([&] { return !e.hasBackgroundWork(); });
    auto* photo = w.window.currentContent()->canvas()->photo();
    auto* overlay = photo->findChild<qf::ui::LayerOverlay*>();
    if (!overlay || !overlay->isVisible()) return state.SkipWithError("no layer overlay");
    QPointF at = *overlay->handlePosition(qf::ui::LayerOverlay::Handle::centre);
    sendMouseAt(overlay, QEvent::MouseButtonPress, at);
    at += QPointF(12, 0);  // past the drag threshold
    sendMouseAt(overlay, QEvent::MouseMove, at);
    waitUntil([&] { return !e.hasBackgroundWork(); });
    std::vector<double> times;
    RepaintClock clock(e, photo);
    int step = 3;
    for (auto _ : state) {
        if (at.x() > overlay->width() * 0.8 || at.x() < overlay->width() * 0.2) step = -step;
        at += QPointF(step, 0);
        const double ms = clock.time([&] { sendMouseAt(overlay, QEvent::MouseMove, at); });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    sendMouseAt(overlay, QEvent::MouseButtonRelease, at);
    QCoreApplication::processEvents();
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_RadialHandleDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The main thread's share of a heal stroke on the 24 MP DNG (also at
// QT_SCALE_FACTOR=2): under 16 ms, since the clone source is chosen on the
// render queue (about 30 ms of processor time on a 2400 × 1600 display).
void BM_AddHealMainThread(benchmark::State& state) {
    Window w;
    if (!w.open(bigDng())) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.manager.current().editor();
    qf::BrushStroke stroke;
    for (int i = 0; i < 40; ++i) stroke.points.append(qf::NPoint{0.3 + 0.004 * i, 0.4 + 0.002 * i});
    stroke.radius = 0.04;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        e.addHeal(stroke);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        state.PauseTiming();
        e.undoStroke(qf::EditorModel::healKey());
        waitUntil([&] { return !e.hasBackgroundWork(); });
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(times);
    state.counters["display_px"] = e.displayImage().width() * e.displayImage().height();
}
BENCHMARK(BM_AddHealMainThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    qfbench::runWidgetBenchmarks(argc, argv);
    return 0;
}

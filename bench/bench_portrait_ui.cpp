// The portrait tab's speed in the real window, offscreen, on the astronaut
// scaled to 2400 px with the typical portrait recipe:
// - a "Mịn da" drag to the repainted canvas (median under 110 ms, p95 under
//   180 ms, at most 1.2 times the editor alone in the same run);
// - a brush drag of 2 000 points: each move handled and repainted in under
//   4 ms, no render during the drag and exactly one after the release;
// - the tab with every section expanded and three garments built in under
//   60 ms, one update per recipe change under 3 ms, and the chips painted
//   under 30 ms after opening a photo whose faces are cached.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_portrait_ui
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/canvas/PortraitCanvas.h"
#include "ui/controls/BrushPainter.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SliderTrack.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/inspector/SectionTable.h"
#include "ui/portrait/FaceChips.h"
#include "ui/portrait/FaceThumbFeed.h"
#include "ui/portrait/PeoplePanel.h"
#include "ui/portrait/SkinPanel.h"
#include "ui/window/ContentView.h"
#include "ui/window/MainWindow.h"
#include "WidgetBenchMain.h"

namespace fs = std::filesystem;

namespace {

using qfbench::median;
using qfbench::PaintCounter;

// The astronaut at 2400 px, twice (a second photo to switch to).
const fs::path& scratch() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("qf-bench-portrait-ui-" + std::to_string(::getpid()));
        qfbench::writeAstronauts(d, {"a.png", "b.png"});
        return d;
    }();
    return dir;
}

qf::Adjustments portraitRecipe() { return qfbench::typicalPortraitRecipe(); }

struct Window {
    qfbench::NoPrompts prompts;
    qf::WorkspaceManager manager{prompts, qf::Settings::shared()};
    qf::ui::MainWindow window{manager};

    Window() {
        for (const auto* s : qf::ui::sectionsOf(qf::ui::InspectorTab::portrait))
            qf::Settings::shared().remove(qf::ui::PanelSection::settingsKey(QString::fromLatin1(s->id)));
        window.resize(1600, 1000 + 30 + 40 + 26);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("the window was never exposed");
    }
    qf::EditorModel& editor() { return manager.current().editor(); }
    bool settled() { return !editor().hasBackgroundWork() && !editor().commitPending() && !editor().isLoading(); }
    bool open(const fs::path& photo) {
        manager.openPhotos(QString::fromStdString(photo.string()));
        manager.current().library().setShowGrid(false);
        const QString path = QString::fromStdString(photo.string());
        return QTest::qWaitFor(
            [&] { return editor().photoPath() == path && !editor().displayImage().isNull() && settled(); }, 120000);
    }
    qf::ui::InspectorView* inspector() { return window.currentContent()->inspector(); }
    template <typename Panel>
    Panel* panel(const char* id) {
        auto* s = inspector()->section(QString::fromLatin1(id));
        return s ? qobject_cast<Panel*>(s->content()) : nullptr;
    }
};

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    auto* e = new QMouseEvent(type, pos, w->mapToGlobal(pos), button, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::postEvent(w, e);
}

void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
}

double percentile95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

void BM_SkinDragToCanvas(benchmark::State& state) {
    Window w;
    if (!w.open(scratch() / "a.png")) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.editor();
    e.setAdjustments(portraitRecipe());
    waitFor([&] { return w.settled(); });
    w.inspector()->chooseTab(qf::ui::InspectorTab::portrait);
    auto* skin = w.panel<qf::ui::SkinPanel>("skin");
    if (!skin) return state.SkipWithError("no skin panel");
    qf::ui::SliderTrack* track = skin->slider("Mịn da")->track();
    auto* photo = w.window.currentContent()->canvas()->photo();
    PaintCounter counter;
    photo->installEventFilter(&counter);
    int published = 0;
    QObject::connect(&e, &qf::EditorModel::displayImageChanged, &counter, [&] { ++published; });

    // The editor alone: a new smoothing value to the published preview.
    std::vector<double> editorOnly;
    for (int i = 0; i < 9; ++i) {
        qf::Adjustments a = e.adjustments();
        a.portrait.smooth = 41 + i;
        const int before = published;
        QElapsedTimer t;
        t.start();
        e.setAdjustments(a);
        waitFor([&] { return published > before && !e.hasBackgroundWork(); });
        editorOnly.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double y = track->height() / 2.0;
    double x = track->knobX();
    sendMouse(track, QEvent::MouseButtonPress, {x, y});
    waitFor([&] { return !e.hasBackgroundWork(); });
    std::vector<double> drag;
    for (auto _ : state) {
        x = x + 3 > track->width() ? track->knobX() - 60 : x + 3;
        const int paintsBefore = counter.paints, before = published;
        QElapsedTimer t;
        t.start();
        sendMouse(track, QEvent::MouseMove, {x, y});
        waitFor([&] { return published > before && counter.paints > paintsBefore && !e.hasBackgroundWork(); });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        drag.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    sendMouse(track, QEvent::MouseButtonRelease, {x, y});
    QCoreApplication::processEvents();
    state.counters["median_ms"] = median(drag);
    state.counters["p95_ms"] = percentile95(drag);
    state.counters["editor_ms"] = median(editorOnly);
    state.counters["ratio"] = median(drag) / std::max(median(editorOnly), 1e-3);
}
BENCHMARK(BM_SkinDragToCanvas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BrushDrag(benchmark::State& state) {
    Window w;
    if (!w.open(scratch() / "a.png")) return state.SkipWithError("no photo");
    qf::EditorModel& e = w.editor();
    e.setAdjustments(portraitRecipe());
    e.setPortraitBrush(qf::PortraitBrushTarget::skin());
    waitFor([&] { return w.settled(); });
    auto* layer = w.window.currentContent()->canvas()->photo()->findChild<qf::ui::PortraitCanvas*>();
    qf::ui::BrushPainter* photo = layer ? layer->painter() : nullptr;
    if (!photo) return state.SkipWithError("no painter");
    int renders = 0;
    QObject::connect(&e, &qf::EditorModel::displayImageChanged, photo, [&] { ++renders; });
    std::vector<double> moves;
    int rendersInDrag = 0, rendersAfter = 0;
    // Every move must reach the screen within its own time.
    PaintCounter brushPaints;
    photo->installEventFilter(&brushPaints);
    int paintsBefore = 0, unpainted = 0;
    for (auto _ : state) {
        moves.clear();
        renders = 0;
        const QRectF r = photo->rect();
        QTest::mousePress(photo, Qt::LeftButton, {}, r.center().toPoint());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        paintsBefore = brushPaints.paints;
        for (int i = 0; i < 2000; ++i) {
            const double t = i / 2000.0;
            const QPointF at(r.left() + r.width() * (0.1 + 0.8 * t),
                             r.top() + r.height() * (0.5 + 0.3 * std::sin(t * 40)));
            QElapsedTimer clock;
            clock.start();
            QMouseEvent move(QEvent::MouseMove, at, photo->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(photo, &move);
            // What the event loop does next: the window paints the rectangles
            // the move dirtied (a repaint() of the window would paint all of
            // it, inspector and scroll bars included).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            moves.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (brushPaints.paints == paintsBefore) ++unpainted;
            paintsBefore = brushPaints.paints;
        }
        rendersInDrag = renders;
        QTest::mouseRelease(photo, Qt::LeftButton, {}, r.center().toPoint());
        waitFor([&] { return w.settled(); });
        rendersAfter = renders - rendersInDrag;
        // Undo the stroke so every iteration paints on the same recipe.
        e.undo();
        waitFor([&] { return w.settled(); });
    }
    state.counters["move_median_ms"] = median(moves);
    state.counters["move_p95_ms"] = percentile95(moves);
    state.counters["move_max_ms"] = moves.empty() ? 0 : *std::max_element(moves.begin(), moves.end());
    state.counters["moves_unpainted"] = unpainted;
    state.counters["renders_in_drag"] = rendersInDrag;
    state.counters["renders_after"] = rendersAfter;
}
BENCHMARK(BM_BrushDrag)->Unit(benchmark::kMillisecond)->Iterations(1);

// The portrait tab with every section expanded and three garments.
void withThreeGarments(Window& w) {
    qf::Adjustments a = portraitRecipe();
    for (int i = 0; i < 3; ++i) {
        qf::ClothesRecolor g;
        g.point = {0.3 + 0.2 * i, 0.8};
        a.portrait.clothes.push_back(g);
    }
    w.editor().setAdjustments(a);
    waitFor([&] { return w.settled(); });
}

void BM_PortraitTabBuild(benchmark::State& state) {
    Window w;
    if (!w.open(scratch() / "a.png")) return state.SkipWithError("no photo");
    withThreeGarments(w);
    bool portrait = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.inspector()->chooseTab(portrait ? qf::ui::InspectorTab::portrait : qf::ui::InspectorTab::basic);
        w.inspector()->repaint();
        if (portrait)
            state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        else
            state.SetIterationTime(0);
        portrait = !portrait;
    }
}
BENCHMARK(BM_PortraitTabBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PortraitTabUpdate(benchmark::State& state) {
    Window w;
    if (!w.open(scratch() / "a.png")) return state.SkipWithError("no photo");
    withThreeGarments(w);
    w.inspector()->chooseTab(qf::ui::InspectorTab::portrait);
    qf::EditorModel& e = w.editor();
    // Every panel, card and row follows one recipe change.
    for (auto _ : state) emit e.adjustmentsChanged();
}
BENCHMARK(BM_PortraitTabUpdate)->Unit(benchmark::kMicrosecond);

void BM_ChipsAfterOpen(benchmark::State& state) {
    Window w;
    // Both photos carry portrait settings: the first render after an open
    // finds the faces, and the chips, queued behind it, only crop them. The
    // time is from the new photo's first picture to its chips on screen.
    for (const char* name : {"b.png", "a.png"}) {
        if (!w.open(scratch() / name)) return state.SkipWithError("no photo");
        w.editor().setAdjustments(portraitRecipe());
        waitFor([&] { return w.settled(); });
    }
    w.inspector()->chooseTab(qf::ui::InspectorTab::portrait);
    auto* people = w.panel<qf::ui::PeoplePanel>("people");
    if (!people) return state.SkipWithError("no people panel");
    waitFor([&] { return w.settled() && !people->feed()->stale(); });
    // When the new photo's first picture is published and when its chips
    // are first painted, on one clock: the chips may also land first.
    QElapsedTimer clock;
    clock.start();
    QString path;
    qint64 pictureAt = -1, chipsAt = -1;
    struct ChipPaints : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted();
            return false;
        }
    } chipPaints;
    chipPaints.painted = [&] {
        if (chipsAt < 0 && w.editor().photoPath() == path && !people->feed()->stale()) chipsAt = clock.nsecsElapsed();
    };
    people->chips()->strip()->installEventFilter(&chipPaints);
    QObject::connect(&w.editor(), &qf::EditorModel::displayImageChanged, &chipPaints, [&] {
        if (pictureAt < 0 && w.editor().photoPath() == path && !w.editor().displayImage().isNull())
            pictureAt = clock.nsecsElapsed();
    });
    bool toB = true;
    std::vector<double> late;
    for (auto _ : state) {
        const fs::path next = scratch() / (toB ? "b.png" : "a.png");
        path = QString::fromStdString(next.string());
        pictureAt = chipsAt = -1;
        w.manager.openPhotos(path);
        waitFor([&] { return pictureAt >= 0 && chipsAt >= 0; });
        const double ms = std::max<qint64>(0, chipsAt - pictureAt) / 1e6;
        late.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        waitFor([&] { return w.settled(); });
        toB = !toB;
    }
    state.counters["max_ms"] = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
}
BENCHMARK(BM_ChipsAfterOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qfbench::runWidgetBenchmarks(argc, argv);
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}

// The library grid's speed, offscreen, over folders of generated JPEGs:
// opening 2 000 photos to the first painted cells and to every visible
// thumbnail; one scroll frame of a 1400 × 860 grid of 10 000 photos with
// cached thumbnails, against the same list view with an empty delegate in the
// same run; a search keystroke to the repainted grid over 10 000 photos; and
// the memory the listing and an end-to-end scroll take.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_library_view
//
// The CPU column is the main thread's time per iteration (the views and the
// filtering run there).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "BenchSupport.h"
#include "ViewFrames.h"
#include "core/Settings.h"
#include "engine/source/Thumbnails.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/library/GridView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/PhotoListView.h"
#include "ui/library/ThumbnailFeed.h"
#include "ui/window/ContentView.h"
#include "ui/window/MainWindow.h"
#include "WidgetBenchMain.h"

namespace fs = std::filesystem;

namespace {

using qfbench::NoPrompts;
using qfbench::scrollFrames;

// A folder of `count` JPEGs (one small picture, copied under numbered names).
fs::path folderOf(int count) {
    const fs::path dir = fs::temp_directory_path() / ("qf-bench-library-" + std::to_string(count));
    qfbench::jpegFolder(dir, count, "p", ".jpg");
    return dir;
}

double residentMB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct Window {
    NoPrompts prompts;
    qf::WorkspaceManager manager{prompts, qf::Settings::shared()};
    qf::ui::MainWindow window{manager};

    Window() {
        qf::Settings::shared().remove(QStringLiteral("grid.size"));
        window.resize(1440, 900);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    qf::LibraryModel& library() { return manager.current().library(); }
    qf::ui::PhotoListView* grid() { return window.currentContent()->gridView()->grid(); }
    qf::ui::ThumbnailFeed* feed() { return window.currentContent()->findChild<qf::ui::ThumbnailFeed*>(); }
    bool open(const fs::path& folder) {
        manager.openPhotos(QString::fromStdString(folder.string()));
        return QTest::qWaitFor([&] { return !library().isLoading() && !library().items().isEmpty() && grid()->isVisible(); },
                               120000);
    }
    // Every cell in view has its thumbnail.
    bool allShown() {
        grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        return feed()->pendingCount() == 0;
    }
};

void BM_OpenToPaintedGrid(benchmark::State& state) {
    const fs::path folder = folderOf(2000);
    for (auto _ : state) {
        qf::Thumbnails::shared().waitIdle();
        qf::Thumbnails::shared().cache().removeAll();
        Window w;
        QElapsedTimer t;
        t.start();
        if (!w.open(folder)) return state.SkipWithError("folder did not open");
        w.grid()->viewport()->repaint();
        const double painted = t.nsecsElapsed() / 1e6;
        if (!QTest::qWaitFor([&] { return w.allShown(); }, 60000)) return state.SkipWithError("thumbnails missing");
        const double shown = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(shown / 1000);
        state.counters["first_cells_ms"] = painted;
        state.counters["all_visible_ms"] = shown;
    }
}
BENCHMARK(BM_OpenToPaintedGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollFrame(benchmark::State& state) {
    const fs::path folder = folderOf(10000);
    Window w;
    if (!w.open(folder)) return state.SkipWithError("folder did not open");
    auto* grid = w.grid();
    w.window.currentContent()->gridView()->resize(1400, 860 + 48 + 32 + 26);
    // Cached thumbnails for the rows the frames pass over.
    QImage thumb(240, 160, QImage::Format_RGBX8888);  // 2 500 of them fit the cache's byte budget
    thumb.fill(QColor(90, 120, 150));
    const QStringList paths = w.library().visiblePaths();
    for (int i = 0; i < std::min<qsizetype>(2500, paths.size()); ++i) qf::Thumbnails::shared().cache().setObject(paths[i], thumb);
    scrollFrames(grid, 200);  // warm the scaled pixmaps

    // The baseline: the same list view over the same number of rows, painting nothing.
    QListView bare;
    QStringListModel rows(paths);
    bare.setModel(&rows);
    bare.setItemDelegate(new QStyledItemDelegate(&bare));
    struct Empty : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    };
    bare.setItemDelegate(new Empty(&bare));
    bare.setViewMode(QListView::ListMode);
    bare.setFlow(QListView::LeftToRight);
    bare.setWrapping(true);
    bare.setResizeMode(QListView::Adjust);
    bare.setUniformItemSizes(true);
    bare.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    bare.setGridSize(grid->gridSize());
    bare.resize(1400, 860);
    bare.show();
    QTest::qWaitForWindowExposed(&bare);

    for (auto _ : state) {
        const auto [median, p99] = scrollFrames(grid, 300);
        const auto [bareMedian, bareP99] = scrollFrames(&bare, 300);
        state.SetIterationTime(median / 1000);
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["empty_median_ms"] = bareMedian;
        state.counters["ratio"] = median / std::max(bareMedian, 1e-3);
    }
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchKeystroke(benchmark::State& state) {
    const fs::path folder = folderOf(10000);
    Window w;
    if (!w.open(folder)) return state.SkipWithError("folder did not open");
    const QStringList texts{"p1", "p12", "p123", "p12", "p1", ""};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.library().setSearchText(texts[i++ % texts.size()]);
        w.grid()->viewport()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    // Of which: the library's filtering alone, with a search typed.
    w.library().setSearchText(QStringLiteral("p12"));
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 5; ++k) benchmark::DoNotOptimize(w.library().visible());
    state.counters["visible_ms"] = t.nsecsElapsed() / 5e6;
}
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MemoryTenThousand(benchmark::State& state) {
    const fs::path folder = folderOf(10000);
    for (auto _ : state) {
        qf::Thumbnails::shared().waitIdle();
        qf::Thumbnails::shared().cache().removeAll();
        Window w;
        QCoreApplication::processEvents();
        const double empty = residentMB();
        if (!w.open(folder)) return state.SkipWithError("folder did not open");
        QTest::qWaitFor([&] { return w.allShown(); }, 60000);
        const double listed = residentMB();
        QScrollBar* bar = w.grid()->verticalScrollBar();
        for (int v = 0; v <= bar->maximum(); v += w.grid()->viewport()->height()) {
            bar->setValue(v);
            QTest::qWaitFor([&] { return w.allShown(); }, 60000);
        }
        const double scrolled = residentMB();
        state.SetIterationTime(1);
        state.counters["listed_above_empty_mb"] = listed - empty;
        state.counters["scrolled_above_empty_mb"] = scrolled - empty;
    }
}
BENCHMARK(BM_MemoryTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qfbench::runWidgetBenchmarks(argc, argv);
    return 0;
}

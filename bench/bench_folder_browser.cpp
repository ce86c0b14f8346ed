// The folder browser's tree, offscreen, over generated folders: unfolding a
// folder of 5 000 sub-folders, from its listing landing to the painted rows;
// one scroll frame of a tree of 20 000 rows, against a bare QListView of as
// many rows in the same run.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_folder_browser
//
// Times are the main thread's (the tree is built and painted there).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include "ViewFrames.h"
#include "core/Settings.h"
#include "model/browser/FolderBrowserModel.h"
#include "ui/browser/BrowserListView.h"
#include "ui/browser/ListBrowser.h"

namespace fs = std::filesystem;

namespace {

// `root`/<name> holding `count` empty sub-folders, made once.
fs::path foldersOf(const std::string& name, int count) {
    const fs::path dir = fs::temp_directory_path() / "qf-bench-browser" / name;
    if (fs::exists(dir / ("d" + std::to_string(count - 1)))) return dir;
    for (int i = 0; i < count; ++i) fs::create_directories(dir / ("d" + std::to_string(i)));
    return dir;
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

struct Tree {
    qf::Settings settings{q(fs::temp_directory_path() / "qf-bench-browser" / "settings.ini")};
    qf::FolderBrowserModel model{settings};
    std::unique_ptr<qf::ui::ListBrowser> view;

    explicit Tree(const fs::path& root) {
        model.setRoot(q(root));
        view = std::make_unique<qf::ui::ListBrowser>(model, qf::ui::BrowserActions{});
        view->resize(260, 800);
        view->show();
        QTest::qWaitForWindowExposed(view.get());
    }
    bool listed(const QString& folder) {
        model.entries(folder);
        return QTest::qWaitFor([&] { return model.isListed(folder); }, 60000);
    }
};

void BM_TreeUnfoldToPaintedRows(benchmark::State& state) {
    const fs::path top = foldersOf("unfold", 1).parent_path() / "unfold";
    const fs::path big = foldersOf("unfold/big", 5000);
    Tree tree(top);
    if (!tree.listed(q(top))) return state.SkipWithError("root not listed");
    for (auto _ : state) {
        tree.model.refresh();
        if (tree.model.expanded().contains(q(big))) tree.model.toggle(q(big));
        if (!tree.listed(q(top))) return state.SkipWithError("root not listed");
        QTest::qWait(60);
        // Time from the revision that publishes the big folder's listing to its painted rows.
        QElapsedTimer t;
        bool landed = false;
        auto c = QObject::connect(&tree.model, &qf::FolderBrowserModel::revisionChanged, [&] {
            if (!landed && tree.model.isListed(q(big))) {
                landed = true;
                t.start();
            }
        });
        // Connected after the tree's own handler: re-connect the tree's after ours.
        QObject::disconnect(&tree.model, &qf::FolderBrowserModel::revisionChanged, tree.view.get(), nullptr);
        QObject::connect(&tree.model, &qf::FolderBrowserModel::revisionChanged, tree.view.get(),
                         &qf::ui::ListBrowser::rebuild);
        tree.model.toggle(q(big));
        if (!QTest::qWaitFor([&] { return landed; }, 60000)) return state.SkipWithError("listing did not land");
        tree.view->list()->viewport()->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        if (tree.view->list()->rows().rowCount() < 5001) return state.SkipWithError("rows missing");
        state.SetIterationTime(ms / 1000);
        state.counters["unfold_ms"] = ms;
    }
}
BENCHMARK(BM_TreeUnfoldToPaintedRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeScrollFrame(benchmark::State& state) {
    const fs::path root = foldersOf("scroll", 20000);
    Tree tree(root);
    if (!tree.listed(q(root))) return state.SkipWithError("root not listed");
    QTest::qWaitFor([&] { return tree.view->list()->rows().rowCount() == 20000; }, 60000);
    qfbench::scrollFrames(tree.view->list(), 200, true);  // the listings of the rows passed

    QListView bare;
    QStringList names;
    for (const auto& row : tree.view->list()->rows().rows()) names << row.entry.url.section(u'/', -1);
    QStringListModel rows(names);
    bare.setModel(&rows);
    bare.setUniformItemSizes(true);
    bare.resize(tree.view->list()->size());
    bare.show();
    QTest::qWaitForWindowExposed(&bare);

    for (auto _ : state) {
        const auto [median, p99] = qfbench::scrollFrames(tree.view->list(), 200, true);
        const auto [bareMedian, bareP99] = qfbench::scrollFrames(&bare, 200, true);
        state.SetIterationTime(median / 1000);
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["bare_median_ms"] = bareMedian;
        state.counters["ratio"] = median / std::max(1e-6, bareMedian);
    }
}
BENCHMARK(BM_TreeScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

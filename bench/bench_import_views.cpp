// The import dialog's speed, offscreen, on a generated card of 2 000 JPEGs:
// the main thread's time from the scan's answer to the first painted cells;
// the visible thumbnails; one scroll frame of the grid; "Chọn tất cả" and a
// keystroke in the event field; the longest main-thread gap while the import
// runs; and the import's throughput against `cp` + `sync` of the same files
// in the same run.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_import_views
//
// Main-thread gaps are measured with a 1 ms timer: the longest time between
// two of its ticks is the longest the interface could not answer. On a busy
// machine part of a gap is the main thread waiting for a free core; the
// import gaps also give the longest gap less that wait.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "model/importer/ImportLog.h"
#include "model/importer/ImportRun.h"
#include "model/importer/ImportSession.h"
#include "model/library/ExportPanels.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/importer/ImportDestinationBox.h"
#include "ui/importer/ImportPickerGrid.h"
#include "ui/importer/ImportSheet.h"
#include "ui/library/ThumbnailFeed.h"
#include "WidgetBenchMain.h"

namespace fs = std::filesystem;
using namespace qf;

namespace {

struct NoPanels : ExportPanels {
    std::optional<QString> chooseFolder(const FolderChoice&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const SaveChoice&) override { return std::nullopt; }
    void reveal(const QString&) override {}
};

// A card of `count` small JPEGs in DCIM/100CANON.
fs::path cardOf(int count, const std::string& name = "card") {
    const fs::path dir = fs::temp_directory_path() / ("qf-bench-" + name + "-" + std::to_string(count));
    qfbench::jpegFolder(dir / "DCIM/100CANON", count, "IMG_", ".JPG");
    return dir;
}

// The main thread's time waiting for a processor (from the kernel's
// schedstat), in ms: on a shared machine a runnable main thread can wait
// for a core however little it has to do.
double runQueueWaitMs() {
    FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return 0;
    unsigned long long onCpu = 0, waiting = 0;
    const int read = std::fscanf(f, "%llu %llu", &onCpu, &waiting);
    std::fclose(f);
    return read == 2 ? double(waiting) / 1e6 : 0;
}

// The longest stretch the main thread went without serving a 1 ms timer, and
// the longest such stretch less the time it only waited for a processor
// (what the program itself kept the thread busy or blocked).
class GapMeter {
public:
    GapMeter() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = clock_.restart();
            const double waited = runQueueWaitMs();
            longest_ = std::max(longest_, gap);
            longestOwn_ = std::max(longestOwn_, double(gap) - (waited - lastWait_));
            lastWait_ = waited;
        });
        clock_.start();
        lastWait_ = runQueueWaitMs();
        timer_.start();
    }
    qint64 longest() const { return longest_; }
    double longestOwn() const { return longestOwn_; }
    void reset() {
        longest_ = 0;
        longestOwn_ = 0;
        clock_.restart();
        lastWait_ = runQueueWaitMs();
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    double longestOwn_ = 0;
    double lastWait_ = 0;
};

struct Dialog {
    qfbench::NoPrompts prompts;
    WorkspaceManager manager{prompts, Settings::shared()};
    NoPanels panels;
    fs::path temp = fs::temp_directory_path() / "qf-bench-import-views";
    std::unique_ptr<ImportLog> log;
    std::unique_ptr<ui::ImportSheet> sheet;

    Dialog() {
        fs::remove_all(temp);
        fs::create_directories(temp);
        log = std::make_unique<ImportLog>(temp / "ImportLog.json");
        Settings::shared().remove(QStringLiteral("import.settings"));
        Settings::shared().remove(QStringLiteral("import.thumbSize"));
        ImportSettings s;
        s.destination = QString::fromStdString((temp / "store").string());
        ImportSettings::setSaved(s, Settings::shared());
        ui::ImportServices services;
        services.log = log.get();
        services.cards = [] { return QStringList(); };
        services.presets = temp / "Presets.json";
        sheet = std::make_unique<ui::ImportSheet>(manager, panels, services);
        sheet->show();
        QTest::qWaitForWindowExposed(sheet.get());
    }
    ~Dialog() {
        sheet.reset();
        Settings::shared().remove(QStringLiteral("import.settings"));
        fs::remove_all(temp);
    }
    ImportSession& session() { return sheet->session(); }
    ui::ImportGridView* grid() { return sheet->picker()->view(); }
    // Scans the card; the main thread's longest step while the answer lands and the grid paints.
    qint64 scan(const fs::path& card) {
        GapMeter gaps;
        session().choose(QString::fromStdString((card / "DCIM").string()));
        while (session().scanning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer paint;
        paint.start();
        grid()->viewport()->repaint();
        const qint64 painted = paint.elapsed();
        QCoreApplication::processEvents();
        return std::max(gaps.longest(), painted);
    }
};

void BM_ScanToFirstCells(benchmark::State& state) {
    const fs::path card = cardOf(2000);
    Dialog d;
    for (auto _ : state) {
        const qint64 main = d.scan(card);
        state.SetIterationTime(double(main) / 1000);
    }
    state.counters["cells"] = d.grid()->model()->rowCount();
}
BENCHMARK(BM_ScanToFirstCells)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VisibleThumbnails(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        // A card of its own each time: nothing in the shared thumbnail cache yet.
        const fs::path card = cardOf(2000, "thumbs" + std::to_string(run++));
        Dialog d;
        d.scan(card);
        QElapsedTimer t;
        t.start();
        // Every cell in view painted from a thumbnail: the feed has nothing left to load.
        ui::ThumbnailFeed* feed = d.sheet->findChild<ui::ThumbnailFeed*>();
        QTest::qWaitFor(
            [&] {
                d.grid()->viewport()->repaint();
                return feed->pendingCount() == 0 && feed->scalingCount() == 0;
            },
            10000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_VisibleThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollFrame(benchmark::State& state) {
    const fs::path card = cardOf(2000);
    Dialog d;
    d.scan(card);
    QScrollBar* bar = d.grid()->verticalScrollBar();
    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bar->setValue((step++ * 37) % std::max(1, bar->maximum()));
        d.grid()->viewport()->repaint();
        frames.push_back(double(t.nsecsElapsed()) / 1e6);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        QCoreApplication::processEvents();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ChooseAllAndKeystroke(benchmark::State& state) {
    const fs::path card = cardOf(2000);
    Dialog d;
    d.scan(card);
    QLineEdit* event = d.sheet->destinationBox()->eventField();
    double worstKey = 0, worstAll = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        (i % 2 ? d.sheet->picker()->noneButton() : d.sheet->picker()->allButton())->click();
        d.grid()->viewport()->repaint();
        const double all = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        event->setText(event->text() + QChar(u'a' + i % 26));
        emit event->textEdited(event->text());
        const double key = double(t.nsecsElapsed()) / 1e6;
        worstAll = std::max(worstAll, all);
        worstKey = std::max(worstKey, key);
        state.SetIterationTime((all + key) / 1000);
        ++i;
        QCoreApplication::processEvents();
    }
    state.counters["choose_all_worst_ms"] = worstAll;
    state.counters["keystroke_worst_ms"] = worstKey;
}
BENCHMARK(BM_ChooseAllAndKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MainThreadGapsDuringImport(benchmark::State& state) {
    const fs::path card = cardOf(2000);
    for (auto _ : state) {
        Dialog d;
        d.scan(card);
        QElapsedTimer click;
        click.start();
        d.sheet->importButton()->click();
        state.counters["start_click_ms"] = double(click.elapsed());
        GapMeter gaps;
        while (!d.session().run()->finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(gaps.longest()) / 1000);
        state.counters["longest_less_cpu_wait_ms"] = gaps.longestOwn();
        state.counters["copied"] = double(d.session().run()->copied());
    }
}
BENCHMARK(BM_MainThreadGapsDuringImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Photo-sized files (random bytes, 2.5 MB each), copied into a fresh store.
fs::path bigCard(int count) {
    const fs::path dir = fs::temp_directory_path() / "qf-bench-bigcard";
    const fs::path folder = dir / "DCIM/100CANON";
    if (fs::exists(folder / ("IMG_" + std::to_string(count - 1) + ".JPG"))) return dir;
    fs::create_directories(folder);
    std::mt19937_64 random(7);
    std::string bytes(2'500'000, '\0');
    for (int i = 0; i < count; ++i) {
        for (char& c : bytes) c = char(random());
        std::ofstream(folder / ("IMG_" + std::to_string(i) + ".JPG"), std::ios::binary) << bytes;
    }
    return dir;
}

void BM_ImportThroughputAgainstCopyAndSync(benchmark::State& state) {
    const fs::path card = bigCard(160);
    const fs::path out = fs::temp_directory_path() / "qf-bench-throughput";
    const QList<Importer::Item> items = Importer::scan(QString::fromStdString((card / "DCIM").string()), true);
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        std::system("sync");
        QElapsedTimer t;
        t.start();
        const std::string cp = "cp -r '" + (card / "DCIM").string() + "' '" + (out / "cp").string() + "' && sync";
        if (std::system(cp.c_str()) != 0) state.SkipWithError("cp failed");
        const double cpSeconds = double(t.nsecsElapsed()) / 1e9;
        std::system("sync");

        ImportLog log(out / "ImportLog.json");
        ImportSettings s;
        s.destination = QString::fromStdString((out / "store").string());
        s.byDay = false;
        t.restart();
        auto run = ImportRun::start(items, s, log);
        while (!run->finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double importSeconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(importSeconds);
        state.counters["copied"] = double(run->copied());
        state.counters["cp_sync_s"] = cpSeconds;
        state.counters["ratio_to_cp"] = cpSeconds / importSeconds;
    }
    fs::remove_all(out);
}
BENCHMARK(BM_ImportThroughputAgainstCopyAndSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qfbench::runWidgetBenchmarks(argc, argv);
    return 0;
}

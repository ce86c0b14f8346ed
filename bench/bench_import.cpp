// Import, tether and folder-browser speeds: the new-photo test of a card
// against a large import log, the scan of a card, one folder's listing and
// the folder tree's rows.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Settings.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/importer/ImportLog.h"
#include "model/importer/ImportRun.h"
#include "model/library/LibraryModel.h"
#include "model/tether/TetherModel.h"
#include "model/importer/Importer.h"

namespace fs = std::filesystem;
using namespace qf;

namespace {

// Empties and recreates a folder with a fixed name under the temp directory, so leftovers of an
// interrupted run cannot reach the next one. A second call with the same name wipes what the first
// one's caller put there, and removing the folder afterwards is left to the caller.
fs::path scratch(const char* name) {
    const fs::path p = fs::temp_directory_path() / (std::string("qf-bench-import-") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// prefix, number, suffix, appended piece by piece (GCC 12 warns falsely about "x" + string).
std::string numbered(const char* prefix, int n, const char* suffix) {
    std::string out = prefix;
    out += std::to_string(n);
    out += suffix;
    return out;
}

// The unnamed stream closes at the end of the statement, so the file is complete when this
// returns.
void touch(const fs::path& p, size_t bytes = 1) {
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

// 5,000 items of a card against a log of 200,000 keys, none in the store.
void BM_NewItems(benchmark::State& state) {
    const fs::path dir = scratch("newitems");
    {
        // The inner scope closes the stream, and so flushes the JSON, before ImportLog is given
        // the path.
        std::ofstream log(dir / "ImportLog.json");
        log << "[";
        for (int i = 0; i < 200000; ++i) log << (i ? "," : "") << "\"img_" << i << ".cr3|25000000|" << 1700000000 + i << "\"";
        log << "]";
    }
    ImportLog log(dir / "ImportLog.json");
    QList<Importer::Item> items;
    // Sizes equal those in the log, but these times start at 1800000000 while the log's end at
    // 1700199999, so no item's time occurs in the log.
    for (int i = 0; i < 5000; ++i)
        items << Importer::Item{QString("/card/DCIM/100CANON/IMG_%1.CR3").arg(i), 25000000,
                                QDateTime::fromSecsSinceEpoch(1800000000 + i), QString("Canon EOS R5")};
    ImportSettings s;
    s.destination = QString::fromStdString((dir / "store").string());
    for (auto _ : state) benchmark::DoNotOptimize(Importer::newItems(items, s, log));
    fs::remove_all(dir);
}
BENCHMARK(BM_NewItems)->Unit(benchmark::kMillisecond);

// A card of 2,000 small JPEGs, read warm.
void BM_Scan(benchmark::State& state) {
    const fs::path dir = scratch("scan");
    // Small JPEGs with an EXIF-free header: the scan reads each one's metadata.
    QImage image(64, 48, QImage::Format_RGB888);
    // A new QImage holds uninitialised pixels; the fill gives the JPEG defined contents.
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const std::string jpeg = bytes.toStdString();
    // 4 folders of 500 make the 2,000 files, in DCIM/100CANON to DCIM/103CANON; the names IMG_0 to
    // IMG_499 repeat in each folder.
    for (int f = 0; f < 4; ++f) {
        const fs::path folder = dir / numbered("DCIM/10", f, "CANON");
        fs::create_directories(folder);
        for (int i = 0; i < 500; ++i) {
            std::ofstream out(folder / numbered("IMG_", i, ".JPG"), std::ios::binary);
            out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
        }
    }
    const QString source = QString::fromStdString(dir.string());
    // An untimed pass brings the files into the system's cache before the first measured one.
    Importer::scan(source, true);
    for (auto _ : state) benchmark::DoNotOptimize(Importer::scan(source, true));
    fs::remove_all(dir);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

// One folder of 10,000 photos.
void BM_BrowserRead(benchmark::State& state) {
    const fs::path dir = scratch("read");
    for (int i = 0; i < 10000; ++i) touch(dir / numbered("IMG_", i, ".CR3"));
    const QString folder = QString::fromStdString(dir.string());
    for (auto _ : state) benchmark::DoNotOptimize(FolderBrowserModel::read(folder));
    fs::remove_all(dir);
}
BENCHMARK(BM_BrowserRead)->Unit(benchmark::kMillisecond);

// The tree rows over 2,000 listed folders, every one expanded.
void BM_ListRows(benchmark::State& state) {
    const fs::path dir = scratch("rows");
    // 40 A folders with 49 B folders in each give 40 + 40 × 49 = 2,000 folders, the row count the
    // wait below looks for.
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 49; ++b) fs::create_directories(dir / numbered("A", a, "") / numbered("B", b, ""));
    Settings settings(QString::fromStdString((dir / "settings.ini").string()));
    FolderBrowserModel model(settings);
    model.setRoot(QString::fromStdString(dir.string()));
    for (int a = 0; a < 40; ++a) model.toggle(QString::fromStdString((dir / numbered("A", a, "")).string()));
    int rows = 0;
    // The listings land through the event loop.
    QElapsedTimer waited;
    waited.start();
    // The condition itself stores the count, so rows keeps the last value seen. After 20 s the
    // wait gives up and the timing goes ahead with the rows that have landed.
    while ((rows = static_cast<int>(model.listRows().size())) < 2000 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    for (auto _ : state) benchmark::DoNotOptimize(model.listRows());
    // A value below 2,000 tells that the wait timed out and the timings cover a smaller tree.
    state.counters["rows"] = rows;
    fs::remove_all(dir);
}
BENCHMARK(BM_ListRows)->Unit(benchmark::kMicrosecond);

// Photos of 20 MB for the copy comparison; QF_BENCH_IMPORT_FILES sets how
// many (100 by default).
int importFiles() {
    // An unset or non-numeric variable reads as 0, which falls back to 100 together with negative
    // values.
    const int n = qEnvironmentVariableIntValue("QF_BENCH_IMPORT_FILES");
    return n > 0 ? n : 100;
}

fs::path importCard() {
    // The static's initialiser writes the files on the first call; later calls return the same
    // path, so the copy and both import modes read the same photos. main() removes them at the
    // end.
    static const fs::path card = [] {
        const fs::path dir = scratch("card");
        std::string bytes(20 << 20, '\0');
        // The product is shifted down 13 bits and cut to its low byte, which fills the file with
        // varying bytes instead of zeros: byte 0 is 0 and byte 1 is 187.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (int i = 0; i < importFiles(); ++i) {
            // The first byte is all that differs between the photos; it holds the file number
            // modulo 256, so the default 100 files are all distinct.
            bytes[0] = static_cast<char>(i);
            std::ofstream(dir / numbered("IMG_", i, ".CR3"), std::ios::binary) << bytes;
        }
        return dir;
    }();
    return card;
}

void importWith(benchmark::State& state, ImportVerify mode) {
    const fs::path card = importCard();
    QList<Importer::Item> items;
    for (int i = 0; i < importFiles(); ++i) {
        const fs::path f = card / numbered("IMG_", i, ".CR3");
        items << Importer::Item{QString::fromStdString(f.string()), static_cast<std::int64_t>(fs::file_size(f)),
                                QDateTime::currentDateTime(), {}};
    }
    for (auto _ : state) {
        // Each iteration starts with an empty store and a new log, so nothing from the iteration
        // before counts as already imported. This setup is inside the timed part, as it is in
        // BM_CpAndSync.
        const fs::path store = scratch(mode == ImportVerify::hash ? "store-hash" : "store-size");
        ImportLog log(store / "ImportLog.json");
        ImportSettings s;
        s.destination = QString::fromStdString((store / "photos").string());
        s.verify = mode;
        auto run = ImportRun::start(items, s, log);
        // Polling keeps this thread's events served while the run works; the 2 ms sleep means the
        // end can be noticed slightly late.
        while (!run->finished()) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        state.PauseTiming();
        fs::remove_all(store);
        state.ResumeTiming();
    }
    // iterations() comes first and is 64 bits wide, which keeps the product from overflowing an
    // int: 2 × 100 × 20,971,520 is 4,194,304,000 bytes.
    state.SetBytesProcessed(state.iterations() * importFiles() * (20 << 20));
}

// The import run in size mode and in hash mode, against cp and sync of the same files.
void BM_ImportSizeMode(benchmark::State& state) { importWith(state, ImportVerify::size); }
void BM_ImportHashMode(benchmark::State& state) { importWith(state, ImportVerify::hash); }
void BM_CpAndSync(benchmark::State& state) {
    const fs::path card = importCard();
    for (auto _ : state) {
        const fs::path store = scratch("store-cp");
        // The shell expands the wildcard, and sync makes the time include writing the cached data
        // out to the disk.
        const std::string command = "cp " + card.string() + "/*.CR3 " + store.string() + " && sync";
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove_all(store);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * importFiles() * (20 << 20));
}
// Real time is needed because cp runs in a child process and the import loop sleeps, neither of
// which shows in this thread's CPU time. The count is fixed at 2 as one pass copies about 2 GB by
// default.
BENCHMARK(BM_CpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ImportSizeMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ImportHashMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// From the close of a photo written into the watched folder to its arrival.
void BM_TetherArrival(benchmark::State& state) {
    const fs::path dir = scratch("tether");
    // Each object is built on the one before it, so this order also destroys them safely in
    // reverse, the tether first.
    EditBook book;
    EditorModel editor(book);
    LibraryModel library(editor);
    TetherModel tether(library);
    tether.setSource(TetherSource::folder);
    tether.setFolder(QString::fromStdString(dir.string()));
    tether.setArrivalEdit(ArrivalEdit::none);
    tether.setCheckArrivals(false);
    tether.start();
    int n = 0;
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        // Read before the file is written, so an arrival cannot slip in ahead of the comparison.
        const std::int64_t before = tether.received();
        {
            std::ofstream(dir / numbered("SHOT_", n++, ".JPG")) << "a photo's bytes";
        }  // closed here
        clock.start();
        while (tether.received() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    // Puts the median in the middle slot without sorting the rest; with 50 samples that is index
    // 25, the upper of the two middle values. The benchmark's own time also includes writing the
    // file, which this counter leaves out.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    // Watching ends before the watched folder is deleted.
    tether.stop();
    fs::remove_all(dir);
}
BENCHMARK(BM_TetherArrival)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    // The name must match what scratch("card") builds. With the error_code overload nothing is
    // thrown, and a folder that was never made, as when a filter skips the copy benchmarks, is no
    // error.
    fs::remove_all(fs::temp_directory_path() / "qf-bench-import-card", ec);  // the 20 MB photos
    return 0;
}

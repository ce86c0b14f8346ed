// The library model over a folder of 2 000 JPEGs: from open() to the listed,
// sorted and filtered folder on the main thread (target: under 300 ms; the
// capture dates stream in afterwards), and the visible list after a filter or
// search change with the photos' metadata in the edit book (target: under 10 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>

#include "BenchSupport.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "recipe/PhotoMeta.h"

namespace fs = std::filesystem;
using namespace qf;

namespace {

constexpr int photoCount = 2000;

qfbench::GeneratedJpegFolder& folder() {
    static qfbench::GeneratedJpegFolder f("qf-bench-library-model-", photoCount);
    return f;
}

// Runs the event loop until the library has listed its folder.
bool waitLoaded(LibraryModel& library) {
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&library, &LibraryModel::folderLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return loaded;
}

void BM_ModelOpensFolder(benchmark::State& state) {
    EditBook book;
    EditorModel editor(book);
    // Every third photo edited, so the edited set and its thumbnails are part of the work.
    Adjustments edit;
    edit.exposure = 0.3;
    for (int i = 0; i < photoCount; i += 3) book.save(edit, folder().path() + QStringLiteral("/img_%1.jpg").arg(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<LibraryModel>(editor);
        state.ResumeTiming();
        library->open(folder().path());
        if (!waitLoaded(*library)) state.SkipWithError("the folder never landed");
        if (library->visible().size() != photoCount) state.SkipWithError("listing lost photos");
        state.PauseTiming();
        library.reset();  // waits for the thumbnail renders it had queued
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModelOpensFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Culled {
    EditBook book;
    EditorModel editor{book};
    LibraryModel library{editor};

    Culled() {
        library.open(folder().path());
        waitLoaded(library);
        QMap<QString, std::int64_t> ratings;
        QMap<QString, PhotoFlag> flags;
        QMap<QString, ColorLabel> labels;
        const QList<LibraryItem> items = library.items();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString& path = items[i].path;
            if (i % 4 == 0) ratings.insert(path, i % 6);
            if (i % 5 == 0) flags.insert(path, i % 10 ? PhotoFlag::picked : PhotoFlag::rejected);
            if (i % 7 == 0) labels.insert(path, allCases<ColorLabel>()[i % 5]);
            if (i % 2 == 0) {
                PhotoMeta meta;
                meta.title = QStringLiteral("Lễ cưới Dũng – Hoà");
                meta.place = QStringLiteral("Nhà thờ Đức Bà");
                meta.keywords = {QStringLiteral("cưới"), QStringLiteral("cô dâu"), QStringLiteral("hoa")};
                book.setMeta(meta, path);
            }
        }
        library.setRatings(ratings);
        library.setFlags(flags);
        library.setLabels(labels);
    }
};

// Made on first use, ended in main() while the application object still exists.
std::unique_ptr<Culled> culledFolder;
Culled& culled() {
    if (!culledFolder) culledFolder = std::make_unique<Culled>();
    return *culledFolder;
}

void BM_ModelFilterChange(benchmark::State& state) {
    LibraryModel& library = culled().library;
    library.clearFilters();
    library.setSortOrder(LibrarySort::rating);
    int round = 0;
    for (auto _ : state) {
        library.setMinRating(++round % 2 + 1);
        library.setFlagFilter(round % 2 ? FlagFilter::notRejected : FlagFilter::all);
        benchmark::DoNotOptimize(library.visible().data());
    }
}
BENCHMARK(BM_ModelFilterChange)->Unit(benchmark::kMillisecond);

void BM_ModelSearchChange(benchmark::State& state) {
    LibraryModel& library = culled().library;
    library.clearFilters();
    library.setSortOrder(LibrarySort::name);
    int round = 0;
    for (auto _ : state) {
        library.setSearchText(++round % 2 ? QStringLiteral("cuoi hoa") : QStringLiteral("duc ba"));
        if (library.visible().size() != photoCount / 2) state.SkipWithError("search found the wrong photos");
    }
}
BENCHMARK(BM_ModelSearchChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library reads (and may retire) application-wide stores: keep the user's out of it.
    const fs::path home = fs::temp_directory_path() / ("qf-bench-library-home-" + std::to_string(::getpid()));
    for (const char* sub : {"config", "data", "cache"}) fs::create_directories(home / sub);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    culledFolder.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}

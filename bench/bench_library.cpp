// Opening a folder of 2 000 JPEGs to a sorted, filtered list (target: under
// 300 ms to the first list), and changing a filter or the search over those
// 2 000 photos (target: under 10 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "BenchSupport.h"
#include "model/library/FolderListing.h"
#include "model/library/LibraryFilter.h"
#include "model/library/LibrarySorting.h"
#include "recipe/PhotoMeta.h"

using namespace qf;

namespace {

constexpr int photoCount = 2000;

// Made once per run.
qfbench::GeneratedJpegFolder& folder() {
    // Built on the first call, which comes from a benchmark and so after main() has created the
    // application object; destroyed at program exit.
    static qfbench::GeneratedJpegFolder f("qf-bench-library-", photoCount);
    return f;
}

// Marks and metadata as a culled wedding folder might carry.
struct FolderState {
    // Initialised before the constructor body runs, which walks these items to hand out the marks.
    FolderContents contents = listFolder(folder().path());
    PhotoMarks marks;
    QSet<QString> edited;
    CaptureTimes times;
    QHash<QString, PhotoMeta> metas;

    FolderState() {
        const QDateTime base = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < contents.items.size(); ++i) {
            const QString& path = contents.items[i].path;
            // Multiples of 4 modulo 6 give just the ratings 0, 2 and 4: photo 4 gets 4, photo 8
            // gets 2 and photo 12 gets 0.
            if (i % 4 == 0) marks.ratings.insert(path, static_cast<int>(i % 6));
            // Multiples of 10 are rejected and the other multiples of 5 picked, 200 photos each.
            if (i % 5 == 0) marks.flags.insert(path, i % 10 ? PhotoFlag::picked : PhotoFlag::rejected);
            if (i % 7 == 0) marks.labels.insert(path, allCases<ColorLabel>()[i % 5]);
            if (i % 3 == 0) edited.insert(path);
            // The minus applies before the remainder, so offsets run from 0 down to -4999 s: photo
            // 136 gets -(5032 % 5000) = -32. As 37 and 5000 share no factor, all 2,000 times
            // differ, and their order is not the listing order.
            times.insert(path, base.addSecs(-(i * 37) % 5000));
            // Half the photos, 1,000, get the metadata that BM_SearchChange looks for.
            if (i % 2 == 0) {
                PhotoMeta meta;
                meta.title = QStringLiteral("Lễ cưới Dũng – Hoà");
                meta.event = QStringLiteral("Đám cưới");
                meta.place = QStringLiteral("Nhà thờ Đức Bà");
                meta.keywords = {QStringLiteral("cưới"), QStringLiteral("cô dâu"), QStringLiteral("hoa")};
                metas.insert(path, meta);
            }
        }
    }
    // The lookup captures this, so the facts must not outlive the FolderState. A photo without
    // metadata yields a default PhotoMeta.
    LibraryFacts facts() const {
        return {marks, edited, times, contents.nameRanks, [this](const QString& p) { return metas.value(p); }};
    }
};

void BM_OpenFolderToSortedFilteredList(benchmark::State& state) {
    const QString path = folder().path();
    const PhotoMarks marks;
    const QSet<QString> edited;
    const CaptureTimes times;
    for (auto _ : state) {
        // Listing is part of the measured work, so the facts are rebuilt each time around the new
        // name ranks.
        const FolderContents contents = listFolder(path);
        const LibraryFacts facts{marks, edited, times, contents.nameRanks, {}};
        const QList<LibraryItem> visible =
            sortedItems(filterItems(contents.items, LibraryFilter{}, facts, true, contents.pairedJPEGs),
                        LibrarySort::name, false, facts);
        // A default filter must keep all the photos, so a different count marks the run as failed
        // instead of reporting a time for less work.
        if (visible.size() != photoCount) state.SkipWithError("listing lost photos");
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_OpenFolderToSortedFilteredList)->Unit(benchmark::kMillisecond);

void BM_FilterChange(benchmark::State& state) {
    // Static because the framework may call this function several times while it settles the
    // iteration count; the folder state is then built once, outside the timed loop.
    static const FolderState s;
    LibraryFilter filter;
    filter.flagFilter = FlagFilter::notRejected;
    filter.minRating = 1;
    filter.labelNone = true;
    filter.labelFilters = {ColorLabel::red};
    const LibraryFacts facts = s.facts();
    for (auto _ : state) {
        const QList<LibraryItem> visible =
            sortedItems(filterItems(s.contents.items, filter, facts, true, s.contents.pairedJPEGs),
                        LibrarySort::rating, false, facts);
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

// The heaviest search: every photo passes the cheap filters, so each one's
// name and metadata are folded and searched, then sorted by capture time.
void BM_SearchChange(benchmark::State& state) {
    static const FolderState s;
    LibraryFilter filter;
    // Typed without accents, while the metadata has "cưới" and "Hoà", so a match depends on the
    // folding.
    filter.searchText = QStringLiteral("cuoi hoa");
    const LibraryFacts facts = s.facts();
    for (auto _ : state) {
        const QList<LibraryItem> visible =
            sortedItems(filterItems(s.contents.items, filter, facts, true, s.contents.pairedJPEGs),
                        LibrarySort::captureTime, true, facts);
        // Photos with an even index carry the metadata, so 1,000 hits are expected.
        if (visible.size() != photoCount / 2) state.SkipWithError("search found the wrong photos");
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_SearchChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is created, which is when Qt picks its platform;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // the JPEG writer is a Qt image plugin
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Import, tether and folder-browser speeds: the new-photo test of a card
// against a large import log, the scan of a card, one folder's listing and
// the folder tree's rows.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>

#include "core/Settings.h"
#include "model/browser/FolderBrowserModel.h"
#include "model/importer/ImportLog.h"
#include "model/importer/Importer.h"

namespace fs = std::filesystem;
using namespace qf;

namespace {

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

void touch(const fs::path& p, size_t bytes = 1) {
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

// 5,000 items of a card against a log of 200,000 keys, none in the store.
void BM_NewItems(benchmark::State& state) {
    const fs::path dir = scratch("newitems");
    {
        std::ofstream log(dir / "ImportLog.json");
        log << "[";
        for (int i = 0; i < 200000; ++i) log << (i ? "," : "") << "\"img_" << i << ".cr3|25000000|" << 1700000000 + i << "\"";
        log << "]";
    }
    ImportLog log(dir / "ImportLog.json");
    QList<Importer::Item> items;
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
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const std::string jpeg = bytes.toStdString();
    for (int f = 0; f < 4; ++f) {
        const fs::path folder = dir / numbered("DCIM/10", f, "CANON");
        fs::create_directories(folder);
        for (int i = 0; i < 500; ++i) {
            std::ofstream out(folder / numbered("IMG_", i, ".JPG"), std::ios::binary);
            out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
        }
    }
    const QString source = QString::fromStdString(dir.string());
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
    while ((rows = static_cast<int>(model.listRows().size())) < 2000 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    for (auto _ : state) benchmark::DoNotOptimize(model.listRows());
    state.counters["rows"] = rows;
    fs::remove_all(dir);
}
BENCHMARK(BM_ListRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// Opening a project file at the size cap (ProjectFile::maxFileBytes) as the
// session does at every start, before the window shows: the file read and its
// tab built. Goal: any project the program accepts opens within about 10 s,
// and one it refuses is refused sooner. Cases, each a generated file of just
// under the cap:
//   strokes      photos whose recipes each stay inside every recipe line with
//                as many brush points as allowed (a layer of 10 strokes of
//                20 000 points), as many photos as fit: about 10 million points
//   one recipe   the same points in one photo's recipe (refused: past the line
//                for points in all strokes)
//   edits        100 000 photos, each with a full recipe (portrait retouch,
//                tone curve, a radial layer)
//   keywords     photos whose metadata records each hold one-letter keywords
//                just under the line for values in a record, as many records
//                as fit: about 67 million keywords (refused: past the line
//                for texts in the whole project)
//   keywords at the line
//                the same records holding as many keywords in all as the
//                project's line for texts allows (the most a project of
//                texts may cost)
// Recipes are written compact, to get the most of them into the file.
// The counter `peak_mb` is the most resident memory above what the process
// held before the read (the peak is reset first), `cpu_s` the processor time
// of all threads, `opened` 1 when the project opened, 0 when it was refused.
// Memory freed by one case hides the next one's peak: run one case per
// process, for example
//   build/bench/bench_project --benchmark_filter='BM_OpenProject/0'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "core/Json.h"
#include "model/project/ProjectFile.h"
#include "model/workspace/Workspace.h"
#include "recipe/PhotoMeta.h"
#include "recipe/RecipeLimits.h"

namespace fs = std::filesystem;
using namespace qf;
using qfbench::cpuSeconds;
using qfbench::residentKB;
using qfbench::resetPeakMemory;

namespace {

const char* const kNames[] = {"strokes", "one recipe", "edits", "keywords", "keywords at the line"};

// A brush layer of `strokes` strokes of `points` points each, in short
// decimals (as a pen's positions are written: about 23 bytes a point).
MaskLayer strokeLayer(int strokes, int points) {
    MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
    layer.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    for (int s = 0; s < strokes; ++s) {
        BrushStroke stroke;
        stroke.radius = 0.002;
        for (int i = 0; i < points; ++i)
            stroke.points.push_back({double(i % 1000) / 1000, double((i / 1000 + s * 31) % 1000) / 1000});
        layer.strokes.push_back(std::move(stroke));
    }
    return layer;
}

// A full recipe as one photo of a retouched wedding might carry.
Adjustments fullRecipe() {
    Adjustments a = qfbench::typicalPortraitRecipe();
    MaskLayer radial = MaskLayer::make(MaskLayer::Kind::radial);
    radial.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    radial.edit.exposure = 0.4;
    a.layers.push_back(radial);
    return a;
}

// A project document whose `map` ("edits", "meta") holds the record `one`
// under `count` photo paths (as many as fit under the cap).
std::string projectText(const std::string& map, const std::string& one, std::size_t count) {
    ProjectFile shell;
    shell.name = QStringLiteral("Lớn");
    shell.folder = QStringLiteral("/photos/big");
    const std::string text = shell.encode();
    const std::string empty = "\"" + map + "\": {}";
    const std::size_t at = text.find(empty);
    std::string records;
    for (std::size_t i = 0; i < count; ++i) {
        std::string entry = "\"/photos/big/IMG_" + std::to_string(100000 + i) + ".CR3\": " + one;
        if (text.size() + records.size() + entry.size() + 2 >= ProjectFile::maxFileBytes) break;
        if (i) records += ",\n    ";
        records += entry;
    }
    return text.substr(0, at) + "\"" + map + "\": {" + records + "}" + text.substr(at + empty.size());
}

std::string projectText(const Adjustments& recipe, std::size_t count) {
    return projectText("edits", json::dumpCompact(recipe.toJson()), count);
}

// A metadata record of `keywords` one-letter keywords.
std::string keywordRecord(std::size_t keywords) {
    PhotoMeta meta;
    meta.title = QStringLiteral("Chợ nổi");
    std::string one = json::dumpCompact(meta.toJson());
    std::string list;
    list.reserve(keywords * 4);
    for (std::size_t i = 0; i < keywords; ++i) list += i ? ",\"a\"" : "\"a\"";
    const std::string empty = "\"keywords\":[]";
    return one.replace(one.find(empty), empty.size(), "\"keywords\":[" + list + "]");
}

// The case's file, written once per run.
const fs::path& projectFile(int which) {
    static fs::path files[5];
    fs::path& file = files[which];
    if (!file.empty()) return file;
    file = fs::temp_directory_path() / ("qfbench-project-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(which) + ".qfproj");
    std::string text;
    if (which == 0) {
        Adjustments a;
        a.layers = {strokeLayer(10, int(RecipeLimits::maxPointsPerStroke))};
        if (RecipeLimits::excess(a)) throw std::runtime_error("the strokes recipe is past a recipe line");
        text = projectText(a, ProjectFile::maxPhotoRecords);
    } else if (which == 1) {
        Adjustments a;
        a.layers = {strokeLayer(500, int(RecipeLimits::maxPointsPerStroke))};
        text = projectText(a, 1);
    } else if (which == 2) {
        text = projectText(fullRecipe(), ProjectFile::maxPhotoRecords);
    } else {
        // Just under the record's line: the title and the nineteen texts
        // beside the keywords are values of the record too.
        const std::size_t perRecord = ProjectFile::maxValuesInRecord - 30;
        const std::size_t records = which == 3 ? ProjectFile::maxPhotoRecords
                                               : (ProjectFile::maxTexts - 1000) / perRecord;
        text = projectText("meta", keywordRecord(perRecord), records);
        if (which == 4) {  // the rest of the line in one more, smaller record
            const std::size_t rest = ProjectFile::maxTexts - 1000 - records * perRecord;
            const std::string more = "\"/photos/big/rest.CR3\": " + keywordRecord(rest) + ", ";
            text.insert(text.find("\"meta\": {") + 9, more);
        }
    }
    std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return file;
}

void BM_OpenProject(benchmark::State& state) {
    const int which = int(state.range(0));
    state.SetLabel(kNames[which]);
    const fs::path& file = projectFile(which);
    double peak = 0, cpu = 0;
    bool opened = false;
    for (auto _ : state) {
        const long before = residentKB("VmRSS");
        resetPeakMemory();
        const double cpu0 = cpuSeconds();
        try {
            ProjectFile doc = ProjectFile::read(file);
            auto tab = std::make_unique<Workspace>(&doc, QString::fromStdString(file.string()), false);
            opened = true;
        } catch (const std::exception& e) {
            opened = false;
            state.SetLabel(std::string(kNames[which]) + ", refused: " + e.what());
        }
        peak = std::max(peak, (residentKB("VmHWM") - before) / 1024.0);
        cpu += cpuSeconds() - cpu0;
    }
    state.counters["peak_mb"] = peak;
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["file_mb"] = double(fs::file_size(file)) / 1048576.0;
    std::error_code ec;
    fs::remove(file, ec);
}
BENCHMARK(BM_OpenProject)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// The start of a benchmark program that shows widgets: offscreen unless a
// platform is set, a fresh settings store, one QApplication for the run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace qfbench {

inline void runWidgetBenchmarks(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qputenv("QUILLFRAME_FRESH", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace qfbench

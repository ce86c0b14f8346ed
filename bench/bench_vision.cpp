// The vision layer on preview-sized photos: face detection with landmarks on
// a 2400 px preview (target under 150 ms on 8 cores) and the requests of the
// people mask on a 2048 px image (target under 400 ms), also as the opened
// photo computes it (analysis render, the requests, the instances that lie
// on people). The photo is the astronaut portrait
// from the shared test data, enlarged and placed on a wider canvas.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <filesystem>

#include "BenchSupport.h"
#include "engine/source/ImageSource.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FacePrint.h"
#include "platform/vision/HumanDetector.h"
#include "platform/vision/LearnedFacePrint.h"
#include "platform/vision/PersonSegmenter.h"
#include "platform/vision/VisionModels.h"
#include "platform/vision/VisionSession.h"

namespace {

using qf::imaging::Bitmap;

// A landscape canvas of the given long edge with the portrait filling its
// height on the left; empty when the shared data is absent.
Bitmap preview(int longEdge) {
    const std::filesystem::path file = qfbench::sharedData() / "faces" / "astronaut.png";
    QImage portrait(QString::fromStdString(file.string()));
    if (portrait.isNull()) return {};
    const int w = longEdge, h = longEdge * 2 / 3;
    QImage canvas(w, h, QImage::Format_RGBA8888);
    canvas.fill(QColor(150, 160, 170));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(w / 10, 0, h, h), portrait);
    painter.end();
    Bitmap out(w, h, qf::imaging::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y) std::memcpy(out.row<std::uint8_t>(y), canvas.constScanLine(y), out.rowBytes());
    return out;
}

void BM_FacesWithLandmarks2400(benchmark::State& state) {
    const Bitmap bitmap = preview(2400);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    if (!qf::vision::landmarkModelAvailable()) return state.SkipWithError("landmark model absent");
    qf::vision::detectFaceLandmarks(bitmap);  // one-time set-up of the detector, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(qf::vision::detectFaceLandmarks(bitmap));
}
BENCHMARK(BM_FacesWithLandmarks2400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three requests behind the people mask: face rectangles, person
// segmentation and foreground instances (with the human rectangles the
// segmentation seeds from).
void BM_PersonMask2048(benchmark::State& state) {
    const Bitmap bitmap = preview(2048);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    qf::vision::detectFaceRectangles(bitmap);  // one-time set-up of the detector, outside the timing
    for (auto _ : state) {
        qf::vision::VisionSession session(bitmap);
        benchmark::DoNotOptimize(session.personSegmentation());
        benchmark::DoNotOptimize(session.foregroundInstances());
    }
}
BENCHMARK(BM_PersonMask2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The person matte alone on a 2048 px photo (argument 0: the learned network
// when it is built, with upsampling and edge snapping, target 150 ms; 1: the
// classical matte), the faces and bodies it starts from found outside the
// timing. The CPU column is the whole process's (every core).
void BM_PersonMatte2048(benchmark::State& state) {
    const Bitmap bitmap = preview(2048);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    const auto faces = qf::vision::detectFaceRectangles(bitmap);
    const auto humans = qf::vision::detectHumanRectangles(bitmap, faces);
    using qf::vision::PersonMatteMethod;
    const PersonMatteMethod method = state.range(0) == 0 ? PersonMatteMethod::best : PersonMatteMethod::classical;
    qf::vision::segmentPeople(bitmap, faces, humans, method);  // loads the network once, outside the timing
    const bool learned =
        method == PersonMatteMethod::best && !qf::vision::visionModelFile("person-matte.onnx").empty();
    state.SetLabel(learned ? "learned" : "classical");
    for (auto _ : state) benchmark::DoNotOptimize(qf::vision::segmentPeople(bitmap, faces, humans, method));
}
BENCHMARK(BM_PersonMatte2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The learned body pose on a 2400 px preview (target 100 ms); skipped
// without the network.
void BM_BodyPose2400(benchmark::State& state) {
    const Bitmap bitmap = preview(2400);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    if (qf::vision::visionModelFile("body-pose.onnx").empty()) return state.SkipWithError("body-pose.onnx not built");
    qf::vision::BodyPose::detect(bitmap);  // loads the network once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(qf::vision::BodyPose::detect(bitmap));
}
BENCHMARK(BM_BodyPose2400)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One learned face print (alignment and network) of the face in a 2400 px
// preview, its landmarks found outside the timing (target 60 ms).
void BM_FacePrint2400(benchmark::State& state) {
    const Bitmap bitmap = preview(2400);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    if (!qf::vision::learnedFacePrintAvailable()) return state.SkipWithError("face-print.onnx not built");
    if (!qf::vision::landmarkModelAvailable()) return state.SkipWithError("landmark model absent");
    const qf::vision::Rgba8View view(bitmap);
    const qf::vision::GreyPixels grey = qf::vision::greyOf(view);
    const auto shapes = qf::vision::detectFaceLandmarks(bitmap);
    if (shapes.empty()) return state.SkipWithError("no face");
    for (auto _ : state) benchmark::DoNotOptimize(qf::vision::faceprint::compute(view, grey, shapes.front()));
}
BENCHMARK(BM_FacePrint2400)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The people mask of an opened 2048 px photo: the first personMask() call
// on a fresh source (its detection), the photo decoded outside the timing.
void BM_PersonMaskThroughImageSource2048(benchmark::State& state) {
    const Bitmap bitmap = preview(2048);
    if (bitmap.empty()) return state.SkipWithError("shared test data absent");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qf_bench_person_mask.png";
    if (!qf::imaging::toQImage(bitmap).save(QString::fromStdString(file.string()), "PNG"))
        return state.SkipWithError("cannot write the photo");
    qf::vision::detectFaceRectangles(bitmap);  // one-time set-up of the detector, outside the timing
    const qf::imaging::Context context;
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_shared<qf::ImageSource>(file, context, 2048);
        const qf::imaging::Image base = source->previewBase(qf::Adjustments::neutral());
        state.ResumeTiming();
        benchmark::DoNotOptimize(source->personMask(base));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_PersonMaskThroughImageSource2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

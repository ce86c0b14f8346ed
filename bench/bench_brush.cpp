// The live brush stroke, offscreen: one move of a long stroke (600 points)
// over a 1600 × 1000 picture at scale factor 2, from the mouse event to the
// repainted backing store. Only the new segment's rectangle repaints, so a
// move costs about the same at the 600th point as at the first.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_brush
//
// The time is per move (manual time: event plus repaint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <vector>

#include "ui/controls/BrushPainter.h"

namespace {

// Stands in for the canvas below: an opaque widget drawing a scaled picture,
// so every repaint of the painter repaints the photo beneath it as well.
class Picture : public QWidget {
public:
    Picture() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        QImage image(3200, 2000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x * 255 / 3200, y * 255 / 2000, (x ^ y) & 255);
        }
        pixmap_ = QPixmap::fromImage(image);
        pixmap_.setDevicePixelRatio(2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
};

void BM_LiveStrokeMove(benchmark::State& state) {
    const int points = int(state.range(0));
    Picture host;
    host.resize(1600, 1000);
    auto* painter = new qf::ui::BrushPainter(&host);
    painter->placeOver(QRectF(0, 0, 1600, 1000));
    painter->setRadius(0.04);
    painter->setColor(QColor(255, 60, 60));
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) return state.SkipWithError("no window");
    // A wandering stroke across the picture, one point per 120 Hz event.
    std::vector<QPoint> path;
    for (int i = 0; i < points; ++i) {
        const double t = i / double(points);
        path.emplace_back(int(800 + 700 * std::sin(t * 9.1)), int(500 + 420 * std::sin(t * 5.3 + 1)));
    }
    std::vector<double> perMove;
    for (auto _ : state) {
        QTest::mousePress(painter, Qt::LeftButton, Qt::NoModifier, path.front());
        QCoreApplication::processEvents();
        QElapsedTimer whole;
        whole.start();
        double worst = 0;
        for (std::size_t i = 1; i < path.size(); ++i) {
            QElapsedTimer t;
            t.start();
            QTest::mouseMove(painter, path[i]);
            QCoreApplication::processEvents();  // the repaint of the updated rectangles
            worst = std::max(worst, t.nsecsElapsed() / 1e6);
        }
        const double mean = whole.nsecsElapsed() / 1e6 / double(path.size() - 1);
        QTest::mouseRelease(painter, Qt::LeftButton, Qt::NoModifier, path.back());
        QCoreApplication::processEvents();
        state.SetIterationTime(mean / 1e3);
        state.counters["worst_move_ms"] = worst;
    }
    state.counters["scale"] = host.devicePixelRatioF();
}
BENCHMARK(BM_LiveStrokeMove)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("QT_SCALE_FACTOR")) setenv("QT_SCALE_FACTOR", "2", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

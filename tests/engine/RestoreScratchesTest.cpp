// Scratch removal at full strength with fine detail not protected, on a real
// photo scanned with long bright and dark lines across it, at the preview's
// size and larger: the lines go and the shadows keep their texture; and a
// line running along the direction the fill borrows its grain from leaves
// no trace.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "SyntheticPrints.h"
#include "engine/restore/Restorer.h"
#include "support/TestData.h"

using namespace synth;
using qf::RestoreOld;

namespace {

double enc(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// Distance from (x, y) to the segment a–b, all as fractions of the frame
// scaled by w and h.
double toSegment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

struct Line {
    double ax, ay, bx, by;  // fractions of the width and height
    float value;            // linear grey
};
// Two bright and two dark lines, one of each running along the direction
// the fill borrows its grain from.
const Line kLines[] = {
    {0.05, 0.05, 0.83, 0.87, 0.85f},
    {0.67, 0.07, 0.2, 0.95, 0.85f},
    {0.03, 0.75, 0.97, 0.62, 0.01f},
    {0.5, 0.02, 0.55, 0.97, 0.01f},
};

// The photo at w × h (linear), and the same with the lines, each `width`
// pixels wide at this size.
struct Scan {
    Image clean, lined;
    std::vector<float> lineDistance;  // pixels to the nearest line, row 0 at the top
};

Scan scanOf(const QImage& photo, int w, int h) {
    const QImage big = photo.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double width = w / 1200.0;  // 2 px at the preview's 2400
    Scan s;
    s.lineDistance.resize(std::size_t(w) * h);
    const auto lin = [](int v) { return float(std::pow(v / 255.0, 2.2)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = 1e9;
            for (const Line& l : kLines)
                d = std::min(d, toSegment(x + 0.5, y + 0.5, l.ax * w, l.ay * h, l.bx * w, l.by * h));
            s.lineDistance[std::size_t(y) * w + x] = float(d);
        }
    s.clean = imageOf(w, h, [&](int x, int y) {
        const QRgb c = big.pixel(x, y);
        return Pixel{lin(qRed(c)), lin(qGreen(c)), lin(qBlue(c)), 1};
    });
    s.lined = imageOf(w, h, [&](int x, int y) {
        const QRgb c = big.pixel(x, y);
        Pixel p{lin(qRed(c)), lin(qGreen(c)), lin(qBlue(c)), 1};
        double d = 1e9;
        float v = 0;
        for (const Line& l : kLines) {
            const double e = toSegment(x + 0.5, y + 0.5, l.ax * w, l.ay * h, l.bx * w, l.by * h);
            if (e < d) d = e, v = l.value;
        }
        // Anti-aliased over a pixel.
        const float a = float(std::clamp(width / 2 + 0.5 - d, 0.0, 1.0));
        return Pixel{p.r + (v - p.r) * a, p.g + (v - p.g) * a, p.b + (v - p.b) * a, 1};
    });
    return s;
}

struct Measures {
    double onLines;     // mean |result − clean| on the lines
    double blotched;    // share of pixels away from the lines off clean by 0.08
    double shadows;     // the same among the shadows' pixels
};

Measures measure(const Scan& s, const Pixels& out, const Pixels& clean) {
    Measures m{0, 0, 0};
    int on = 0, away = 0, dark = 0;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const double d = s.lineDistance[std::size_t(y) * out.w + x] / (out.w / 2400.0);  // in preview pixels
            const double r = enc(luma(out.at(x, y))), c = enc(luma(clean.at(x, y)));
            if (d < 0.5) m.onLines += std::abs(r - c), ++on;
            else if (d > 24) {
                m.blotched += std::abs(r - c) > 0.08, ++away;
                if (c < 0.15) m.shadows += std::abs(r - c) > 0.05, ++dark;
            }
        }
    m.onLines /= std::max(on, 1), m.blotched /= std::max(away, 1);
    m.shadows /= std::max(dark, 1);
    return m;
}

// Scratch removal at full strength, fine detail not protected.
RestoreOld unprotectedFullStrength() {
    RestoreOld r;
    r.scratches = 100;
    r.protectDetail = false;
    return r;
}

}  // namespace

TEST(RestoreScratches, FullStrengthWithoutDetailProtectionRemovesTheLinesAndKeepsThePhoto) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage photo(QString::fromStdString(file.string()));
    ASSERT_FALSE(photo.isNull());
    const RestoreOld r = unprotectedFullStrength();
    std::optional<Pixels> preview;
    for (const auto& [w, h] : {std::pair{2400, 1600}, std::pair{3600, 2400}}) {
        SCOPED_TRACE(testing::Message() << w << " × " << h);
        const Scan s = scanOf(photo, w, h);
        const Image result = qf::Restorer::restore(r, s.lined, w, {});
        const Pixels out = read(result), clean = read(s.clean),
                     before = read(s.lined);
        ASSERT_EQ(out.w, w);
        const Measures m = measure(s, out, clean), untouched = measure(s, before, clean);
        (void)m.blotched;
        EXPECT_LT(m.onLines, 0.3 * untouched.onLines);
        // The faint texture of the shadows is not taken for marks.
        EXPECT_LT(m.shadows, 0.15);
    }
}

// A long bright line running along the direction the fill borrows its grain
// from leaves no trace (a faint copy of itself between dark edges) on a
// plain grainy print, at the preview's size and larger.
TEST(RestoreScratches, ALineAlongTheGrainsDirectionLeavesNoTrace) {
    const RestoreOld r = unprotectedFullStrength();
    for (const auto& [w, h] : {std::pair{2400, 800}, std::pair{3600, 1200}}) {
        SCOPED_TRACE(testing::Message() << w << " × " << h);
        std::mt19937 rng(85);
        std::normal_distribution<float> grain(0, 0.004f);
        std::vector<float> noise(std::size_t(w) * h);
        for (float& n : noise) n = grain(rng);
        const double width = w / 1200.0;
        // Down and to the right, 0.6 down for 1 across, from the top left.
        const auto distance = [&](int x, int y) { return std::abs((y + 0.5 - 0.1 * h) - 0.6 * (x + 0.5)) / std::hypot(1, 0.6); };
        const Image print = imageOf(w, h, [&](int x, int y) {
            const float v = 0.18f + noise[std::size_t(y) * w + x];
            const float a = float(std::clamp(width / 2 + 0.5 - distance(x, y), 0.0, 1.0));
            const float p = v + (0.8f - v) * a;
            return Pixel{p, p, p, 1};
        });
        const Pixels out = read(qf::Restorer::restore(r, print, w, {}));
        ASSERT_EQ(out.w, w);
        double worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = int(0.1 * w); x < int(0.9 * w); ++x)
                if (distance(x, y) < 6 * width && y > 0.05 * h && y < 0.95 * h)
                    worst = std::max(worst, std::abs(enc(luma(out.at(x, y))) - enc(0.18)));
        EXPECT_LT(worst, 0.06);
    }
}

// The same lines on a scan two and a half times the preview's long edge: the
// lines go, and the photo away from them is left as it was (its mid-tone
// detail is not taken for marks and filled over as smooth blotches), and a
// line's place ends at its surroundings' brightness, with no darker edges
// along it.
TEST(RestoreScratches, FullStrengthWithoutDetailProtectionOnALargeScanChangesOnlyTheLines) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const QImage photo(QString::fromStdString(file.string()));
    ASSERT_FALSE(photo.isNull());
    const RestoreOld r = unprotectedFullStrength();
    constexpr int w = 6000, h = 2000;
    const Scan s = scanOf(photo.copy(0, photo.height() / 3, photo.width(), photo.height() / 3), w, h);
    const Pixels out = read(qf::Restorer::restore(r, s.lined, w, {})), clean = read(s.clean);
    ASSERT_EQ(out.w, w);
    const double px = w / 2400.0;  // pixels of the scan to one of the preview
    long long away = 0, changed = 0, on = 0, edge = 0;
    double onShift = 0, edgeShift = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = s.lineDistance[std::size_t(y) * w + x] / px;
            const double diff = enc(luma(out.at(x, y))) - enc(luma(clean.at(x, y)));
            if (d > 12) away++, changed += std::abs(diff) > 0.05;
            else if (d < 0.5) on++, onShift += diff;
            else if (d > 1.5 && d < 4) edge++, edgeShift += diff;
        }
    const double share = double(changed) / away;
    onShift /= std::max(on, 1LL), edgeShift /= std::max(edge, 1LL);
    EXPECT_LT(share, 0.03);
    EXPECT_LT(std::abs(onShift), 0.04);
    EXPECT_GT(edgeShift, -0.02);
}

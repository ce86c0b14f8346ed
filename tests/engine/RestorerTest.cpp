#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "SyntheticPrints.h"
#include "engine/render/StageEngines.h"
#include "engine/restore/MarkPasses.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/restore/Restorer.h"

using namespace synth;
using qf::RestoreOld;
using qf::imaging::Rect;
namespace R = qf::Restorer;

namespace {

float enc(float v) { return std::pow(std::max(v, 0.f), 1 / 2.2f); }
float encLuma(const Pixel& p) { return enc(luma(p)); }

// Mean red minus blue (gamma-encoded) over the neutral grey wedge.
double yellowCast(const Pixels& p) {
    double sum = 0;
    int n = 0;
    for (int y = int(p.h * 0.92); y < int(p.h * 0.96); ++y)
        for (int x = int(p.w * 0.05); x < int(p.w * 0.95); ++x, ++n) sum += enc(p.at(x, y).r) - enc(p.at(x, y).b);
    return sum / n;
}

// 99 % minus 1 % point of the gamma-encoded luminance.
double spread(const Pixels& p) {
    std::vector<float> l;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) l.push_back(encLuma(p.at(x, y)));
    std::sort(l.begin(), l.end());
    return l[std::size_t(0.99 * (l.size() - 1))] - l[std::size_t(0.01 * (l.size() - 1))];
}

// How far a speck stands out of the ring around it, relative to the print's spread.
double speckContrast(const Pixels& p, int cx, int cy, double spr) {
    std::vector<float> ring;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 >= 25 && d2 <= 36) ring.push_back(encLuma(p.at(cx + dx, cy + dy)));
        }
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    return std::abs(encLuma(p.at(cx, cy)) - ring[ring.size() / 2]) / spr;
}

// Mean paper minus mean ink over the printed letters, relative to the spread.
double textContrast(const Pixels& p, double spr) {
    double ink = 0, paper = 0;
    int ni = 0, np = 0;
    for (int y = int(p.h * 0.6); y < int(p.h * 0.75); ++y)
        for (int x = int(p.w * 0.5); x < int(p.w * 0.9); ++x)
            if (inText(x, y, p.w, p.h)) ink += encLuma(p.at(x, y)), ++ni;
            else paper += encLuma(p.at(x, y)), ++np;
    return (paper / np - ink / ni) / spr;
}

bool samePixels(const Image& a, const Image& b, float tol = 1e-6f) {
    const Pixels pa = read(a), pb = read(b);
    if (pa.w != pb.w || pa.h != pb.h) return false;
    for (std::size_t i = 0; i < pa.v.size(); ++i)
        if (std::abs(pa.v[i] - pb.v[i]) > tol) return false;
    return true;
}

// A soft colourful test picture (no cast) of w × h.
Image colourful(int w, int h) {
    return imageOf(w, h, [w, h](int x, int y) {
        const float u = float(x) / w, v = float(y) / h;
        return Pixel{0.05f + 0.5f * u, 0.1f + 0.4f * v, 0.3f - 0.2f * u * v, 1};
    });
}

}  // namespace

TEST(Restorer, AnOldPrintIsMeasurablyRestored) {
    const OldPrint print = oldPrint(600, 400, 60);
    const auto settings = R::suggest(print.aged);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->tone, RestoreOld::Tone::colour);
    EXPECT_GT(settings->scratches, 0);
    EXPECT_GT(settings->yellow, 0);

    // Through the render chain's restoration entry point.
    const Image restored = qf::Restorer::apply(*settings, print.aged, 600, {});
    ASSERT_EQ(restored.extent(), print.aged.extent());
    const Pixels before = read(print.aged), after = read(restored);
    const double sb = spread(before), sa = spread(after);

    EXPECT_LT(std::abs(yellowCast(after)), 0.25 * std::abs(yellowCast(before)));
    EXPECT_GT(sa, 2 * sb);

    int removed = 0;
    for (auto [x, y] : print.specks)
        if (speckContrast(after, x, y, sa) < 0.25 * speckContrast(before, x, y, sb)) ++removed;
    EXPECT_GE(removed, int(print.specks.size() * 0.85)) << removed << " of " << print.specks.size();

    // Real detail keeps its edges: the dark block's border is no softer, the
    // printed letters keep most of their contrast.
    auto blockEdge = [](const Pixels& p, double spr) {
        return (encLuma(p.at(56, 270)) - encLuma(p.at(64, 270))) / spr;
    };
    EXPECT_GT(blockEdge(after, sa), 0.9 * blockEdge(before, sb));
    EXPECT_GT(textContrast(after, sa), 0.8 * textContrast(before, sb));
}

// A print larger than the preview loses its marks as it did, while the
// render reads no farther around a pixel than the marks' size: the
// marks' shapes (lines, lone specks, crowds of them), which read the frame
// far around each mark along eight directions, are measured once on a copy
// of the preview's size, not over the whole photo at full size.
TEST(Restorer, AScanLargerThanThePreviewLosesItsMarksWithoutReadingTheWholeFrameAtFullSize) {
    const OldPrint print = oldPrint(2600, 400, 80);
    const RestoreOld r{.scratches = 60};
    qf::imaging::RenderStats stats;
    stats.trace = true;
    const Pixels before = read(print.aged), after = read(R::restore(r, print.aged, 2600, {}), &stats);
    ASSERT_EQ(after.w, 2600);
    for (const auto& step : stats.steps)
        for (const char* far : {"motionBlur", "lineMeasure"}) EXPECT_NE(step.name, far) << step.pixels << " pixels";
    const double sb = spread(before), sa = spread(after);
    int removed = 0;
    for (auto [x, y] : print.specks)
        if (speckContrast(after, x, y, sa) < 0.25 * speckContrast(before, x, y, sb)) ++removed;
    EXPECT_GE(removed, int(print.specks.size() * 0.85)) << removed << " of " << print.specks.size();
}

TEST(Restorer, NeutralSettingsAndEmptyInputsPassThrough) {
    const Image img = colourful(40, 30);
    RestoreOld r;
    r.markSize = 80;
    r.protectDetail = false;
    EXPECT_TRUE(R::restore(r, img, 40, {}).isSameAs(img));
    EXPECT_TRUE(R::restore(RestoreOld{.amount = 50}, Image(), 40, {}).isNull());
    // Without pixels to analyse colour recovery is skipped; the other steps still run.
    const Image endless = Image::constantColor({0.2f, 0.3f, 0.4f, 1});
    RestoreOld grey{.amount = 80, .tone = RestoreOld::Tone::grey};
    const Pixel p = read(R::restore(grey, endless, 40, {}).cropped({0, 0, 1, 1})).at(0, 0);
    const float l = luma({0.2f, 0.3f, 0.4f, 1});
    EXPECT_NEAR(p.r, l, 1e-5);
    EXPECT_NEAR(p.b, l, 1e-5);
}

TEST(Restorer, ToneStepsMakeGreyOrSepiaFromTheLuminance) {
    const Image img = colourful(40, 30);
    const Pixels in = read(img);
    const Pixels grey = read(R::restore({.tone = RestoreOld::Tone::grey}, img, 40, {}));
    const Pixels sepia = read(R::restore({.tone = RestoreOld::Tone::sepia}, img, 40, {}));
    for (auto [x, y] : {std::pair{3, 4}, {20, 15}, {39, 29}}) {
        const float l = luma(in.at(x, y));
        EXPECT_NEAR(grey.at(x, y).r, l, 1e-5);
        EXPECT_NEAR(grey.at(x, y).g, l, 1e-5);
        EXPECT_NEAR(grey.at(x, y).b, l, 1e-5);
        EXPECT_NEAR(sepia.at(x, y).r, l * R::sepiaTint[0], 1e-5);
        EXPECT_NEAR(sepia.at(x, y).b, l * R::sepiaTint[2], 1e-5);
    }
    // Yellow removal only works on colour prints.
    for (auto tone : {RestoreOld::Tone::grey, RestoreOld::Tone::sepia})
        EXPECT_TRUE(samePixels(R::restore({.yellow = 80, .tone = tone}, img, 40, {}),
                               R::restore({.tone = tone}, img, 40, {})));
}

TEST(Restorer, ColourRecoveryStretchesTheFadedPointsAndMixesByAmount) {
    // A neutral faded ramp: vibrance leaves greys alone, so amount 100 is the plain stretch.
    const Image img = imageOf(64, 16, [](int x, int) {
        const float v = 0.1f + 0.4f * x / 63;
        return Pixel{v, v, v, 1};
    });
    const auto A = R::analyse(img);
    ASSERT_TRUE(A);
    const Pixels in = read(img), full = read(R::restore({.amount = 100}, img, 64, {}));
    const Pixels half = read(R::restore({.amount = 50}, img, 64, {}));
    for (int x : {5, 32, 58}) {
        const float v = in.at(x, 8).r;
        const double want = (v - A->lo[0]) / std::max(A->hi[0] - A->lo[0], 0.02);
        EXPECT_NEAR(full.at(x, 8).r, want, 1e-4) << x;
        EXPECT_NEAR(half.at(x, 8).g, 0.5 * (v + want), 1e-4) << x;
    }
    EXPECT_LT(full.at(2, 8).r, 0.02f);
    EXPECT_GT(full.at(61, 8).r, 0.98f);
}

// An analysis begun ahead (an export begins it beside its detections) is
// taken by the restoration of its own image only: a frame the chain changed
// before the restoration (a heal, a turn) is analysed as it is.
TEST(Restorer, AnAnalysisBegunAheadServesOnlyItsOwnImage) {
    const auto ramp = [](float lo, float hi) {
        return imageOf(64, 16, [=](int x, int) {
            const float v = lo + (hi - lo) * x / 63;
            return Pixel{v, v * 0.9f, v * 0.7f, 1};
        });
    };
    const Image begun = ramp(0.1f, 0.5f), other = ramp(0.3f, 0.9f);
    const RestoreOld settings{.amount = 100, .yellow = 60};
    const Pixels wantBegun = read(R::restore(settings, begun, 64, {}));
    const Pixels wantOther = read(R::restore(settings, other, 64, {}));
    const R::AnalysisAhead ahead(settings, begun);
    for (const auto& [image, want] : {std::pair{begun, wantBegun}, std::pair{other, wantOther}}) {
        const Pixels got = read(R::restore(settings, image, 64, {}));
        for (int x : {3, 30, 60}) EXPECT_FLOAT_EQ(got.at(x, 8).b, want.at(x, 8).b) << x;
    }
}

// The marks' measures begun ahead on a scan larger than the preview serve
// only a restoration of that very scan with the settings they were made for:
// another image or another mark size measures its own.
TEST(Restorer, MarksMeasuredAheadServeOnlyTheirOwnImageAndSettings) {
    const Image begun = oldPrint(2600, 400, 80).aged, other = oldPrint(2600, 400, 80, 8).aged;
    const RestoreOld settings{.scratches = 60}, larger{.scratches = 60, .markSize = 90};
    const std::pair<Image, RestoreOld> cases[] = {{begun, settings}, {begun, larger}, {other, settings}};
    std::vector<Image> want;
    for (const auto& [image, r] : cases) want.push_back(R::restore(r, image, 2600, {}));
    const R::MarksAhead ahead(settings, begun);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(samePixels(R::restore(cases[i].second, cases[i].first, 2600, {}), want[i])) << i;
}

TEST(Restorer, EveryCombinationKeepsTheInputExtent) {
    const Image img = colourful(90, 60).translated(13, -7);
    const Image faces = flat(90, 60, Pixel{1, 1, 1, 1}).translated(13, -7);
    const RestoreOld table[] = {
        {.amount = 60},
        {.scratches = 100, .markSize = 0},
        {.scratches = 50, .protectDetail = false},
        {.yellow = 70},
        {.contrast = 40, .grain = 60},
        {.sharpen = 50, .faces = 80},
        {.amount = 100, .scratches = 80, .markSize = 100, .yellow = 100, .contrast = 100, .grain = 100,
         .sharpen = 100, .faces = 100, .tone = RestoreOld::Tone::sepia},
    };
    for (const RestoreOld& r : table) {
        const Image out = R::restore(r, img, 90, faces);
        ASSERT_EQ(out.extent(), img.extent());
        const Pixels p = read(out);
        for (auto [x, y] : {std::pair{0, 0}, {89, 59}, {0, 59}, {89, 0}}) {
            EXPECT_NEAR(p.at(x, y).a, 1.0f, 1e-4);  // no transparent border
            EXPECT_TRUE(std::isfinite(p.at(x, y).r));
        }
    }
}

TEST(Restorer, FaceClarityNeedsAFacesMask) {
    const Image img = colourful(50, 40);
    const RestoreOld r{.faces = 100};
    EXPECT_TRUE(samePixels(R::restore(r, img, 50, {}), img));
    EXPECT_FALSE(samePixels(R::restore(r, img, 50, flat(50, 40, Pixel{1, 1, 1, 1})), img, 1e-4f));
    // Outside the mask nothing changes.
    const Image half = imageOf(50, 40, [](int x, int) { return x < 25 ? Pixel{1, 1, 1, 1} : Pixel{0, 0, 0, 1}; });
    const Pixels out = read(R::restore(r, img, 50, half)), in = read(img);
    EXPECT_NEAR(out.at(45, 20).g, in.at(45, 20).g, 1e-6);
}

// A scan several times the preview's size loses the very marks its preview
// does, and keeps those the preview keeps: lone specks and a lone scratch go,
// crowds of specks (print, texture) stay, bright and dark alike. The marks'
// shapes are measured on a copy of the preview's size and brought up to the
// scan's: measured at the wrong scale, brought up to the wrong place (upside
// down: a lone speck lies where a crowd's mirror image does), with the other
// key's measures or with a mark's length taken for its width, crowds go,
// lone specks stay or the scratch, as wide as a crowd is dense, is taken for
// one and stays.
TEST(Restorer, AScanSeveralTimesThePreviewLosesTheMarksThePreviewLoses) {
    enum class Kind { speck, crowd, scratch };
    struct Mark {
        double u, v;  // centre, as shares of the width and height from the top left
        bool bright;
        Kind kind;
    };
    const Mark marks[] = {
        {0.08, 0.3, true, Kind::speck},   {0.22, 0.7, true, Kind::speck},   {0.36, 0.4, true, Kind::speck},
        {0.15, 0.55, false, Kind::speck}, {0.29, 0.25, false, Kind::speck}, {0.45, 0.7, false, Kind::speck},
        {0.62, 0.3, true, Kind::crowd},   {0.85, 0.5, false, Kind::crowd},  {0.74, 0.5, true, Kind::scratch},
        {0.62, 0.7, true, Kind::speck},
    };
    // The paper, sRGB-encoded.
    const auto paper = [](int x, int y, int w, int h) { return 0.35 + 0.2 * x / w + 0.05 * y / h; };
    // Whether a mark of the scan at width w (h high) covers (x, y). Specks
    // have radius r = w / 1200; a crowd is 7 × 7 of them, 3 radii apart; a
    // scratch is 3 radii wide and 54 long, at 45°.
    const auto covers = [](const Mark& m, int x, int y, int w, int h) {
        const double r = w / 1200.0, dx = x - m.u * w, dy = y - m.v * h;
        if (m.kind == Kind::scratch) {
            const double c = std::cos(std::numbers::pi / 4);
            return std::abs(c * (dy - dx)) <= 1.5 * r && std::abs(c * (dx + dy)) <= 27 * r;
        }
        const double step = 3 * r, half = m.kind == Kind::crowd ? 3 * step + r : r;
        if (std::abs(dx) > half + 1 || std::abs(dy) > half + 1) return false;
        const double ox = m.kind == Kind::crowd ? dx - step * std::round(dx / step) : dx;
        const double oy = m.kind == Kind::crowd ? dy - step * std::round(dy / step) : dy;
        return ox * ox + oy * oy <= r * r;
    };
    const auto scan = [&](int w) {
        const int h = w / 4;
        return imageOf(w, h, [&, w, h](int x, int y) {
            double e = paper(x, y, w, h);
            for (const Mark& m : marks)
                if (covers(m, x, y, w, h)) e = m.bright ? 0.9 : 0.1;
            return Pixel{toLinear(e), toLinear(e), toLinear(e), 1};
        });
    };
    // How far each mark's middle stands out of the paper under it.
    const auto contrasts = [&](const Pixels& p) {
        std::vector<double> out;
        for (const Mark& m : marks) {
            const int cx = int(m.u * p.w), cy = int(m.v * p.h);
            out.push_back(std::abs(encLuma(p.at(cx, cy)) - paper(cx, cy, p.w, p.h)));
        }
        return out;
    };
    // The scan, and its preview: the scan brought down to the preview's 2400.
    constexpr int w = 6000;
    const Image full = scan(w);
    const Image preview =
        qf::imaging::filters::lanczosScaleTransform(full, 2400.0 / w).cropped(Rect{0, 0, 2400, 2400.0 * (w / 4) / w});
    const RestoreOld settings{.scratches = 60};
    // What is left of each mark, as a share of how far it stood out.
    std::vector<double> left[2];
    int at = 0;
    for (const Image& aged : {preview, full}) {
        const int width = int(aged.extent().width);
        const Pixels before = read(aged), after = read(R::restore(settings, aged, width, {}));
        ASSERT_EQ(after.w, width);
        const std::vector<double> was = contrasts(before), is = contrasts(after);
        for (std::size_t i = 0; i < was.size(); ++i) {
            ASSERT_GT(was[i], 0.25) << width << " px, mark " << i;
            left[at].push_back(is[i] / was[i]);
        }
        ++at;
    }
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        if (marks[i].kind == Kind::crowd)
            EXPECT_GT(left[0][i], 0.5) << "the preview, mark " << i;
        else
            EXPECT_LT(left[0][i], 0.1) << "the preview, mark " << i;
        EXPECT_NEAR(left[1][i], left[0][i], 0.15) << "the scan, mark " << i;
    }
}

// The line measure walks the pixel lines of each direction many side by
// side, and the lines that cross only a corner of the rectangle worked out
// join and leave that walk row by row: whatever the rectangle (the bands of
// a render held to a small bound, or the whole frame), each pixel's
// measure is the same.
TEST(Restorer, TheLineMeasureIsTheSameInBandsAndWhole) {
    constexpr int w = 700, h = 520;
    std::mt19937 rng(11);
    std::vector<float> key(std::size_t(w) * h);
    for (float& v : key) v = rng() % 7 == 0 ? float(rng() % 100) / 100 : 0;
    for (int t = 0; t < 400; ++t) key[std::size_t(60 + t / 2) * w + 100 + t] = 1, key[std::size_t(480 - t) * w + 600] = 1;
    const Image marks = imageOf(w, h, [&](int x, int y) {
        const float v = key[std::size_t(y) * w + x];
        return Pixel{v, v, v, 1};
    });
    // Brightened, so that the render holds the measure's rows in bands.
    const Image measure = qf::imaging::filters::exposureAdjust(R::lineMeasure(marks, 40), 0.2);
    const Pixels whole = read(measure);
    const qf::imaging::Context::MemoryCap cap(2 << 20);
    qf::imaging::RenderStats stats;
    const Pixels bands = read(measure, &stats);
    EXPECT_GT(stats.bands, 2);
    ASSERT_EQ(bands.v.size(), whole.v.size());
    float worst = 0;
    for (std::size_t i = 0; i < whole.v.size(); ++i) worst = std::max(worst, std::abs(bands.v[i] - whole.v[i]));
    EXPECT_LT(worst, 1e-5f);
}

// A pass over a frame-sized input that is worked out, not read in place
// (the photo's first steps), reads it a row at a time as it goes: the render
// holds no frame of the input beside the pass's result, which is what the
// key image and the fill reading the held input give.
TEST(Restorer, AMarkPassReadsAFrameSizedInputAsItGoes) {
    // A grainy gradient with bright specks on a grid: marks all over it.
    const Image print = qf::imaging::filters::exposureAdjust(imageOf(4100, 2000,
                                                                     [](int x, int y) {
                                                                         const float g = 0.2f + 0.3f * float(x) / 4100 +
                                                                                         0.02f * float((x * 7 + y * 13) % 5);
                                                                         const bool speck = x % 97 < 3 && y % 89 < 3;
                                                                         return Pixel{speck ? 0.9f : g, g, g, 1};
                                                                     }),
                                                             0.2);
    const qf::Restorer::MarkPass pass{.bright = true, .R = 9, .s = 3.2, .floor = 0.1f};
    qf::imaging::RenderStats stats;
    stats.trace = true;
    const Pixels streamed = read(R::markPass(print, pass, pass.R), &stats);
    for (const auto& step : stats.steps) EXPECT_EQ(step.name, "markPass") << step.pixels << " pixels held";
    const Pixels held = read(R::fillKeyedMarks(print, R::markKey(print, pass), pass.R));
    ASSERT_EQ(streamed.v.size(), held.v.size());
    const Pixels before = read(print);
    std::size_t differ = 0, filled = 0;
    for (std::size_t i = 0; i < held.v.size(); ++i) differ += streamed.v[i] != held.v[i], filled += streamed.v[i] != before.v[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(filled, 1000u);
}

// A pass worked out as one step, its key made inside the fill, gives what
// the key image and the fill reading it give, in the bands of a render held
// to a small bound as over the whole frame: the key must cover all the fill
// reads of it, clamped at the frame's edges as the key image is.
TEST(Restorer, AMarkPassGivesItsKeyAndFillInBandsAndWhole) {
    // Brightened, so the render holds what the pass reads rather than reading
    // the print's pixels in place.
    const auto aged = [](int h) { return qf::imaging::filters::exposureAdjust(oldPrint(900, h, 80).aged, 0.2); };
    // The key's morphology at full size, and on a copy reduced by 2; the key
    // grown at full size, and on 2 × 2 cells (a radius of 40). In bands each
    // band takes the key over its overlap with the band before from it
    // (on a print tall enough for bands beside the wide reach).
    struct Case {
        double R, s;
        int height;
        std::size_t bound;  // bytes, small enough for bands
    };
    for (const bool bright : {true, false})
        for (const Case c : {Case{9, 0.8, 600, 6 << 20}, Case{9, 3.2, 600, 6 << 20}, Case{40, 3.2, 2400, 24 << 20}}) {
            const double s = c.s;
            const qf::Restorer::MarkPass pass{.bright = bright, .R = c.R, .s = s, .floor = 0.1f};
            const Image print = aged(c.height);
            const Pixels separate = read(R::fillKeyedMarks(print, R::markKey(print, pass), pass.R));
            for (const std::size_t bound : {std::size_t(0), c.bound}) {
                std::optional<qf::imaging::Context::MemoryCap> cap;
                if (bound) cap.emplace(bound);
                qf::imaging::RenderStats stats;
                const Pixels one = read(R::markPass(print, pass, pass.R), &stats);
                ASSERT_EQ(one.v.size(), separate.v.size()) << "radius " << c.R << ", bound " << bound;
                if (bound) EXPECT_GT(stats.bands, 1);
                float worst = 0;
                for (std::size_t i = 0; i < one.v.size(); ++i) worst = std::max(worst, std::abs(one.v[i] - separate.v[i]));
                EXPECT_LT(worst, 1e-6f) << (bright ? "bright" : "dark") << ", radius " << c.R << ", blur " << s
                                        << ", bound " << bound;
            }
        }
}

// The portrait stages through the whole render chain on the real portrait:
// neutral settings change nothing, skin smoothing stays inside the skin,
// whites brighten the eye whites, enlarged eyes are detected larger, the
// background keeps its place under face slimming, a preview and an export
// agree, hostile settings render without NaN, the stages and the warp kept
// to where their masks and field act match the whole frame, and a repeated
// retouch is read back as it was rendered, as are the masks kept from the
// chain's input. On small made-up frames: each garment reaches its tone and
// keeps or leaves out skin as the garments before it left the image; on a
// frame larger than the preview the tones are read on a smaller copy, the
// stage renders in bands within a bound of less than a frame, and a garment
// changes only its own part of the frame. The skin mask is black outside
// the support it names. On a frame larger than the preview the skin stages
// keep to the skin and read it once, read skin painted anywhere as over the
// whole frame, and the face fixes blur only around their parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/detect/FaceParts.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/portrait/Liquify.h"
#include "engine/portrait/PortraitKernels.h"
#include "engine/portrait/PortraitRetouch.h"
#include "engine/render/Pipeline.h"
#include "engine/render/StageEngines.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Filters.h"
#include "RenderTestImages.h"
#include "recipe/RecipeLimits.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;

namespace {

const imaging::Context& context() {
    static const imaging::Context c;
    return c;
}

Bitmap floats(const Image& image, const Rect& r) {
    auto bm = context().render(image, r, imaging::PixelFormat::RGBAf, imaging::Encoding::raw);
    EXPECT_TRUE(bm);
    return bm ? std::move(*bm) : Bitmap{};
}

// A brush layer following edges: one dab of `radius` at `at`, a stop brighter.
MaskLayer edgeFollowingLayer(NPoint at, double radius) {
    MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
    layer.followEdges = true;
    layer.feather = 0.7;
    BrushStroke dab;
    dab.points = {at};
    dab.radius = radius;
    layer.strokes = {dab};
    layer.edit.exposure = 1;
    return layer;
}

float lum(const Bitmap& b, int x, int y) {
    const float* p = b.row<float>(y) + 4 * x;
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

class PortraitRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto file = qftest::sharedFile("faces/astronaut.png");
        if (!file) GTEST_SKIP() << "shared test data absent";
        source = std::make_shared<ImageSource>(*file, context(), 2400);
        base = source->previewBase(Adjustments::neutral());
        ASSERT_TRUE(base);
        E = base.extent();
    }
    Image render(const Adjustments& a) { return SourceRender::develop(*source, pipeline, a, base, true); }
    Bitmap rendered(const Adjustments& a) { return floats(render(a), E); }
    // A mask of the base's detections, rendered.
    Bitmap maskOf(const Adjustments& a, Image FaceMasks::*field) {
        const std::optional<FaceMasks> m = source->facesIfNeeded(a, base);
        EXPECT_TRUE(m && (*m).*field);
        return floats(m ? (*m).*field : Image(), E);
    }
    // The warp of `pushes` against resampling the whole frame, with and
    // without keep masks.
    void warpMatchesTheWholeFrame(const std::vector<Liquify::Push>& pushes, double L);

    std::shared_ptr<ImageSource> source;
    Pipeline pipeline;
    Image base;
    Rect E;
};

}  // namespace

TEST_F(PortraitRenderTest, NeutralSettingsAreIdenticalToNoPortrait) {
    Adjustments a;
    a.portrait.bodySkin = false;  // a portrait, but no stage has anything to do
    a.portrait.eyeBlend = 40;
    const Bitmap none = rendered(Adjustments());
    const Bitmap neutral = rendered(a);
    ASSERT_EQ(none.bytes.size(), neutral.bytes.size());
    EXPECT_EQ(none.bytes, neutral.bytes);
}

TEST_F(PortraitRenderTest, SmoothingLowersSkinDetailAndLeavesTheRestAlone) {
    Adjustments a;
    a.portrait.smooth = 60;
    const Bitmap before = rendered(Adjustments()), after = rendered(a);
    const std::optional<FaceMasks> masks = source->facesIfNeeded(a, base);
    ASSERT_TRUE(masks && masks->faceSkin);
    const double L = std::max(E.width, E.height);
    const Bitmap skin = floats(PortraitRetouch::skinAreas(a.portrait, base, *masks, L).all, E);
    const Bitmap face = floats(masks->faceSkin, E);
    // Detail: each pixel against its four neighbours, summed over face skin.
    auto detail = [&](const Bitmap& b) {
        double sum = 0;
        for (int y = 1; y + 1 < b.height; ++y)
            for (int x = 1; x + 1 < b.width; ++x) {
                if (face.row<float>(y)[4 * x] < 0.8f) continue;
                const float c = lum(b, x, y);
                sum += std::abs(4 * c - lum(b, x - 1, y) - lum(b, x + 1, y) - lum(b, x, y - 1) - lum(b, x, y + 1));
            }
        return sum;
    };
    EXPECT_LT(detail(after), 0.85 * detail(before));
    int outside = 0, changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < 4 * before.width; ++x) {
            if (skin.row<float>(y)[x & ~3] != 0) continue;
            ++outside;
            if (before.row<float>(y)[x] != after.row<float>(y)[x]) ++changed;
        }
    EXPECT_GT(outside, 1000);
    EXPECT_EQ(changed, 0);
}

TEST_F(PortraitRenderTest, WhitesBrightenTheEyeWhites) {
    Adjustments a;
    a.portrait.whites = 100;
    const Bitmap sclera = maskOf(a, &FaceMasks::sclera);
    const Bitmap before = rendered(Adjustments()), after = rendered(a);
    double b = 0, f = 0, n = 0;
    for (int y = 0; y < sclera.height; ++y)
        for (int x = 0; x < sclera.width; ++x) {
            const float w = sclera.row<float>(y)[4 * x];
            if (w < 0.5f) continue;
            b += lum(before, x, y), f += lum(after, x, y), n += 1;
        }
    ASSERT_GT(n, 10);
    EXPECT_GT(f / n, 1.03 * b / n);
}

TEST_F(PortraitRenderTest, EnlargedEyesAreDetectedWider) {
    const std::vector<vision::FaceShape> before = source->faceCache().value_or(std::vector<vision::FaceShape>{});
    Adjustments a;
    a.portrait.enlargeEyes = 50;
    const Image out = render(a);
    const std::optional<Bitmap> bm = maskbits::analysisBitmap(out, context(), 10000);
    ASSERT_TRUE(bm);
    const std::vector<vision::FaceShape> after = FaceParts::detect(*bm);
    const auto faces = source->faceCache().value_or(std::vector<vision::FaceShape>{});
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    auto width = [](const std::vector<vision::NormPoint>& eye) {
        double lo = 1, hi = 0;
        for (const auto& p : eye) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        return hi - lo;
    };
    EXPECT_GT(width(after[0].leftEye) + width(after[0].rightEye),
              1.01 * (width(faces[0].leftEye) + width(faces[0].rightEye)));
}

TEST_F(PortraitRenderTest, ProtectedBackgroundStaysWhereTheKeepMaskIsZero) {
    Adjustments a;
    a.portrait.faceSlim = 100;
    a.portrait.chin = 100;
    const PortraitInfo info = source->portraitInfo(a, base);
    ASSERT_TRUE(info.keep) << "the portrait has a person mask";
    const Bitmap keep = floats(info.keep, E);
    const Bitmap before = rendered(Adjustments()), after = rendered(a);
    int zero = 0, moved = 0, changedInside = 0;
    for (int y = 0; y < keep.height; ++y)
        for (int x = 0; x < keep.width; ++x) {
            const bool same = std::equal(before.row<float>(y) + 4 * x, before.row<float>(y) + 4 * x + 3,
                                         after.row<float>(y) + 4 * x);
            if (keep.row<float>(y)[4 * x] == 0) {
                ++zero;
                moved += !same;
            } else {
                changedInside += !same;
            }
        }
    EXPECT_GT(zero, 1000);
    EXPECT_EQ(moved, 0);
    EXPECT_GT(changedInside, 100);
}

TEST_F(PortraitRenderTest, APreviewAndATwiceAsLargeExportAgree) {
    auto file = qftest::sharedFile("faces/astronaut.png");
    const auto small = std::make_shared<ImageSource>(*file, context(), 256);
    Adjustments a;
    a.portrait.smooth = 40, a.portrait.wrinkles = 30, a.portrait.shine = 20, a.portrait.whites = 30;
    a.portrait.lipColor.amount = 50, a.portrait.contour = 30, a.portrait.enlargeEyes = 20, a.portrait.faceSlim = 20;
    a.portrait.hairShine = 40;
    const Image preview = SourceRender::develop(*small, pipeline, a, small->previewBase(a), true);
    const Image full = SourceRender::develop(*small, pipeline, a, small->fullBase(a), true);
    ASSERT_EQ(preview.extent().width * 2, full.extent().width);
    const Image down = imaging::filters::lanczosScaleTransform(full, 0.5);
    const Bitmap p = floats(preview, preview.extent()), d = floats(down, preview.extent());
    double diff = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) diff += std::abs(lum(p, x, y) - lum(d, x, y));
    EXPECT_LT(diff / (p.width * p.height), 0.02);
}

TEST_F(PortraitRenderTest, HostileSettingsRenderWithoutNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Adjustments a;
    Portrait& p = a.portrait;
    p.smooth = 1e9, p.wrinkles = nan, p.shine = -1e300, p.skinWarmth = 1e6, p.skinSaturation = nan;
    p.contour = 1e12, p.whites = 1e9, p.eyeColor = {nan, 1e9, 1e9}, p.lipColor = {1e300, 100, nan};
    p.hairShine = 1e9, p.blackHair = nan, p.greyCover = 1e9, p.enlargeEyes = 1e9, p.faceSlim = nan;
    p.belly = 1e9, p.legs = 1e9;
    BrushStroke s;
    s.points = {{nan, 0.5}, {0.5, 0.5}, {1e12, -1e12}, {0.4, nan}};
    s.radius = 0.05;
    p.skinBrush = {s};
    // As large as the recipe limits let a brush be (a larger one refuses the
    // whole recipe), reaching far out of the frame.
    BrushStroke huge;
    huge.points = {{0.5, 0.5}, {3, 3}};
    huge.radius = RecipeLimits::maxBrushRadius;
    p.hairBrush = {huge};
    ClothesRecolor g;
    g.point = {0.5, 0.8};
    g.grow = 1e9, g.feather = 1e9, g.tone = nan, g.color.amount = 100;
    p.clothes = {g};
    a.retouch = {1e9, nan, -5, 1e300};
    ASSERT_FALSE(RecipeLimits::excess(a)) << "rendered, not refused";
    const Bitmap out = rendered(a);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < 4 * out.width; ++x) ASSERT_TRUE(std::isfinite(out.row<float>(y)[x])) << x << "," << y;
}

namespace {

// The largest difference of any channel between two renders of one size.
float largestDifference(const Bitmap& a, const Bitmap& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    float most = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < 4 * std::min(a.width, b.width); ++x)
            most = std::max(most, std::abs(a.row<float>(y)[x] - b.row<float>(y)[x]));
    return most;
}

}  // namespace

// The stages work only inside their masks' supports: the result matches the
// chain worked out over the whole frame (supports forgotten) within float
// noise and the Gaussian tails left outside the supports.
TEST_F(PortraitRenderTest, StagesKeptToTheirMasksMatchTheWholeFrame) {
    Adjustments a;
    Portrait& p = a.portrait;
    p.smooth = 40, p.wrinkles = 30, p.freckles = 30, p.melasma = 30, p.shine = 20, p.skinWarmth = 20;
    p.contour = 30, p.glare = 40, p.lensCast = 40, p.whites = 30, p.irisClarity = 50, p.eyeColor.amount = 50;
    p.brows = 40, p.lashes = 40, p.lipColor.amount = 60, p.hairShine = 40;
    p.bodySkin = false;  // the face skin's support then bounds the skin stages too
    const std::optional<FaceMasks> masks = source->facesIfNeeded(a, base);
    ASSERT_TRUE(masks);
    for (const Image* m : {&masks->faceSkin, &masks->sclera, &masks->lips, &masks->hairRegion, &masks->sculpt}) {
        const Rect s = masks->supportOf(*m);
        EXPECT_FALSE(s.isInfinite());
        EXPECT_LT(s.width * s.height, 0.5 * E.width * E.height);
    }
    FaceMasks whole = *masks;
    whole.supports = {};
    const double L = std::max(E.width, E.height);
    const Bitmap kept = floats(PortraitRetouch::apply(p, base, *masks, L), E);
    const Bitmap everywhere = floats(PortraitRetouch::apply(p, base, whole, L), E);
    EXPECT_LT(largestDifference(kept, everywhere), 2e-3f);
    EXPECT_GT(largestDifference(everywhere, floats(base, E)), 0.05f);
}

// With the body skin on, the skin stages reach the person: the person
// mask's support bounds them, with the same result as the whole frame.
TEST_F(PortraitRenderTest, TheBodySkinIsKeptToThePerson) {
    Adjustments a;
    a.portrait.smooth = 40, a.portrait.skinWarmth = 20;
    ASSERT_TRUE(a.portrait.bodySkin);
    const std::optional<FaceMasks> masks = source->facesIfNeeded(a, base);
    ASSERT_TRUE(masks && masks->person);
    const Rect s = masks->supportOf(masks->person);
    EXPECT_FALSE(s.isInfinite());
    EXPECT_TRUE(E.contains(s));
    FaceMasks whole = *masks;
    whole.supports = {};
    const double L = std::max(E.width, E.height);
    const Bitmap kept = floats(PortraitRetouch::apply(a.portrait, base, *masks, L), E);
    EXPECT_LT(largestDifference(kept, floats(PortraitRetouch::apply(a.portrait, base, whole, L), E)), 2e-3f);
}

// Garments under a layer following edges are worked out once: the chain
// holds the recoloured image, and the layer reads and edits the very pixels
// the garments left.
TEST_F(PortraitRenderTest, GarmentsUnderAnEdgeFollowingLayerAreWorkedOutOnce) {
    Adjustments a;
    ClothesRecolor g;
    g.point = {0.5, 0.15};
    g.color.amount = 100;
    a.portrait.clothes = {g};
    a.layers = {edgeFollowingLayer({0.5, 0.3}, 0.25)};
    const std::optional<FaceMasks> masks = source->facesIfNeeded(a, base);
    ASSERT_TRUE(masks && masks->info);
    if (masks->info->clothes.empty()) GTEST_SKIP() << "no garment found on the test photo";

    ChainTrace trace;
    const Image out = pipeline.apply(a, base, false, {}, true, {}, masks, {}, &trace);
    std::vector<std::string> stages;
    for (const ChainStep& s : trace) stages.push_back(s.stage);
    const auto held = std::find(stages.begin(), stages.end(), "garmentsHeld");
    ASSERT_NE(held, stages.end());
    EXPECT_EQ(*std::prev(held), "portrait");
    EXPECT_EQ(*std::next(held), "layerMask");

    Adjustments garmentsOnly = a, layerOnly;
    garmentsOnly.layers.clear();
    layerOnly.layers = a.layers;
    Pipeline other;
    const Image want =
        other.apply(layerOnly, pipeline.apply(garmentsOnly, base, false, {}, true, {}, masks), false, {}, true);
    EXPECT_LT(largestDifference(floats(out, E), floats(want, E)), 2e-3f);
    EXPECT_GT(largestDifference(floats(out, E), floats(pipeline.apply(garmentsOnly, base, false, {}, true, {}, masks), E)),
              0.05f)
        << "the layer lifts the garment";
}

// A render repeating the portrait on the same input reads the retouch the
// first one rendered: the very pixels the chain computes, also when a slider
// acting after the retouch moved; a change before it, or of the portrait,
// renders it anew, and masks made by hand are never kept.
TEST_F(PortraitRenderTest, ARepeatedRetouchIsReadBackAsRendered) {
    Adjustments a;
    a.exposure = 0.3;
    a.portrait.smooth = 40, a.portrait.whites = 30, a.portrait.lipColor.amount = 60, a.portrait.enlargeEyes = 20;
    const Bitmap first = rendered(a);
    EXPECT_EQ(pipeline.retouchRenders(), 1);
    std::optional<FaceMasks> byHand = source->facesIfNeeded(a, base);
    ASSERT_TRUE(byHand);
    byHand->maker.reset();
    const Bitmap uncached = floats(pipeline.apply(a, base, source->isRAW(), source->cameraLUT(), true, {}, byHand), E);
    EXPECT_EQ(pipeline.retouchRenders(), 1);
    EXPECT_LT(largestDifference(first, uncached), 1e-5f);

    EXPECT_EQ(largestDifference(rendered(a), first), 0.f);
    Adjustments later = a;
    later.vignette = -30, later.contrast = 20, later.sharpening = 40;
    rendered(later);
    EXPECT_EQ(pipeline.retouchRenders(), 1);

    Adjustments earlier = a;
    earlier.exposure = 0.5;
    rendered(earlier);
    EXPECT_EQ(pipeline.retouchRenders(), 2);
    Adjustments portrait = a;
    portrait.portrait.smooth = 41;
    rendered(portrait);
    EXPECT_EQ(pipeline.retouchRenders(), 3);
    // The same file opened again is another source.
    auto file = qftest::sharedFile("faces/astronaut.png");
    ImageSource again(*file, context(), 2400);
    SourceRender::develop(again, pipeline, portrait, again.previewBase(portrait), true);
    EXPECT_EQ(pipeline.retouchRenders(), 4);
}

// The masks the chain works out from its input are kept while only the
// portrait's sliders move: a render with kept masks matches the chain
// worked out afresh, and a change to what the masks are made from (the body
// skin, a skin brush stroke, an earlier slider) makes them anew.
TEST_F(PortraitRenderTest, KeptInputMasksRenderAsWorkedOutAfresh) {
    Adjustments a;
    a.exposure = 0.3;
    a.portrait.smooth = 40, a.portrait.freckles = 30, a.portrait.wrinkles = 30, a.portrait.hairShine = 40;
    rendered(a);
    const int made = pipeline.retouchMaskRenders();
    EXPECT_GE(made, 3);  // smoothing, all and face skin
    struct Case {
        const char* name;
        std::function<void(Adjustments&)> change;
        bool newMasks;
    };
    const std::vector<Case> cases{
        {"smoothing moved", [](Adjustments& b) { b.portrait.smooth = 55; }, false},
        {"freckles, wrinkles and hair shine moved",
         [](Adjustments& b) { b.portrait.freckles = 50, b.portrait.wrinkles = 10, b.portrait.hairShine = 70; }, false},
        {"body skin off", [](Adjustments& b) { b.portrait.bodySkin = false; }, true},
        {"an erase stroke",
         [](Adjustments& b) { b.portrait.skinBrush = {BrushStroke{{{0.5, 0.4}}, 0.05, true, std::nullopt}}; }, true},
        {"exposure moved", [](Adjustments& b) { b.exposure = 0.5; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adjustments b = a;
        c.change(b);
        const int before = pipeline.retouchMaskRenders();
        const Bitmap kept = rendered(b);
        EXPECT_EQ(pipeline.retouchMaskRenders() > before, c.newMasks);
        std::optional<FaceMasks> byHand = source->facesIfNeeded(b, base);
        ASSERT_TRUE(byHand);
        byHand->maker.reset();
        Pipeline fresh;
        const Bitmap afresh =
            floats(fresh.apply(b, base, source->isRAW(), source->cameraLUT(), true, {}, byHand), E);
        EXPECT_LT(largestDifference(kept, afresh), 1e-5f);
    }
}

// The warp resamples only where its field moves anything and reads only as
// far as it moves in each direction: the result matches resampling the
// whole frame with reads a tenth of the long edge around every pixel, for
// pushes every way (the face's), a lengthening that reads only upwards, and
// shifts that read only down and to the left, beyond where they move.
TEST_F(PortraitRenderTest, TheWarpKeptToItsFieldMatchesTheWholeFrame) {
    Adjustments a;
    a.portrait.enlargeEyes = 60, a.portrait.faceSlim = 60;
    source->facesIfNeeded(a, base);  // detects the faces
    const auto faces = source->faceCache().value_or(std::vector<vision::FaceShape>{});
    ASSERT_FALSE(faces.empty());
    const double L = std::max(E.width, E.height), aspect = E.width / E.height;
    const std::vector<std::vector<Liquify::Push>> lists = {
        Liquify::pushes(a.portrait, faces, {}, aspect),
        {Liquify::Push::lengthen(0.4, 0.45, 0.2, 0.8)},
        {Liquify::Push::shift(0.3, 0.3, 0.05, 0.08, 0.06), Liquify::Push::shift(0.6, 0.4, 0.04, 0.03, 0.09)}};
    for (const std::vector<Liquify::Push>& pushes : lists)
        warpMatchesTheWholeFrame(pushes, L);
}

void PortraitRenderTest::warpMatchesTheWholeFrame(const std::vector<Liquify::Push>& pushes, double L) {
    SCOPED_TRACE(int(pushes.front().kind));
    ASSERT_FALSE(pushes.empty());
    const double aspect = E.width / E.height;
    // A keep mask falling off from left to right.
    const Image keep = imaging::filters::linearGradient({E.minX(), 0}, {E.maxX(), 0}, imaging::Color::white(),
                                                        imaging::Color::black())
                           .cropped(E);
    ASSERT_TRUE(keep);
    const Image f = Liquify::field(pushes, aspect);
    ASSERT_TRUE(f);
    const Image placed = f.transformed(imaging::AffineTransform::scale(E.width / f.extent().width,
                                                                       E.height / f.extent().height))
                             .translated(E.x, E.y);
    const imaging::GeneralKernel::RoiFunction roi = [&](int input, const Rect& dest) {
        return dest.outsetBy(input == 0 ? 0.1 * L + 2 : 2);
    };
    const Image wholeFrame =
        Kernels::remap(L).apply(E, {base.clampedToExtent(), placed}, roi).cropped(E);
    const Image wholeFrameKeep =
        Kernels::remapKeep(L).apply(E, {base.clampedToExtent(), placed, keep.clampedToExtent()}, roi).cropped(E);
    const Bitmap warped = floats(Liquify::apply(pushes, base), E);
    EXPECT_LT(largestDifference(warped, floats(wholeFrame, E)), 1e-5f);
    EXPECT_GT(largestDifference(warped, floats(base, E)), 0.05f);
    EXPECT_LT(largestDifference(floats(Liquify::apply(pushes, base, keep), E), floats(wholeFrameKeep, E)), 1e-5f);

    // A keep mask on a grid a third of the frame's size (at the origin, as
    // a large frame's is held) is read where the grid brought up over the
    // frame would be: the same warp.
    const Rect grid{0, 0, std::round(E.width / 3), std::round(E.height / 3)};
    const Image small = imaging::filters::linearGradient({0, 0}, {grid.maxX(), grid.maxY()}, imaging::Color::white(),
                                                         imaging::Color::black())
                            .cropped(grid);
    const Image broughtUp = PortraitRetouch::enlarged(small, E.width / grid.width, E.height / grid.height, E);
    const Bitmap keptOnGrid = floats(Liquify::apply(pushes, base, small), E);
    EXPECT_LT(largestDifference(keptOnGrid, floats(Liquify::apply(pushes, base, broughtUp), E)), 1e-5f);
    EXPECT_GT(largestDifference(keptOnGrid, warped), 0.02f);  // the grid's keep holds something still
}

namespace {

// Linear colours: a light skin tone and a blue no skin test takes for skin.
constexpr imaging::Pixel kSkin{0.751f, 0.420f, 0.268f, 1}, kBlue{0.1f, 0.2f, 0.35f, 1};

// The garment stage over `image` (64 × 48) with every garment's region the
// whole frame, patterns not kept, no feather: the area is 1 inside the frame
// but for skin the stage leaves out.
Image garments(const Image& image, const QList<ClothesRecolor>& list) {
    FaceMasks masks;
    masks.info = PortraitInfo{};
    for (qsizetype i = 0; i < list.size(); ++i) masks.info->clothes.push_back(rendertest::flat(16, 12, 1));
    Portrait p;
    p.clothes = list;
    Rect changed;
    return PortraitRetouch::garmentStage(p, image, masks, 64, changed);
}

ClothesRecolor garment(NPoint at, std::optional<double> tone) {
    ClothesRecolor g;
    g.point = at;
    g.color = {200, 100, 0};
    g.keepPattern = false;
    g.feather = 0;
    g.tone = tone;
    return g;
}

}  // namespace

// A garment's tone is its mean luminance after recolouring, read on the image
// the garments before it left: a second garment on a first one reaches its
// own tone, not its tone scaled by what the first one changed.
TEST(GarmentStage, EachGarmentReachesItsToneOnTheImageTheOnesBeforeLeft) {
    const Image blue = rendertest::imageOf(64, 48, [](int, int) { return kBlue; });
    for (const double second : {0.3, 0.9}) {
        const Image out = garments(blue, {garment({0.5, 0.5}, 0.6), garment({0.5, 0.5}, second)});
        for (const auto [x, y] : {std::pair{10, 10}, std::pair{32, 24}, std::pair{50, 40}})
            EXPECT_NEAR(imaging::luminance(rendertest::at(out, x, y)), second, 0.02 * second) << second;
    }
    const Image one = garments(blue, {garment({0.5, 0.5}, 0.6)});
    EXPECT_NEAR(imaging::luminance(rendertest::at(one, 32, 24)), 0.6, 0.012);
}

// Skin under a garment is left out unless the garment was tapped on skin;
// what counts is the skin as the garments before left it.
TEST(GarmentStage, SkinIsLeftOutUnlessTappedOnAsTheGarmentsBeforeLeftIt) {
    // Skin on the left half, blue on the right; the tap's y is from the top.
    const Image half = rendertest::imageOf(64, 48, [](int x, int) { return x < 32 ? kSkin : kBlue; });
    const NPoint onSkin{0.25, 0.5}, offSkin{0.75, 0.5};
    auto changedAt = [&](const Image& out, int x) {
        const imaging::Pixel before = rendertest::at(half, x, 24), after = rendertest::at(out, x, 24);
        return std::abs(after.b - before.b) > 0.05f || std::abs(after.r - before.r) > 0.05f;
    };
    const Image offTap = garments(half, {garment(offSkin, std::nullopt)});
    EXPECT_FALSE(changedAt(offTap, 10));
    EXPECT_TRUE(changedAt(offTap, 54));
    const Image onTap = garments(half, {garment(onSkin, std::nullopt)});
    EXPECT_TRUE(changedAt(onTap, 10));
    EXPECT_TRUE(changedAt(onTap, 54));
    // Garments in one list act as applied one after another: a second one,
    // tapped off skin, finds no skin where the first recoloured it and
    // recolours that too.
    const ClothesRecolor first = garment(onSkin, std::nullopt);
    ClothesRecolor warm = garment(offSkin, std::nullopt);
    warm.color.hue = 30;
    const Image both = garments(half, {first, warm}), firstOnly = garments(half, {first});
    const Image oneByOne = garments(firstOnly, {warm});
    for (const int x : {10, 54}) {
        const imaging::Pixel a = rendertest::at(both, x, 24), b = rendertest::at(oneByOne, x, 24);
        EXPECT_NEAR(a.r, b.r, 1e-5) << x;
        EXPECT_NEAR(a.b, b.b, 1e-5) << x;
        EXPECT_GT(a.r - rendertest::at(firstOnly, x, 24).r, 0.05f) << x;
    }
}

// A garment's region comes from a small segmentation: on a large frame it is
// grown and feathered at a coarser working size, which must land where the
// same work done at the frame's full size does, on a frame that does not
// start at the origin, growing and shrinking, with and without feather.
TEST(GarmentStage, AGarmentAreaWorkedCoarserMatchesTheWorkAtFullSize) {
    constexpr int W = 2400, H = 1600;
    const Image frame =
        rendertest::imageOf(W, H, [](int, int) { return kBlue; }).translated(100, 50);
    const Rect e = frame.extent();
    const Image region = rendertest::imageOf(48, 32, [](int x, int y) {
        const float v = x >= 16 && x < 32 && y >= 10 && y < 22 ? 1.0f : 0.0f;
        return imaging::Pixel{v, v, v, 1};
    });
    const double L = W;
    struct Row {
        double grow, feather;
    };
    for (const Row row : {Row{60, 40}, Row{-60, 40}, Row{60, 0}, Row{0, 60}}) {
        ClothesRecolor g = garment({0.5, 0.5}, std::nullopt);
        g.grow = row.grow, g.feather = row.feather;
        // The same steps at full size.
        const double sx = e.width / 48, sy = e.height / 32;
        Image m = region.transformed(imaging::AffineTransform::scale(sx, sy)).translated(e.x, e.y).cropped(e);
        if (g.grow != 0) {
            const double r = L * std::abs(g.grow) / 100 * 0.008;
            const Image c = m.clampedToExtent();
            m = (g.grow > 0 ? imaging::filters::morphologyMaximum(c, r) : imaging::filters::morphologyMinimum(c, r))
                    .cropped(e);
        }
        if (g.feather > 0)
            m = imaging::filters::gaussianBlur(m.clampedToExtent(), L * g.feather / 100 * 0.005).cropped(m.extent());
        const Bitmap want = floats(m, e);
        const Bitmap got = floats(PortraitRetouch::clothArea(g, region, frame, L), e);
        float worst = 0;
        double sum = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float d = std::abs(got.row<float>(y)[4 * x] - want.row<float>(y)[4 * x]);
                worst = std::max(worst, d), sum += d;
            }
        EXPECT_LT(worst, 0.05f) << row.grow << " " << row.feather;
        EXPECT_LT(sum / (double(W) * H), 0.002) << row.grow << " " << row.feather;
    }
}

namespace {

// A step that passes its input on and counts the pixels it computes.
imaging::ColorKernel counting(std::atomic<long long>& counted) {
    return imaging::ColorKernel("count", 1, [&counted](const imaging::Pixel* const* in, imaging::Pixel* out, int n,
                                                       int, int) {
        counted += n;
        for (int i = 0; i < n; ++i) out[i] = in[0][i];
    });
}

// The stage's masks with `n` garment regions, each the whole frame.
FaceMasks wholeFrameRegions(int n) {
    FaceMasks masks;
    masks.info = PortraitInfo{};
    for (int i = 0; i < n; ++i) masks.info->clothes.push_back(rendertest::flat(16, 12, 1));
    return masks;
}

// `g` (the panel's defaults unless set: feathered, patterns kept) tapped in
// the middle of the frame.
Portrait tappedInTheMiddle(ClothesRecolor g) {
    g.point = {0.5, 0.5};
    Portrait p;
    p.clothes.push_back(g);
    return p;
}

}  // namespace

// On a frame larger than the preview a garment's tone and kept pattern are
// read on a copy of about the preview's size, made once: the garments reach
// the tones they reach on a frame of the preview's size. Each garment is held
// as it is worked out, so the stage's render holds no frame-sized step
// between garments (reading them at full size held more than four frames),
// and under a bound of half a frame the stage is built and rendered in bands
// to the same picture.
TEST(GarmentStage, OnAFrameLargerThanThePreviewTonesAreReadOnACopyAndTheStageFitsInBands) {
    FaceMasks masks;
    masks.info = PortraitInfo{};
    Portrait p;
    for (const double tone : {0.6, 0.3}) {
        ClothesRecolor g;  // the panel's defaults: feathered, patterns kept
        g.point = {0.5, 0.5};
        g.tone = tone;
        p.clothes.push_back(g);
        masks.info->clothes.push_back(rendertest::flat(16, 12, 1));
    }
    // The stage on a smooth gradient W × 0.4 W, and its mean over the middle,
    // away from the feathered edge.
    auto stage = [&](int W) {
        const int H = W * 2 / 5;
        const Image frame = rendertest::imageOf(W, H, [W, H](int x, int y) {
            return imaging::Pixel{0.05f + 0.15f * float(x) / float(W), 0.2f, 0.35f - 0.1f * float(y) / float(H), 1};
        });
        Rect changed;
        return PortraitRetouch::garmentStage(p, frame, masks, W, changed);
    };
    auto middle = [](const Image& out) {
        const Rect E = out.extent();
        const auto mean = context().averagePixel(out, Rect{E.width / 4, E.height / 4, E.width / 2, E.height / 2});
        return mean ? imaging::luminance(*mean) : -1.0f;
    };
    const Image out = stage(2500);
    EXPECT_NEAR(middle(out), middle(stage(2400)), 1e-3);

    const Rect E = out.extent();
    imaging::RenderStats whole;
    const auto expected = context().render(out, E, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &whole);
    ASSERT_TRUE(expected);
    const std::size_t frame = std::size_t(E.width * E.height) * 16, bound = frame / 2;
    EXPECT_LE(whole.peakBytes, bound) << "the render held " << double(whole.peakBytes) / double(frame) << " frames";
    const imaging::Context::MemoryCap cap(bound);
    const Image capped = stage(2500);
    imaging::RenderStats st;
    const auto banded = context().render(capped, E, imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &st);
    ASSERT_TRUE(banded);
    EXPECT_LE(st.peakBytes, bound);
    EXPECT_LT(largestDifference(*banded, *expected), 1e-5f);
}

// The copy and the full-size garments read the stage's input, and what comes
// before it is worked out once, not once for the copy and again for the
// render: nor again by the retouch's render around a garment that covers
// only part of the frame.
TEST(GarmentStage, OnAFrameLargerThanThePreviewTheStagesInputIsWorkedOutOnce) {
    const Portrait p = tappedInTheMiddle(ClothesRecolor{});
    constexpr int W = 2500, H = 1000;
    const Image frame = rendertest::imageOf(W, H, [](int x, int) {
        return imaging::Pixel{0.05f + 0.15f * float(x) / float(W), 0.2f, 0.35f, 1};
    });
    const Image part = rendertest::imageOf(640, 640, [](int x, int y) {
        const float v = x >= 200 && x < 450 && y >= 150 && y < 500 ? 1.0f : 0.0f;
        return imaging::Pixel{v, v, v, 1};
    });
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "a garment over the whole frame" : "a garment over a part of it");
        FaceMasks masks = wholeFrameRegions(1);
        if (!whole) masks.info->clothes = {part};
        std::atomic<long long> counted{0};
        const imaging::ColorKernel count = counting(counted);
        Rect changed;
        const Image out = PortraitRetouch::apply(p, count.apply(frame.extent(), {frame}), masks, W, &changed);
        ASSERT_TRUE(context().render(out, out.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true));
        EXPECT_EQ(counted.load(), (long long)W * H);
        EXPECT_EQ(changed.width * changed.height < 0.5 * W * H, !whole);
    }
}

// A pattern read on the copy is kept as on a frame of the preview's size:
// white stripes on a blue garment keep their colour, the blue between them is
// recoloured, across the frame. Fine stripes on a frame twice the preview's
// size too: the pattern is judged on the copy at the copy's own scale, and
// brought up over the stripes where they are.
TEST(GarmentStage, APatternReadOnTheCopyIsKeptAsOnAFrameOfThePreviewsSize) {
    const FaceMasks masks = wholeFrameRegions(1);
    ClothesRecolor g;
    g.color = {200, 100, 0};
    const Portrait p = tappedInTheMiddle(g);
    constexpr imaging::Pixel white{0.8f, 0.8f, 0.8f, 1};
    // Stripes `width` wide every `period` pixels, the tap between two.
    const struct {
        int w, period, width;
    } frames[] = {{2400, 200, 16}, {2500, 200, 16}, {2400, 64, 8}, {4800, 128, 16}};
    for (const auto& f : frames) {
        const int W = f.w, H = W * 2 / 5;
        const Image frame = rendertest::imageOf(W, H, [&f](int x, int) {
            return x % f.period >= f.period / 2 && x % f.period < f.period / 2 + f.width ? white : kBlue;
        });
        Rect changed;
        const Image out = PortraitRetouch::garmentStage(p, frame, masks, W, changed);
        for (const double u : {0.3, 0.5, 0.7}) {
            const int start = int(u * W) / f.period * f.period;
            for (const int x : {start + f.period / 2 + f.width / 2, start + f.period / 4}) {
                const imaging::Pixel before = rendertest::at(frame, x, H / 2), after = rendertest::at(out, x, H / 2);
                const float moved = std::abs(after.r - before.r) + std::abs(after.b - before.b);
                if (before.r == white.r)
                    EXPECT_LT(moved, 0.02f) << W << " stripe at " << x;
                else
                    EXPECT_GT(moved, 0.05f) << W << " blue at " << x;
            }
        }
    }
}

// A garment's area is opaque up to the frame's edges and black along them
// when its region lies inside: a part-covered working pixel at the edge read
// as the garment all along the border once the pattern kept was multiplied
// in. On a frame whose working size is not whole pixels, at the origin and
// off it, with and without the pattern kept.
TEST(GarmentStage, AGarmentAreaStaysOffTheFramesEdges) {
    const Image region = rendertest::imageOf(640, 640, [](int x, int y) {
        const float v = x >= 25 && x < 200 && y >= 50 && y < 300 ? 1.0f : 0.0f;
        return imaging::Pixel{v, v, v, 1};
    });
    struct Row {
        int w, h, x, y;
    };
    for (const Row f : {Row{2400, 2400, 0, 0}, Row{2500, 1600, 100, 50}})
        for (const bool keep : {false, true}) {
            const Image frame = rendertest::imageOf(f.w, f.h, [](int, int) { return kBlue; }).translated(f.x, f.y);
            ClothesRecolor g;  // the panel's defaults: feathered
            g.point = {0.17, 0.73};
            g.keepPattern = keep;
            const Image a = PortraitRetouch::clothArea(g, region, frame, std::max(f.w, f.h));
            for (const auto [x, y] : {std::pair{f.w / 2, 0}, std::pair{f.w / 2, f.h - 1}, std::pair{0, f.h / 2},
                                      std::pair{f.w - 1, f.h / 2}, std::pair{0, 0}, std::pair{f.w - 1, f.h - 1}}) {
                const imaging::Pixel p = rendertest::at(a, f.x + x, f.y + y);
                EXPECT_LT(p.r, 1e-3f) << f.w << " keep " << keep << " at " << x << "," << y;
                EXPECT_NEAR(p.a, 1.0f, 1e-4f) << f.w << " keep " << keep << " at " << x << "," << y;
            }
            // Inside the region (rows from the bottom: the region's row 175 of 640).
            EXPECT_GT(rendertest::at(a, f.x + f.w * 110 / 640, f.y + f.h * 175 / 640).r, 0.5f) << f.w << " " << keep;
        }
}

// Garments beside a layer following edges, on a frame larger than the
// preview: the chain holds the garments' input, and the copy the garments
// are read on, the garments, the layer's guide and the render all read what
// it holds: what comes before the stage is worked out once.
TEST(GarmentStage, BesideAnEdgeFollowingLayerTheStagesInputIsWorkedOutOnce) {
    constexpr int W = 2500, H = 1000;
    const Image frame = rendertest::imageOf(W, H, [](int x, int y) {
        return imaging::Pixel{0.05f + 0.15f * float(x) / float(W), 0.2f, 0.35f - 0.1f * float(y) / float(H), 1};
    });
    std::atomic<long long> counted{0};
    const imaging::ColorKernel count = counting(counted);
    Adjustments a;
    a.portrait = tappedInTheMiddle(ClothesRecolor{});
    a.layers = {edgeFollowingLayer({0.5, 0.5}, 0.2)};
    Pipeline pipeline;
    ChainTrace trace;
    const Image out =
        pipeline.apply(a, count.apply(frame.extent(), {frame}), false, {}, true, {}, wholeFrameRegions(1), {}, &trace);
    ASSERT_TRUE(context().render(out, out.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true));
    EXPECT_EQ(counted.load(), (long long)W * H);
    std::vector<std::string> stages;
    for (const ChainStep& s : trace) stages.push_back(s.stage);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "garmentsHeld"), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), "layer"), stages.end());
}

// On a frame larger than the preview a garment is worked out over its own
// part only: the stage's changed part holds every pixel the garment's area
// reaches and little more, where it was the whole frame.
TEST(GarmentStage, OnAFrameLargerThanThePreviewAGarmentChangesOnlyItsOwnPart) {
    const Image region = rendertest::imageOf(640, 640, [](int x, int y) {
        const float v = x >= 25 && x < 200 && y >= 50 && y < 300 ? 1.0f : 0.0f;
        return imaging::Pixel{v, v, v, 1};
    });
    constexpr int W = 5000, H = 2000;
    const Image frame = rendertest::imageOf(W, H, [](int, int) { return kBlue; }).translated(100, 50);
    const Rect E = frame.extent();
    // Grown far and a little (worked out at the frame's own size), shrunk,
    // feathered far.
    const struct {
        bool keep;
        double grow, feather;
    } rows[] = {{false, 20, 30}, {true, 20, 30}, {true, 5, 30}, {false, -10, 30}, {true, 0, 100}};
    for (const auto& row : rows) {
        const bool keep = row.keep;
        ClothesRecolor g;  // the panel's defaults: feathered
        g.point = {0.17, 0.73};
        g.keepPattern = keep;
        g.grow = row.grow;
        g.feather = row.feather;
        SCOPED_TRACE(testing::Message() << "grow " << row.grow << " feather " << row.feather);
        FaceMasks masks;
        masks.info = PortraitInfo{};
        masks.info->clothes.push_back(region);
        Portrait p;
        p.clothes.push_back(g);
        Rect changed;
        const Image out = PortraitRetouch::garmentStage(p, frame, masks, W, changed);
        ASSERT_FALSE(changed.isInfinite()) << keep;
        EXPECT_LT(changed.width * changed.height, 0.25 * E.width * E.height) << keep;
        // Every pixel of the area lies inside the changed part.
        const Bitmap area = floats(PortraitRetouch::clothArea(g, region, frame, W), E);
        int outside = 0, inside = 0;
        for (int y = 0; y < H; y += 2)
            for (int x = 0; x < W; x += 2) {
                if (!(area.row<float>(y)[4 * x] > 1e-4f)) continue;
                // Bitmap row 0 is the top of the frame.
                const double gx = E.x + x + 0.5, gy = E.y + H - y - 0.5;
                const bool in = gx >= changed.minX() && gx <= changed.maxX() && gy >= changed.minY() &&
                                gy <= changed.maxY();
                (in ? inside : outside) += 1;
            }
        EXPECT_EQ(outside, 0) << keep;
        EXPECT_GT(inside, 1000) << keep;
        // The garment is recoloured inside its region.
        const imaging::Pixel before = rendertest::at(frame, 100 + W * 110 / 640, 50 + H * 175 / 640);
        const imaging::Pixel after = rendertest::at(out, 100 + W * 110 / 640, 50 + H * 175 / 640);
        EXPECT_GT(std::abs(after.r - before.r) + std::abs(after.b - before.b), 0.05f) << keep;
    }
}

// On a frame larger than the preview each garment is pasted into the held
// frame over its own part: the stage gives the picture the garments give
// worked out over the whole frame, each on the one before (their parts
// overlap), on a frame off the origin; a garment in two parts far apart is
// pasted over each part's rows.
TEST(GarmentStage, OnAFrameLargerThanThePreviewThePastedGarmentsMatchTheWholeFrame) {
    auto box = [](int x0, int y0, int x1, int y1) {
        return rendertest::imageOf(640, 640, [=](int x, int y) {
            const float v = x >= x0 && x < x1 && y >= y0 && y < y1 ? 1.0f : 0.0f;
            return imaging::Pixel{v, v, v, 1};
        });
    };
    // Neither side a whole number of the copy's blocks; brighter upwards.
    constexpr int W = 5000, H = 2000;
    const Image frame = rendertest::imageOf(W, H, [](int x, int y) {
                            return imaging::Pixel{0.05f + 0.15f * float(x) / float(W),
                                                  0.1f + 0.4f * float(H - y) / float(H), 0.2f, 1};
                        }).translated(100, 50);
    const Rect E = frame.extent();
    FaceMasks masks;
    masks.info = PortraitInfo{};
    // The third in two parts far apart: it is worked out over each part's rows.
    const Image twoParts = rendertest::imageOf(640, 640, [&](int x, int y) {
        const bool in = (x >= 20 && x < 100 && y >= 300 && y < 380) || (x >= 300 && x < 380 && y >= 20 && y < 100);
        return in ? imaging::Pixel{1, 1, 1, 1} : imaging::Pixel{0, 0, 0, 1};
    });
    masks.info->clothes = {box(25, 50, 200, 300), box(150, 200, 400, 500), twoParts};
    // The first garment takes a tone, read on the copy: its mean there is
    // the mean of the frame's blocks under the garment.
    const int f = int(std::ceil(W / 2400.0));
    const Image copy = imaging::filters::blockAverage(frame.translated(-E.x, -E.y), f)
                           .cropped(Rect{0, 0, std::floor(W / double(f)), std::floor(H / double(f))});
    for (const bool tone : {false, true}) {
        SCOPED_TRACE(tone ? "the first with a tone" : "no tone");
        Portrait p;
        for (const double hue : {200.0, 40.0, 300.0}) {
            ClothesRecolor g;  // no pattern: nothing else is read on a copy
            g.point = {0.2, 0.4};
            g.keepPattern = false;
            g.color = {hue, 80, 10};
            if (tone && p.clothes.isEmpty()) g.tone = 0.6;
            p.clothes.push_back(g);
        }
        Rect changed;
        const Image out = PortraitRetouch::garmentStage(p, frame, masks, W, changed);
        // Each garment over the whole frame, as the stage recolours it.
        Image expected = frame;
        for (qsizetype i = 0; i < p.clothes.size(); ++i) {
            const ClothesRecolor& g = p.clothes[i];
            const Image& region = masks.info->clothes[std::size_t(i)];
            const Image area = PortraitRetouch::clothArea(g, region, expected, W);
            const double s = std::clamp((g.saturation / 100 + 1) * 0.8, 0.0, 1.0);
            const imaging::Color target = Kernels::rgb(g.color.hue, s);
            Image x = Kernels::recolor(target, g.color.lightness / 100).apply(E, {expected});
            if (g.tone) {
                const Image onCopy = PortraitRetouch::clothArea(g, region, copy, double(W) / f);
                const auto sum = context().averagePixel(PortraitRetouch::times(copy, onCopy), copy.extent());
                const auto weight = context().averagePixel(onCopy, copy.extent());
                ASSERT_TRUE(sum && weight);
                auto constant = [](const imaging::Pixel& v) { return Image::constantColor({v.r, v.g, v.b, 1}); };
                x = Kernels::recolorToTone(target, g.color.lightness / 100, *g.tone)
                        .apply(E, {expected, constant(*sum), constant(*weight)});
            }
            expected = PortraitRetouch::blend(x, expected, PortraitRetouch::scaled(area, g.color.amount / 100));
        }
        // The held frame keeps 16-bit half floats.
        EXPECT_LT(largestDifference(floats(out, E), floats(expected, E)), 2e-3f);
        EXPECT_GT(largestDifference(floats(frame, E), floats(expected, E)), 0.05f);
        // The whole retouch reads the held frame: the same picture.
        const Image retouched = PortraitRetouch::apply(p, frame, masks, W);
        EXPECT_LT(largestDifference(floats(retouched, E), floats(expected, E)), 2e-3f);
    }
}

// The skin mask of the faces knows where it may differ from black (the even
// skin and the skin kept from clarity are then worked out only there), and
// it is black outside that part, with the face parts and without.
TEST_F(PortraitRenderTest, TheSkinMaskIsBlackOutsideItsSupport) {
    Adjustments evenOnly, withParts;
    evenOnly.skinEven = 40;
    withParts.skinEven = 40, withParts.retouch.blemishes = 30;
    for (const Adjustments* a : {&evenOnly, &withParts}) {
        const std::optional<FaceMasks> masks = source->facesIfNeeded(*a, base);
        ASSERT_TRUE(masks && masks->skin);
        const Rect s = masks->supportOf(masks->skin);
        ASSERT_FALSE(s.isInfinite());
        EXPECT_LT(s.width * s.height, E.width * E.height);
        const Bitmap skin = floats(masks->skin, E);
        int outside = 0, inside = 0;
        for (int y = 0; y < skin.height; ++y)
            for (int x = 0; x < skin.width; ++x) {
                // Bitmap row 0 is the top of the frame.
                const double gx = E.x + x + 0.5, gy = E.y + E.height - y - 0.5;
                const bool in = gx > s.minX() && gx < s.maxX() && gy > s.minY() && gy < s.maxY();
                if (skin.row<float>(y)[4 * x] > 0) (in ? inside : outside) += 1;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 100);
    }
}

namespace {

// A frame more than twice the preview's long edge (the skin is read on a
// reduced grid there): grey, with a textured skin-coloured patch inside a
// person mask that covers most of the frame, and a face-part mask over the
// patch alone.
struct LargeSkinFrame {
    static constexpr int W = 4900, H = 900;
    static constexpr int x0 = 3000, x1 = 3400, y0 = 250, y1 = 650;  // the patch
    Image frame = rendertest::imageOf(W, H, [](int x, int y) {
        // A fine ±6 % texture, as skin has.
        const float t = 1 + 0.12f * (float((x * 7919 + y * 104729) % 17) / 16 - 0.5f);
        if (x >= x0 && x < x1 && y >= y0 && y < y1) return imaging::Pixel{0.75f * t, 0.42f * t, 0.31f * t, 1};
        return imaging::Pixel{0.2f * t, 0.2f * t, 0.2f * t, 1};
    });
    FaceMasks masks;
    Rect patch{double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
    Rect person{200, 0, 4500, double(H)};

    LargeSkinFrame() {
        const auto inside = [](const Rect& r) {
            return rendertest::imageOf(W, H, [r](int x, int y) {
                const float v = x >= r.minX() && x < r.maxX() && y >= r.minY() && y < r.maxY() ? 1.0f : 0.0f;
                return imaging::Pixel{v, v, v, 1};
            });
        };
        masks.person = inside(person);
        masks.skin = masks.person;
        masks.clearSkin = inside(patch);
        masks.supports[0] = masks.supports[9] = person;
        masks.supports[1] = patch;
    }
};

// The luminance's standard deviation over a rectangle of a render, as a
// share of its mean.
double spread(const Image& image, const Rect& r) {
    const Bitmap b = floats(image, r);
    double sum = 0, squares = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) sum += lum(b, x, y), squares += lum(b, x, y) * lum(b, x, y);
    const double n = double(b.width) * b.height, mean = sum / n;
    return std::sqrt(std::max(squares / n - mean * mean, 0.0)) / std::max(mean, 1e-6);
}

}  // namespace

// On a frame larger than the preview the skin stages work where the skin
// is: the body skin reaches only the part of the person that is skin (not
// the person's whole box), and the skin's readings of the image are worked
// out once while the chain is built and held, so the render of the
// retouched frame reads none of them again, in any band.
TEST(SkinStages, OnAFrameLargerThanThePreviewTheyKeepToTheSkinAndReadItOnce) {
    const LargeSkinFrame f;
    Portrait p;
    p.smooth = 100, p.skinWarmth = 30;
    ASSERT_TRUE(p.bodySkin);
    // The skin's own support, before any mask is rendered: the patch, with
    // the reach of the body skin's blur and the grid's enlargement.
    const Rect skin = PortraitRetouch::skinAreas(p, f.frame, f.masks, LargeSkinFrame::W).allSupport;
    EXPECT_TRUE(f.patch.outsetBy(0.02 * LargeSkinFrame::W).contains(skin))
        << skin.x << " " << skin.y << " " << skin.width << " " << skin.height;
    Rect changed;
    const Image out = PortraitRetouch::apply(p, f.frame, f.masks, LargeSkinFrame::W, &changed);
    ASSERT_FALSE(changed.isEmpty());
    // The patch, grown by the stages' reach and the readings' grid.
    EXPECT_TRUE(f.patch.outsetBy(0.02 * LargeSkinFrame::W).contains(changed))
        << changed.x << " " << changed.y << " " << changed.width << " " << changed.height;
    imaging::RenderStats st;
    st.trace = true;
    ASSERT_TRUE(context().render(out, out.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &st));
    for (const auto& step : st.steps)
        EXPECT_NE(step.name, "blockAverage") << "a skin reading was worked out again in the render";
    // The skin was smoothed and warmed; the grey beside it is left alone.
    const Rect middle = f.patch.insetBy(60, 60);
    EXPECT_LT(spread(out, middle), 0.9 * spread(f.frame, middle));
    EXPECT_GT(rendertest::average(out, middle).r, rendertest::average(f.frame, middle).r);
    const Rect grey{1000, 250, 400, 400};
    EXPECT_LT(largestDifference(floats(out, grey), floats(f.frame, grey)), 1e-6f);
}

// On a frame larger than the preview the body skin reads the person mask
// as feathered on the readings' grid when the set holds it there: the
// retouch matches the one that averages the full-size mask down, and a
// set whose person mask a transform moved (a crop) no longer offers the
// grid's copy, which lies over the frame before the move.
TEST(SkinStages, OnAFrameLargerThanThePreviewThePersonOnItsGridReadsAsTheFullSizeMask) {
    LargeSkinFrame f;
    // A person whose edge crosses the skin patch: the body skin follows it.
    const auto box = [](int w, int h, const Rect& r) {
        return rendertest::imageOf(w, h, [r](int x, int y) {
            const float v = x >= r.minX() && x < r.maxX() && y >= r.minY() && y < r.maxY() ? 1.0f : 0.0f;
            return imaging::Pixel{v, v, v, 1};
        });
    };
    const Rect person{200, 0, 3000, double(LargeSkinFrame::H)};
    f.masks.person = box(LargeSkinFrame::W, LargeSkinFrame::H, person);
    f.masks.supports[9] = person;
    FaceMasks withGrid = f.masks;
    withGrid.personOnGrid = box(LargeSkinFrame::W / 2, LargeSkinFrame::H / 2,
                                Rect{person.x / 2, person.y / 2, person.width / 2, person.height / 2});
    Portrait p;
    p.smooth = 100, p.skinWarmth = 30;
    const Image a = PortraitRetouch::apply(p, f.frame, f.masks, LargeSkinFrame::W);
    const Image b = PortraitRetouch::apply(p, f.frame, withGrid, LargeSkinFrame::W);
    const Rect around = f.patch.outsetBy(200);
    EXPECT_GT(largestDifference(floats(a, around), floats(f.frame, around)), 0.02f);
    EXPECT_LT(largestDifference(floats(a, around), floats(b, around)), 1e-3f);

    EXPECT_TRUE(withGrid.map([](const Image& m) { return m; }).personOnGrid);
    EXPECT_FALSE(withGrid.map([](const Image& m) { return m.translated(-100, 0); }).personOnGrid);
}

// On a frame larger than the preview the smoothing's wide blur and the skin
// means freckles and melasma compare with are read on the skin readings'
// grid, held around the skin: skin painted far from the person is read
// there as well, and the result matches the chain with no supports known
// (the grid held whole).
TEST(SkinStages, OnAFrameLargerThanThePreviewSkinPaintedAwayFromThePersonIsReadAsOnTheWholeFrame) {
    LargeSkinFrame f;
    // Far from the person: a lighter part with dark spots, which the skin
    // painted over it loses only when its means are read there.
    const Rect light{150, 250, 500, 400};
    f.frame = rendertest::imageOf(LargeSkinFrame::W, LargeSkinFrame::H, [light](int x, int y) {
        const float t = 1 + 0.12f * (float((x * 7919 + y * 104729) % 17) / 16 - 0.5f);
        if (x < light.minX() || x >= light.maxX() || y < light.minY() || y >= light.maxY())
            return imaging::Pixel{0.2f * t, 0.2f * t, 0.2f * t, 1};
        const int dx = x % 40 - 20, dy = y % 40 - 20;
        const float v = dx * dx + dy * dy < 64 ? 0.3f : 0.5f;
        return imaging::Pixel{v * t, 0.8f * v * t, 0.7f * v * t, 1};
    });
    const Rect narrow{2800, 0, 800, double(LargeSkinFrame::H)};
    f.masks.person = rendertest::imageOf(LargeSkinFrame::W, LargeSkinFrame::H, [narrow](int x, int y) {
        const bool in = x >= narrow.minX() && x < narrow.maxX() && y >= narrow.minY() && y < narrow.maxY();
        return in ? imaging::Pixel{1, 1, 1, 1} : imaging::Pixel{0, 0, 0, 1};
    });
    f.masks.skin = f.masks.person;
    f.masks.supports[0] = f.masks.supports[9] = narrow;
    FaceMasks whole = f.masks;
    whole.supports = {};
    const Rect E = f.frame.extent();
    const double L = LargeSkinFrame::W;
    // Without strokes the skin is the person's, here a spotted skin with
    // bright parts beside it, within the widest mean's reach: the means
    // still read as over the whole grid.
    const Image spottedPerson = rendertest::imageOf(LargeSkinFrame::W, LargeSkinFrame::H, [narrow](int x, int y) {
        const float t = 1 + 0.12f * (float((x * 7919 + y * 104729) % 17) / 16 - 0.5f);
        if (x >= narrow.minX() && x < narrow.maxX()) {
            const int dx = x % 40 - 20, dy = y % 40 - 20;
            const float v = dx * dx + dy * dy < 64 ? 0.5f : 1.0f;
            return imaging::Pixel{0.75f * v * t, 0.42f * v * t, 0.31f * v * t, 1};
        }
        const float v = x >= narrow.minX() - 250 && x < narrow.maxX() + 250 ? 0.9f : 0.2f;
        return imaging::Pixel{v * t, v * t, v * t, 1};
    });
    struct Row {
        bool painting, smoothing;
    };
    for (const Row& row : {Row{true, false}, Row{true, true}, Row{false, false}}) {
        if (!row.painting) f.frame = spottedPerson;
        Portrait p;
        p.freckles = 100, p.melasma = 100, p.smooth = row.smoothing ? 100 : 0;
        BrushStroke s;
        s.points = {{0.06, 0.5}, {0.1, 0.5}};
        s.radius = 0.03;
        if (row.painting) p.skinBrush = {s};
        const Image kept = PortraitRetouch::apply(p, f.frame, f.masks, L);
        EXPECT_LT(largestDifference(floats(kept, E), floats(PortraitRetouch::apply(p, f.frame, whole, L), E)), 2e-3f)
            << row.painting << row.smoothing;
        const Rect painted = row.painting ? Rect{0.07 * L, 400, 0.02 * L, 100} : narrow;
        EXPECT_GT(largestDifference(floats(kept, painted), floats(f.frame, painted)), 0.02f)
            << row.painting << row.smoothing;
    }
}

// The quick face fixes blend only inside their part masks: on a large frame
// the blemish blurs work around the part, not over the whole frame.
TEST(SkinStages, FaceFixesOnALargeFrameBlurOnlyAroundTheirPart) {
    const LargeSkinFrame f;
    FaceRetouch r;
    r.blemishes = 100;
    const Image out = FaceParts::apply(r, f.frame, f.masks, LargeSkinFrame::W);
    imaging::RenderStats st;
    st.trace = true;
    ASSERT_TRUE(context().render(out, out.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw, true, &st));
    long long blurred = 0;
    for (const auto& step : st.steps)
        if (step.name.rfind("gaussianBlur", 0) == 0) blurred += step.pixels;
    // Two blurs over the part and their reach: a small part of one frame.
    EXPECT_GT(blurred, 0);
    EXPECT_LT(blurred, (long long)LargeSkinFrame::W * LargeSkinFrame::H / 20) << blurred;
    EXPECT_LT(spread(out, f.patch.insetBy(60, 60)), spread(f.frame, f.patch.insetBy(60, 60)));
    const Rect grey{1000, 250, 400, 400};
    EXPECT_LT(largestDifference(floats(out, grey), floats(f.frame, grey)), 1e-6f);
}

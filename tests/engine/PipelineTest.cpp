/*
 * Tests Pipeline::apply, the chain that turns an Adjustments recipe and a base image into a
 * result. Some tests only build the chain and read the ChainTrace it fills, checking which stages
 * run, in what order and with what radius and amount. Others render small synthetic images and
 * compare pixels with plain arithmetic or with a second render. Whether a stage runs depends on
 * the recipe together with the optional inputs: RAW flag, camera cube, and person, face and
 * subject masks. A Pipeline instance keeps its colour cube between calls, so tests that count cube
 * builds use one instance throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderTestImages.h"
#include "engine/heal/Healer.h"
#include "engine/render/LensCorrect.h"
#include "engine/render/Pipeline.h"

using qf::Adjustments;
using qf::ChainTrace;
using qf::FaceMasks;
using qf::Pipeline;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::average;
using rendertest::flat;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;

namespace {

// A lazy grey frame of any size (nothing is rendered by the plan tests).
Image frame(double w, double h) { return Image::constantColor({0.18f, 0.18f, 0.18f, 1}).cropped({0, 0, w, h}); }

// Keeps the names in chain order, so comparing with one list checks the stages present, their
// order and that nothing extra ran.
std::vector<std::string> stages(const ChainTrace& t) {
    std::vector<std::string> out;
    for (const auto& s : t) out.push_back(s.stage);
    return out;
}

// Gives the first step with this name. The pointer leads into t, so with a trace returned by
// traceOf directly it may be used only within the same statement, as the sharpen checks do.
const qf::ChainStep* find(const ChainTrace& t, const std::string& stage) {
    for (const auto& s : t)
        if (s.stage == stage) return &s;
    return nullptr;
}

// Each flag switches one optional input from absent to present. By default all are absent, which
// is the state in which stages that need a mask must drop out.
struct Inputs {
    bool isRAW = false;
    bool cameraLUT = false;
    bool person = false;
    bool faces = false;
    bool subject = false;
};

// Builds the chain on a fresh Pipeline and returns just the trace. The masks are frames of the
// default size, because their presence matters here and not their content.
ChainTrace traceOf(const Adjustments& a, Inputs in, Image base = frame(2400, 1600), bool cropping = true) {
    Pipeline p;
    ChainTrace trace;
    qf::CubeData lut;
    // The vector starts as zero bytes, which will do because the cube is planned for but never
    // rendered.
    if (in.cameraLUT) lut = std::make_shared<const std::vector<std::uint8_t>>(17 * 17 * 17 * 16);
    std::optional<FaceMasks> faces;
    if (in.faces) {
        faces.emplace();
        faces->skin = frame(2400, 1600);
    }
    // A default Image stands for an absent mask; the face masks use an empty optional instead.
    p.apply(a, base, in.isRAW, lut, cropping, in.person ? frame(2400, 1600) : Image(), faces,
            in.subject ? frame(2400, 1600) : Image(), &trace);
    return trace;
}

}  // namespace

// Each row edits a neutral recipe and lists the complete chain it must give. An empty list means
// the recipe, with those inputs, adds no stage at all. A new stage or a changed condition has to
// be reflected in the rows it touches.
TEST(Pipeline, SkipRules) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert.
        void (*edit)(Adjustments&);
        Inputs in;
        std::vector<std::string> want;
    } cases[] = {
        {"neutral recipe", [](Adjustments&) {}, {}, {}},
        {"non-RAW white balance and noise",
         [](Adjustments& a) { a.temperature = 20, a.tint = -5, a.noiseReduction = 30; },
         {},
         {"whiteBalance", "noiseReduction", "colorNoise"}},
        {"RAW skips white balance and luminance noise",
         [](Adjustments& a) { a.temperature = 20, a.tint = -5, a.noiseReduction = 30; },
         {.isRAW = true},
         {"colorNoise"}},
        {"raising highlights and lowering shadows is the cube's",
         [](Adjustments& a) { a.highlights = 40, a.shadows = -30; },
         {},
         {"cube"}},
        {"lowering highlights runs the filter too",
         [](Adjustments& a) { a.highlights = -40; },
         {},
         {"highlightShadow", "cube"}},
        {"camera look needs the profile and a cube",
         [](Adjustments&) {},
         {.cameraLUT = true},
         {"cameraLook"}},
        {"other profile ignores the cube",
         [](Adjustments& a) { a.profile = qf::ColorProfile::apple; },
         {.cameraLUT = true},
         {}},
        {"without face masks only the reshaping and plain clarity run",
         [](Adjustments& a) { a.skinEven = 50, a.retouch.blemishes = 40, a.portrait.smooth = 30, a.clarity = 20; },
         {},
         {"portraitBeforeGeometry", "clarity"}},
        {"with face masks every face stage runs",
         [](Adjustments& a) { a.skinEven = 50, a.retouch.blemishes = 40, a.portrait.smooth = 30, a.clarity = 20; },
         {.faces = true},
         {"portraitBeforeGeometry", "skinEven", "faceFixes", "portrait", "clarity", "skinProtect"}},
        {"softening reaches skin", [](Adjustments& a) { a.clarity = -20; }, {.faces = true}, {"clarity"}},
        {"dehaze adds clarity and the cube", [](Adjustments& a) { a.dehaze = 10; }, {}, {"clarity", "cube"}},
        {"people edit without a person mask", [](Adjustments& a) { a.people.exposure = 0.5; }, {}, {}},
        {"people edit with a person mask",
         [](Adjustments& a) { a.background.saturation = -20; },
         {.person = true},
         {"peopleBackground"}},
        {"hidden and neutral layers never build a mask",
         [](Adjustments& a) {
             // This layer has an edit but is not visible, the next is visible but has no edit, and
             // the third has both. Three layers must therefore leave exactly one layerMask and
             // layer pair.
             auto hidden = qf::MaskLayer::make(qf::MaskLayer::Kind::radial);
             hidden.visible = false;
             hidden.edit.exposure = 1;
             auto idle = qf::MaskLayer::make(qf::MaskLayer::Kind::linear);
             auto live = qf::MaskLayer::make(qf::MaskLayer::Kind::linear);
             live.edit.tint = 3;
             a.layers = {hidden, idle, live};
         },
         {},
         {"layerMask", "layer"}},
        {"backdrop without a subject mask", [](Adjustments& a) { a.backdrop = qf::Backdrop{}; }, {}, {}},
        {"transparent backdrop with a subject mask keeps its cut to the end",
         [](Adjustments& a) { a.backdrop = qf::Backdrop{}; },
         {.subject = true},
         {"backdrop", "keep"}},
        {"coloured backdrop needs no keep",
         [](Adjustments& a) { a.backdrop = qf::Backdrop{}, a.backdrop->kind = qf::Backdrop::Kind::color; },
         {.subject = true},
         {"backdrop"}},
        {"switched-off backdrop",
         [](Adjustments& a) { a.backdrop = qf::Backdrop{}, a.backdrop->on = false; },
         {.subject = true},
         {}},
        {"negative sharpening and grain do nothing",
         [](Adjustments& a) { a.sharpening = -20, a.grain = -10, a.vignette = -30; },
         {},
         {"vignette"}},
        {"lens vignette warps, fringe settings defringe",
         [](Adjustments& a) { a.lens.vignette = 20, a.lens.green = 30; },
         {},
         {"lens", "defringe"}},
        {"geometry and heals",
         [](Adjustments& a) { a.rotation = 3, a.heals = {qf::BrushStroke{}}; },
         {},
         {"geometry", "heal"}},
        {"restoration", [](Adjustments& a) { a.restore.scratches = 40; }, {}, {"restore"}},
    };
    for (const auto& c : cases) {
        // The rows share one expectation, so the name is needed to tell which of them failed.
        SCOPED_TRACE(c.name);
        Adjustments a;
        c.edit(a);
        EXPECT_EQ(stages(traceOf(a, c.in)), c.want);
    }
}

TEST(Pipeline, RadiiAreFractionsOfTheLongEdge) {
    // The default frame has a long edge of 2400, and the radii below are shares of it: 14.4 is
    // 0.006, 36 is 0.015 and 6 is 0.0025 of 2400.
    Adjustments a;
    a.highlights = -10;
    a.skinEven = 150;  // counts as 100
    a.clarity = 10;
    a.texture = 10;
    a.noiseReduction = 100;
    a.sharpening = 50;
    a.vignette = -40;
    a.vignetteMidpoint = 50;
    // The face masks are needed for skinEven to appear in the trace; without them find would
    // return nullptr for it.
    ChainTrace t = traceOf(a, {.faces = true});
    EXPECT_NEAR(find(t, "highlightShadow")->radius, 14.4, 1e-9);
    EXPECT_NEAR(find(t, "skinEven")->radius, 8.4, 1e-9);
    EXPECT_EQ(find(t, "skinEven")->amount, 1.0);
    EXPECT_NEAR(find(t, "clarity")->radius, 36, 1e-9);
    EXPECT_NEAR(find(t, "texture")->radius, 6, 1e-9);
    EXPECT_NEAR(find(t, "colorNoise")->radius, 7.2, 1e-9);
    EXPECT_EQ(find(t, "colorNoise")->amount, 1.0);  // dissolves fully
    EXPECT_NEAR(find(t, "vignette")->radius, 937.4, 0.05);
    EXPECT_NEAR(find(t, "vignette")->amount, 0.4, 1e-12);

    // The sharpening radius is the long edge divided by 1600, but at least 1. So 6000 gives 3.75
    // and 2400 gives 1.5, while 1200 would give 0.75 and is raised to 1.
    struct Case {
        double w, h, sharpen;
    } sizes[] = {{1200, 800, 1.0}, {6000, 4000, 3.75}, {2400, 1600, 1.5}};
    for (const auto& s : sizes) EXPECT_NEAR(find(traceOf(a, {}, frame(s.w, s.h)), "sharpen")->radius, s.sharpen, 1e-9);

    // With cropping the radii follow the cropped long edge.
    a.crop = qf::CropRect{0, 0, 0.5, 0.5};
    // Half of 2400 is 1200, so the radius drops to its minimum of 1. With cropping off the crop in
    // the recipe is ignored, and the full 2400 gives 1.5 again.
    EXPECT_NEAR(find(traceOf(a, {}), "sharpen")->radius, 1.0, 1e-9);
    EXPECT_NEAR(find(traceOf(a, {}, frame(2400, 1600), false), "sharpen")->radius, 1.5, 1e-9);
}

TEST(Pipeline, MasksFollowLensDistortionAndGeometryButNotVignetteOrAberration) {
    Adjustments a;
    // A vignette changes brightness and red aberration shifts one colour channel. Neither moves
    // the picture as a whole, so the mask has to come back as the same image, without a needless
    // warp.
    a.lens.vignette = 60;
    a.lens.caRed = 50;
    Image mask = flat(60, 40, 1);
    EXPECT_TRUE(Pipeline::mapMask(a, mask, true).isSameAs(mask));

    a.lens.distortion = 40;
    Image mapped = Pipeline::mapMask(a, mask, true);
    // The recipe still carries the vignette and the aberration, while this reference has the
    // distortion alone. Matching pixels show that mapMask drops the other two before it warps.
    qf::LensFix warpOnly;
    warpOnly.distortion = 40;
    Image expected = qf::LensCorrect::apply(warpOnly, mask);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{30, 20}, std::pair{59, 39}})
        EXPECT_FLOAT_EQ(at(mapped, x, y).r, at(expected, x, y).r);
    EXPECT_NEAR(at(mapped, 0, 0).r, 1.0f, 1e-5);  // no vignette gain on a mask

    // A person mask lands on the same pixels as the photo: after a quarter
    // turn the left half of the base is the top half of the result.
    Adjustments turned;
    turned.quarterTurns = 1;
    // One stop on the people only, so doubled pixels in the result show where the mask ended up.
    turned.people.exposure = 1;
    Image base = flat(60, 40, 0.2f);
    Image leftHalf = imageOf(60, 40, [](int x, int) { float v = x < 30 ? 1.f : 0.f; return Pixel{v, v, v, 1}; });
    Pipeline p;
    Image out = p.apply(turned, base, false, {}, true, leftHalf);
    EXPECT_EQ(out.extent(), (Rect{0, 0, 40, 60}));
    // y counts upwards, so y = 50 of 60 is in the top half. The mask covers it and 0.2 doubles to
    // 0.4, while y = 10 keeps its 0.2. Mask and photo turned differently would fail one of the
    // two.
    EXPECT_NEAR(at(out, 20, 50).r, 0.4f, 1e-5);
    EXPECT_NEAR(at(out, 20, 10).r, 0.2f, 1e-5);
}

TEST(Pipeline, ExposurePlusOneDoublesMidGreyAndTheCubeIsReusedAcrossOtherSliders) {
    // One instance for all renders, since cubeBuilds counts the builds made by this object.
    Pipeline p;
    Image grey = flat(64, 48, 0.18f);
    Adjustments a;
    a.exposure = 1;
    a.contrast = 0;
    Image out = p.apply(a, grey, false, {}, true);
    // One stop doubles the linear value: 0.18 becomes 0.36.
    EXPECT_NEAR(average(out, out.extent()).r, 0.36f, 1e-5);

    // Contrast is part of the cube, so this render builds the first one. The next render changes
    // only exposure, sharpening and temperature, which are applied outside it, and must reuse it.
    // The count of 1 also shows that the render with exposure alone built none.
    a.contrast = 30;
    p.apply(a, grey, false, {}, true);
    a.exposure = 0.5;
    a.sharpening = 40;
    a.temperature = 10;
    p.apply(a, grey, false, {}, true);
    EXPECT_EQ(p.cubeBuilds(), 1);
    // The curve is baked into the cube, so changing it has to force a second build; a stale cube
    // would ignore the new curve.
    a.curves.master = {{0, 0.1}, {1, 1}};
    p.apply(a, grey, false, {}, true);
    EXPECT_EQ(p.cubeBuilds(), 2);
}

TEST(Pipeline, OutOfScaleRecipeValuesStillRenderFinitePixels) {
    Pipeline p;
    Adjustments a;
    a.dehaze = 1e6;
    // Without a limit, two to this power is infinite, and infinity would spread through the later
    // arithmetic.
    a.exposure = 1e300;
    // NaN compares false with everything, so a simple range check lets it pass; it needs its own
    // handling before it reaches a radius or an amount.
    a.clarity = std::nan("");
    a.vignetteMidpoint = -1e9;
    Image out = p.apply(a, flat(32, 24, 0.3f), false, {}, true);
    Pixel px = at(out, 5, 5);
    EXPECT_TRUE(std::isfinite(px.r) && std::isfinite(px.g) && std::isfinite(px.b));
}

TEST(Pipeline, NeutralRecipeLeavesThePixelsAlone) {
    Pipeline p;
    // Red varies with x and green with y, so a flip, a turn or a shift would change the pixel read
    // below and not go unnoticed as in a flat image.
    Image base = imageOf(16, 12, [](int x, int y) { return Pixel{x / 16.f, y / 12.f, 0.5f, 1}; });
    Image out = p.apply(Adjustments{}, base, false, {}, true);
    EXPECT_EQ(out.extent(), base.extent());
    EXPECT_FLOAT_EQ(at(out, 3, 7).r, 3 / 16.f);
    EXPECT_FLOAT_EQ(at(out, 3, 7).g, 7 / 12.f);
}

TEST(Pipeline, HealLayerAndTransparentBackdropShowInTheRender) {
    // A smooth 600 × 400 photo with a dark spot at (300, 200), a subject over
    // [100, 500) × [50, 350).
    auto smooth = [](int x) { return 0.2f + 0.3f * x / 600; };
    auto photo = [&](bool spot) {
        return imageOf(600, 400, [=](int x, int y) {
            const float v = spot && std::hypot(x - 300, y - 200) <= 6 ? 0.02f : smooth(x);
            return Pixel{v, v, v, 1};
        });
    };
    const Image subject = imageOf(600, 400, [](int x, int y) {
        const float v = x >= 100 && x < 500 && y >= 50 && y < 350 ? 1.0f : 0.0f;
        return Pixel{v, v, v, 1};
    });
    Adjustments a;
    qf::BrushStroke heal;
    // Recipe points are fractions with y counted from the top, while image rows count from the
    // bottom, hence the 1 minus. The added half aims at the centre of pixel (300, 200).
    heal.points = {{300.5 / 600, 1 - 200.5 / 400}};
    heal.radius = 0.02;
    a.heals = {heal};
    qf::MaskLayer lift = qf::MaskLayer::make(qf::MaskLayer::Kind::linear);
    lift.a = {0.5, 0.2};  // full from y = 320 up
    lift.b = {0.5, 0.6};  // nothing from y = 160 down
    lift.edit.exposure = 1;
    a.layers = {lift};
    a.backdrop = qf::Backdrop{};
    // With edge and feather at 0 the cut is hard, so the alpha values checked below are exactly 0
    // or 1.
    a.backdrop->edge = 0;
    a.backdrop->feather = 0;

    Pipeline p;
    ChainTrace trace;
    // The heal comes before the layer, so the layer lifts healed pixels, and keep is last to hold
    // the transparency of the backdrop.
    const Image out = p.apply(a, photo(true), false, {}, true, {}, std::nullopt, subject, &trace);
    EXPECT_EQ(stages(trace), (std::vector<std::string>{"heal", "layerMask", "layer", "backdrop", "keep"}));
    // Same recipe on the photo without the spot. At y = 200 the linear layer is only partly in
    // effect, and comparing the two renders cancels its share, so that what remains is the quality
    // of the heal.
    const Image clean = p.apply(a, photo(false), false, {}, true, {}, std::nullopt, subject);
    for (auto [x, y] : {std::pair{300, 200}, {303, 197}, {297, 202}})
        EXPECT_NEAR(at(out, x, y).r, at(clean, x, y).r, 0.01);  // the spot was 0.3 deep
    // y = 340 is above 320, where the layer has full effect, and still inside the subject: 0.35
    // doubles to 0.70. y = 60 is below 160, where the layer has none.
    EXPECT_NEAR(at(out, 300, 340).r, 2 * smooth(300), 1e-4);  // the lifted top
    EXPECT_NEAR(at(out, 300, 60).r, smooth(300), 1e-4);       // the untouched bottom
    EXPECT_FLOAT_EQ(at(out, 300, 340).a, 1);
    EXPECT_FLOAT_EQ(at(out, 50, 200).a, 0);  // cut out

    // Vignette and grain come after the cut and leave the background clear.
    a.vignette = -40;
    a.grain = 50;
    const Image finished = p.apply(a, photo(true), false, {}, true, {}, std::nullopt, subject);
    // All four points lie outside the subject, for example (300, 370) above its upper edge at 350.
    // A finishing stage that wrote its own alpha would make them visible again.
    for (auto [x, y] : {std::pair{50, 200}, {5, 5}, {550, 380}, {300, 370}}) EXPECT_FLOAT_EQ(at(finished, x, y).a, 0);
    EXPECT_FLOAT_EQ(at(finished, 300, 200).a, 1);
}

// An edge-following layer over heals renders the healed pixels under its
// brush while the chain is built: the healed image is held in memory first,
// so the render reads those pixels instead of laying every heal again (a
// hundred heals cost a render each). The result is the one the chain gives
// when the heals were laid before it, up to the 16-bit float it is held at.
TEST(Pipeline, HealsUnderAnEdgeFollowingLayerAreLaidOnce) {
    // The spot ends at x = 155, just short of the step from 0.3 to 0.6 at x = 160. The
    // edge-following mask thus has a real edge to find close to healed pixels.
    const Image photo = imageOf(300, 200, [](int x, int y) {
        const float v = std::hypot(x - 150, y - 100) <= 5 ? 0.02f : (x < 160 ? 0.3f : 0.6f) + 0.1f * y / 200;
        return Pixel{v, v, v, 1};
    });
    Adjustments a;
    qf::BrushStroke heal;
    heal.points = {{150.5 / 300, 1 - 100.5 / 200}};
    heal.radius = 0.03;
    heal.source = qf::NPoint{-0.1, 0.2};
    a.heals = {heal};
    qf::MaskLayer layer = qf::MaskLayer::make(qf::MaskLayer::Kind::brush);
    layer.followEdges = true;
    layer.feather = 0.7;
    qf::BrushStroke dab;
    // The dab sits at (135, 100), 15 pixels from the healed spot, and its radius reaches well past
    // it. The mask therefore has to read healed pixels, while (10, 10), some 154 pixels away,
    // stays untouched.
    dab.points = {{0.45, 0.5}};
    dab.radius = 0.2;
    layer.strokes = {dab};
    layer.edit.exposure = 1;
    a.layers = {layer};

    Pipeline p;
    ChainTrace trace;
    const Image out = p.apply(a, photo, false, {}, true, {}, std::nullopt, {}, &trace);
    // The extra healsHeld step stands between the heals and the mask that reads them. The linear
    // layer in the test before does not read the picture, and its chain has no such step.
    EXPECT_EQ(stages(trace), (std::vector<std::string>{"heal", "healsHeld", "layerMask", "layer"}));
    Adjustments later = a;
    later.heals.clear();
    // The reference lays the heals on the photo beforehand and runs the recipe without them, so
    // its chain has nothing to hold in memory.
    const Image want = p.apply(later, qf::Healer::apply(a.heals, photo), false, {}, true);
    static const qf::imaging::Context context;
    const Rect frame{0, 0, 300, 200};
    const auto got = context.render(out, frame, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB, true);
    const auto expected =
        context.render(want, frame, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB, true);
    // Both renders must have succeeded before their rows are read below.
    ASSERT_TRUE(got && expected);
    double worst = 0;
    for (int row = 0; row < 200; ++row)
        for (int i = 0; i < 4 * 300; ++i)
            worst = std::max(worst, double(std::abs(got->row<float>(row)[i] - expected->row<float>(row)[i])));
    // Half floats between 0.5 and 1 are about 0.0005 apart, and the layer can double the rounding
    // error. The limit leaves room for that, but not for a heal or a mask that came out
    // differently.
    EXPECT_LT(worst, 2e-3);
    // Left unhealed, the spot of 0.02 lifted by one stop would reach only 0.04, so a value above
    // 0.3 needs the heal.
    EXPECT_GT(at(out, 150, 100).r, 0.3);  // healed, and lifted by the layer
    EXPECT_NEAR(at(out, 10, 10).r, at(photo, 10, 10).r, 1e-3);  // outside the brush
}

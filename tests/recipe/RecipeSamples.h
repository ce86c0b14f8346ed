/*
 * Builds hand-made recipes for tests to compare against. Two small helpers make ids and brush
 * strokes from a single number, and the two recipe builders place these into layers, heals,
 * portrait edits and presets. Both recipes start from a default Adjustments and write over it, one
 * with a narrow set of manual edits, the other across the whole structure. Each call returns its
 * own value, so a test may change it without touching another test's recipe.
 */
#pragma once
// Recipes for the tests.
#include <QUuid>

#include <string>

#include "recipe/Adjustments.h"

namespace qftest {

// Pads n with zeros to twelve decimal digits at the end of the id, so fixedId(7) is
// 00000000-0000-4000-8000-000000000007. The same number gives the same id in each run, which lets
// whole recipes be compared.
inline QUuid fixedId(int n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
}

// A brush stroke with a few points and, for heal strokes, a clone source.
inline qf::BrushStroke stroke(double x, bool withSource = false) {
    qf::BrushStroke s;
    // Both coordinates grow from point to point: stroke(0.2) gives (0.2, 0.25), (0.325, 0.5) and
    // (0.45, 0.75).
    s.points = {{x, 0.25}, {x + 0.125, 0.5}, {x + 0.25, 0.75}};
    s.radius = 0.03125;
    // A stroke without a source comes out as an erasing one, so a caller that wants it to paint
    // must clear the flag afterwards.
    s.erase = !withSource;
    if (withSource) s.source = qf::NPoint{0.1, -0.05};
    return s;
}

// The person's hand work in every group automatic edits keep (retouch with
// the even skin tone, portrait, restoration, a brush layer, a heal stroke,
// lens, backdrop) and nothing else.
inline qf::Adjustments handWork() {
    using namespace qf;
    Adjustments a;
    a.skinEven = 30;
    a.retouch = {40, 20, 30, 10};
    a.portrait.smooth = 35;
    a.restore.amount = 25;
    MaskLayer brush = MaskLayer::make(MaskLayer::Kind::brush);
    brush.strokes = {qftest::stroke(0.2)};
    // stroke() set this flag because no source was asked for; with it cleared, the layer's only
    // stroke paints.
    brush.strokes.front().erase = false;
    brush.edit.exposure = 0.4;
    a.layers = {brush};
    a.heals = {qftest::stroke(0.5, true)};
    a.lens.distortion = 8;
    Backdrop backdrop;
    backdrop.kind = Backdrop::Kind::color;
    backdrop.red = 0.2;
    a.backdrop = backdrop;
    return a;
}

// A recipe in which every one of the 52 fields is away from its neutral value,
// with nested values that use their optional parts too.
inline qf::Adjustments fullyEdited() {
    using namespace qf;
    // The settings group test finds the group that carries a field by its difference from neutral.
    // A field left neutral here would count for no group or not be looked at, so a new field needs
    // a value here too.
    Adjustments a;
    a.rawTemperature = 5650;
    a.rawTint = 7.5;
    a.temperature = 12;
    a.tint = -8;
    a.exposure = 0.1 + 0.2;  // not exactly 0.3: must still read back bit for bit
    a.contrast = -12;
    a.highlights = -35.5;
    a.shadows = 40;
    a.whites = 6;
    a.blacks = -4;
    a.texture = 11;
    a.clarity = 9;
    a.dehaze = 3;
    a.vibrance = 15;
    a.saturation = -7;
    a.curves.master = {{0, 0.05}, {0.5, 0.55}, {1, 0.95}};
    a.curves.red = {{0, 0}, {0.3, 0.33}, {1, 1}};
    a.curves.green = {{0, 0.01}, {1, 0.99}};
    a.curves.blue = {{0.02, 0}, {1, 1}};
    // The eight entries all differ, so a swapped or shifted one shows up in a comparison.
    a.mixHue = {1, 2, 3, 4, 5, 6, 7, 8};
    a.mixSaturation = {-1, -2, -3, -4, -5, -6, -7, -8};
    a.mixLuminance = {0.5, 0, 0, 0, 0, 0, 0, -0.5};
    a.gradeShadows = {220, 10, -5};
    a.gradeMidtones = {30, 4, 2};
    a.gradeHighlights = {45, 12, 3};
    a.gradeGlobal = {180, 2, 1};
    a.gradeBlending = 62;
    a.gradeBalance = -10;
    a.sharpening = 40;
    a.noiseReduction = 25;
    a.skinEven = 30;
    a.retouch = {50, 30, 40, 20};

    // A reference, so the lines below write into the recipe itself; edits to a copy would be lost.
    Portrait& p = a.portrait;
    p.only = {{0.4, 0.6}};
    p.smooth = 35;
    p.bodySkin = false;
    p.pores = 55;
    p.skinWarmth = -5;
    p.keepNatural = true;
    p.skinBrush = {stroke(0.1)};
    p.eyeColor = {120, 40, 10};
    p.openEyesFrom = QStringLiteral("/photos/IMG_0002.CR3");
    EyeSwap swap;
    swap.id = fixedId(7);
    swap.face = {0.45, 0.62};
    swap.from = QStringLiteral("/photos/IMG_0003.CR3");
    swap.skip = true;
    swap.nudgeX = 12;
    p.eyeSwaps = {swap};
    p.eyeBlend = 80;
    p.hairColor = {30, 50, -10};
    p.hairBrush = {stroke(0.3)};
    ClothesRecolor coat;
    coat.id = fixedId(8);
    coat.point = {0.5, 0.7};
    coat.tolerance = 55;
    coat.keepPattern = false;
    coat.strokes = {stroke(0.2)};
    coat.tone = 0.09;
    p.clothes = {coat};
    p.chin = -20;
    p.protectBackground = false;
    p.legs = 15;

    a.restore.amount = 40;
    a.restore.markSize = 60;
    a.restore.protectDetail = false;
    a.restore.tone = RestoreOld::Tone::sepia;

    MaskLayer sky = MaskLayer::make(MaskLayer::Kind::sky);
    sky.id = fixedId(1);
    // Accented letters take several bytes each in UTF-8, so these names also exercise text
    // conversion when the recipe is written out.
    sky.name = QStringLiteral("Bầu trời");
    sky.edit.exposure = -0.5;
    MaskLayer brush = MaskLayer::make(MaskLayer::Kind::brush);
    brush.id = fixedId(2);
    brush.name = QStringLiteral("Vùng AI");
    brush.invert = true;
    brush.visible = false;
    brush.strokes = {stroke(0.1), stroke(0.6)};
    brush.followEdges = false;
    a.layers = {sky, brush};
    // One heal with a source and one without, so both states of the optional value occur.
    a.heals = {stroke(0.4, true), stroke(0.7)};

    a.vignette = -18;
    a.vignetteMidpoint = 35;
    a.grain = 22;
    a.quarterTurns = 3;
    a.flipHorizontal = true;
    a.perspectiveVertical = 5;
    a.perspectiveHorizontal = -3;
    a.rotation = 1.7;
    a.crop = CropRect{0.05, 0.1, 0.9, 0.8};
    a.cropAspect = CropAspect::r4x5;
    a.profile = ColorProfile::apple;
    a.people = {0.2, 5, 3, 4, 2, -10, 10, 1};
    a.background = {-0.3, 0, -4, -20, 0, 0, 0, 0};
    a.style = PhotoStyle::cinematic;
    a.styleStrength = 80;
    a.expertNote = QStringLiteral("Sáng hơn 1/3 stop, giảm vùng sáng");

    AppliedPreset preset;
    preset.id = fixedId(9);
    preset.name = QStringLiteral("Cưới – ấm");
    preset.on = false;
    preset.before = QByteArray(R"({"exposure":0.25})");
    preset.after = QByteArray(R"({"exposure":0.5,"contrast":10})");
    a.preset = preset;

    Backdrop d;
    d.subject = Backdrop::Subject::people;
    d.kind = Backdrop::Kind::image;
    d.imagePath = QStringLiteral("/backgrounds/studio grey.jpg");
    d.toggled = {2, 0};
    d.whole = {1};
    d.offsetY = 0.05;
    d.scale = 0.9;
    d.flip = true;
    d.shadow = 30;
    a.backdrop = d;

    a.lens.profile = false;
    a.lens.purple = 40;
    a.lens.distortion = 12;
    a.lens.vignetteMid = 70;
    a.lens.caBlue = -3;
    return a;
}

}  // namespace qftest

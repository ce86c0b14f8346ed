/*
 * Compares a recipe with its neutral values, one test for each group of settings, and gathers the
 * results into the set of tabs that hold an edit. The tests only read the recipe they are given,
 * so they can be called in any order. Neutral is mostly zero, but some groups are held against an
 * identity curve, a default-built struct or the neutral recipe. A slider missing from its group's
 * list goes unnoticed there.
 */
#include "ui/inspector/EditedTests.h"

#include <algorithm>

namespace qf::ui::EditedTests {

namespace {
// Negative values count like positive ones, and there is no tolerance: 0.001 is an edit.
bool anyNonZero(std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v != 0; });
}
// An empty list counts as neutral, since any_of over nothing is false.
bool anyNonZero(const QList<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v != 0; });
}
// Compares the points, not the shape: an extra point lying on the identity line still makes the
// curve edited.
bool isIdentity(const QList<CurvePoint>& points) { return points == ToneCurves::identity(); }
}  // namespace

bool wb(const Adjustments& a) { return a.rawTemperature || a.rawTint || a.temperature != 0 || a.tint != 0; }
bool light(const Adjustments& a) {
    return anyNonZero({a.exposure, a.contrast, a.highlights, a.shadows, a.whites, a.blacks});
}
bool presence(const Adjustments& a) { return anyNonZero({a.texture, a.clarity, a.dehaze, a.vibrance, a.saturation}); }
bool curve(const Adjustments& a) {
    return !isIdentity(a.curves.master) || !isIdentity(a.curves.red) || !isIdentity(a.curves.green) ||
           !isIdentity(a.curves.blue);
}
bool mixer(const Adjustments& a) { return anyNonZero(a.mixHue) || anyNonZero(a.mixSaturation) || anyNonZero(a.mixLuminance); }
bool grading(const Adjustments& a) {
    // Held against the neutral recipe and not zero, so the test stays right whatever the neutral
    // grading is.
    const Adjustments& n = Adjustments::neutral();
    return a.gradeShadows != n.gradeShadows || a.gradeMidtones != n.gradeMidtones ||
           a.gradeHighlights != n.gradeHighlights || a.gradeGlobal != n.gradeGlobal ||
           a.gradeBlending != n.gradeBlending || a.gradeBalance != n.gradeBalance;
}
bool detail(const Adjustments& a) { return a.sharpening != 0 || a.noiseReduction != 0; }
bool lens(const Adjustments& a) { return !(a.lens == LensFix{}); }
// The midpoint rests at 50, so moving it to 40 counts even while the vignette is 0.
bool effects(const Adjustments& a) { return a.vignette != 0 || a.vignetteMidpoint != 50 || a.grain != 0; }
bool people(const Adjustments& a) { return !a.portrait.only.isEmpty(); }
bool skin(const Adjustments& a) { return a.skinEven != 0 || a.retouch.blemishes != 0 || a.portrait.skinEdited(); }
bool eyes(const Adjustments& a) {
    return anyNonZero({a.retouch.eyes, a.retouch.underEyes, a.retouch.teeth}) || a.portrait.eyesEdited();
}
// Covers only the sliders kept outside the portrait struct; editedTabs adds the portrait by its
// own comparison.
bool face(const Adjustments& a) {
    return anyNonZero({a.skinEven, a.retouch.blemishes, a.retouch.eyes, a.retouch.underEyes, a.retouch.teeth});
}
bool hair(const Adjustments& a) {
    // A hair colour with amount 0 does not count, whatever else it holds, while a brush that is
    // not empty counts by itself.
    const Portrait& p = a.portrait;
    return p.blackHair > 0 || p.hairColor.amount > 0 || p.greyCover > 0 || p.hairShine > 0 || !p.hairBrush.isEmpty();
}
bool clothes(const Adjustments& a) { return !a.portrait.clothes.isEmpty(); }
bool faceShape(const Adjustments& a) {
    const Portrait& p = a.portrait;
    return anyNonZero({p.nose, p.faceSlim, p.chin, p.forehead, p.mouthWidth, p.noseLength, p.eyeDistance});
}
bool shape(const Adjustments& a) {
    // The five one-sided sliders start at 0; shoulders is signed.
    const Portrait& p = a.portrait;
    return p.belly > 0 || p.slim > 0 || p.waist > 0 || p.arms > 0 || p.legs > 0 || p.shoulders != 0;
}
bool style(const Adjustments& a) { return a.style.has_value(); }
// A preset that is present but switched off is no edit. Its presence is tested first, so a missing
// one is never dereferenced.
bool preset(const Adjustments& a) { return a.preset && a.preset->on; }
bool local(const Adjustments& a) { return !a.people.isNeutral() || !a.background.isNeutral(); }
bool backdrop(const Adjustments& a) { return a.backdrop && a.backdrop->on; }
bool geometry(const Adjustments& a) {
    // A crop counts by being there, even if it took in the whole frame.
    return a.quarterTurns != 0 || a.flipHorizontal || a.perspectiveVertical != 0 || a.perspectiveHorizontal != 0 ||
           a.rotation != 0 || a.crop.has_value();
}
bool heal(const Adjustments& a) { return !a.heals.isEmpty(); }
bool layers(const Adjustments& a) { return !a.layers.isEmpty(); }
bool restore(const Adjustments& a) { return !a.restore.isNeutral(); }

InspectorTabSet editedTabs(const Adjustments& a, bool infoEdited) {
    InspectorTabSet tabs;
    if (wb(a) || light(a) || presence(a) || curve(a) || mixer(a) || grading(a) || detail(a) || lens(a) || effects(a))
        tabs.insert(InspectorTab::basic);
    // The portrait is compared as a whole with a default-built one, so its separate tests, such as
    // hair or clothes, are not called here.
    if (face(a) || !(a.portrait == Portrait{})) tabs.insert(InspectorTab::portrait);
    if (style(a) || preset(a) || local(a) || backdrop(a)) tabs.insert(InspectorTab::ai);
    if (geometry(a) || heal(a) || layers(a) || restore(a)) tabs.insert(InspectorTab::fix);
    if (infoEdited) tabs.insert(InspectorTab::info);
    return tabs;
}

}  // namespace qf::ui::EditedTests

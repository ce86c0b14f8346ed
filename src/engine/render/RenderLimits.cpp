/*
 * Copies a recipe and passes the numbers named here through one clamp that also replaces NaN and
 * infinities. Because the recipe overload starts from a copy, fields it does not name keep their
 * input value. It reuses the LocalEdit overload for people, background and mask layers, and hands
 * portrait and retouch settings to their own overloads.
 */
#include "engine/render/RenderLimits.h"

#include <algorithm>
#include <cmath>

#include "engine/portrait/PortraitLimits.h"

namespace qf {

namespace {

// The finite check must come first, since std::clamp hands NaN straight back. An infinity
// therefore becomes neutral, not the nearest bound.
double limit(double v, double lo, double hi, double neutral = 0) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : neutral;
}
double slider(double v) { return limit(v, -100, 100); }

}  // namespace

// Starts from a default LocalEdit, not a copy, so a field added to the type is reset here until it
// gets its own line.
LocalEdit limitedForRender(const LocalEdit& e) {
    LocalEdit o;
    o.exposure = limit(e.exposure, -10, 10);
    o.contrast = slider(e.contrast);
    o.temperature = slider(e.temperature);
    o.saturation = slider(e.saturation);
    o.clarity = slider(e.clarity);
    o.highlights = slider(e.highlights);
    o.shadows = slider(e.shadows);
    o.tint = slider(e.tint);
    return o;
}

Adjustments limitedForRender(const Adjustments& in) {
    Adjustments a = in;
    // A non-finite RAW value becomes unset; finite ones pass with no range limit.
    if (a.rawTemperature && !std::isfinite(*a.rawTemperature)) a.rawTemperature.reset();
    if (a.rawTint && !std::isfinite(*a.rawTint)) a.rawTint.reset();
    for (double* v : {&a.temperature, &a.tint, &a.contrast, &a.highlights, &a.shadows, &a.whites, &a.blacks,
                      &a.texture, &a.clarity, &a.dehaze, &a.vibrance, &a.saturation, &a.vignette,
                      &a.perspectiveVertical, &a.perspectiveHorizontal})
        *v = slider(*v);
    a.exposure = limit(a.exposure, -10, 10);
    a.sharpening = limit(a.sharpening, -100, 150);
    a.noiseReduction = slider(a.noiseReduction);
    a.skinEven = slider(a.skinEven);
    a.grain = slider(a.grain);
    a.vignetteMidpoint = limit(a.vignetteMidpoint, 0, 100, 50);
    a.rotation = limit(a.rotation, -360, 360);
    // C++ remainders keep the sign, hence the second modulo: -1 gives -1, then 3, then 3.
    a.quarterTurns = ((a.quarterTurns % 4) + 4) % 4;
    if (a.crop && !(std::isfinite(a.crop->x) && std::isfinite(a.crop->y) && std::isfinite(a.crop->w) &&
                    std::isfinite(a.crop->h)))
        a.crop.reset();
    a.people = limitedForRender(a.people);
    a.background = limitedForRender(a.background);
    // An edit holding NaN never equals its limited copy, so it triggers the rewrite too.
    bool layersNeedLimits = std::any_of(a.layers.cbegin(), a.layers.cend(),
                                        [](const MaskLayer& l) { return !(limitedForRender(l.edit) == l.edit); });
    if (layersNeedLimits)
        for (MaskLayer& l : a.layers) l.edit = limitedForRender(l.edit);

    // Restoration sliders run 0..100. The mark size reaches a morphology
    // radius: 1e12 overflowed it, and 1e4 cost gigabytes on a small photo.
    RestoreOld& restore = a.restore;
    const RestoreOld neutralRestore;
    for (double* v : {&restore.amount, &restore.scratches, &restore.yellow, &restore.contrast, &restore.grain,
                      &restore.sharpen, &restore.faces})
        *v = limit(*v, 0, 100);
    restore.markSize = limit(restore.markSize, 0, 100, neutralRestore.markSize);

    LensFix& lens = a.lens;
    const LensFix neutral;
    lens.purple = limit(lens.purple, 0, 100);
    lens.green = limit(lens.green, 0, 100);
    // Non-finite bounds fall back to the LensFix defaults, because 0 would be a real bound here.
    lens.purpleLo = limit(lens.purpleLo, -720, 720, neutral.purpleLo);
    lens.purpleHi = limit(lens.purpleHi, -720, 720, neutral.purpleHi);
    lens.greenLo = limit(lens.greenLo, -720, 720, neutral.greenLo);
    lens.greenHi = limit(lens.greenHi, -720, 720, neutral.greenHi);
    lens.distortion = slider(lens.distortion);
    lens.vignette = slider(lens.vignette);
    lens.vignetteMid = limit(lens.vignetteMid, 0, 100, neutral.vignetteMid);
    lens.caRed = slider(lens.caRed);
    lens.caBlue = slider(lens.caBlue);
    a.portrait = limitedForRender(a.portrait);
    a.retouch = limitedForRender(a.retouch);
    return a;
}

}  // namespace qf

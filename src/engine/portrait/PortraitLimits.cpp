/*
 * Brings recipe settings into range before a render works with them. A number passes through one
 * limiter that clamps finite values and swaps NaN or infinity for a neutral, either zero or the
 * value in default-constructed settings. The caller's settings stay untouched, as both public
 * functions return a new value.
 */
#include "engine/portrait/PortraitLimits.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// std::clamp would hand NaN straight back, hence the finite test first. Infinity gives the neutral
// too, not the nearer bound: under upTo100, 250 becomes 100 but +inf becomes 0.
double limit(double v, double lo, double hi, double neutral = 0) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : neutral;
}
double upTo100(double v, double neutral = 0) { return limit(v, 0, 100, neutral); }
double twoSided(double v) { return limit(v, -100, 100); }

// Only the hue falls back to the neutral recolour's; a non-finite amount or lightness becomes 0.
Recolor limited(const Recolor& c, const Recolor& neutral) {
    return {limit(c.hue, 0, 360, neutral.hue), upTo100(c.amount), twoSided(c.lightness)};
}

}  // namespace

Portrait limitedForRender(const Portrait& in) {
    static const Portrait neutral;
    Portrait p = in;
    for (double* v : {&p.smooth, &p.wrinkles, &p.freckles, &p.melasma, &p.shine, &p.contour, &p.enlargeEyes, &p.gaze,
                      &p.glare, &p.lensCast, &p.whites, &p.irisClarity, &p.brows, &p.lashes, &p.blackHair,
                      &p.greyCover, &p.hairShine, &p.nose, &p.faceSlim, &p.belly, &p.slim, &p.waist, &p.arms, &p.legs})
        *v = upTo100(*v);
    for (double* v : {&p.skinWarmth, &p.skinSaturation, &p.eyeBalance, &p.lipSaturation, &p.chin, &p.forehead,
                      &p.mouthWidth, &p.noseLength, &p.eyeDistance, &p.shoulders})
        *v = twoSided(*v);
    // These three fall back to the default settings' values, as zero need not be their neutral.
    p.pores = upTo100(p.pores, neutral.pores);
    p.eyeBlend = upTo100(p.eyeBlend, neutral.eyeBlend);
    p.eyeFeather = upTo100(p.eyeFeather, neutral.eyeFeather);
    p.eyeColor = limited(p.eyeColor, neutral.eyeColor);
    p.lipColor = limited(p.lipColor, neutral.lipColor);
    p.hairColor = limited(p.hairColor, neutral.hairColor);
    for (ClothesRecolor& g : p.clothes) {
        static const ClothesRecolor fresh;
        g.color = limited(g.color, fresh.color);
        g.tolerance = upTo100(g.tolerance, fresh.tolerance);
        g.saturation = twoSided(g.saturation);
        g.grow = twoSided(g.grow);
        g.feather = upTo100(g.feather, fresh.feather);
        // An unset tone stays unset, and a non-finite one is unset rather than given a number.
        if (g.tone) {
            if (std::isfinite(*g.tone)) g.tone = std::clamp(*g.tone, 0.0, 1.0);
            else g.tone.reset();
        }
    }
    for (EyeSwap& s : p.eyeSwaps) {
        s.nudgeX = twoSided(s.nudgeX);
        s.nudgeY = twoSided(s.nudgeY);
    }
    return p;
}

FaceRetouch limitedForRender(const FaceRetouch& r) {
    return {upTo100(r.blemishes), upTo100(r.eyes), upTo100(r.underEyes), upTo100(r.teeth)};
}

}  // namespace qf

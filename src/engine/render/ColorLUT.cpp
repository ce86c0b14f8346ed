// TBB before any Qt header: Qt's `emit` keyword breaks TBB's headers.
#include <tbb/parallel_for.h>

#include "engine/render/ColorLUT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qf::ColorLUT {

namespace {

constexpr double pi = 3.14159265358979323846;
// Hue in degrees at which each mixer band has full weight. The spacing is uneven, and the stretch
// from 300 back to 0 is handled separately in apply.
constexpr std::array<double, 8> bandCentre{0, 30, 60, 120, 180, 240, 270, 300};

// Maps the slider scale to -1..1: 50 gives 0.5, 250 gives 1.
double slider(double v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -100.0, 100.0) / 100;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A short list leaves the remaining bands at 0, and entries past the eighth are ignored. The flag
// is only ever raised, so one flag can collect the result of three calls.
std::array<double, 8> mixer(const QList<double>& values, bool& any) {
    std::array<double, 8> out{};
    for (qsizetype i = 0; i < values.size() && i < 8; ++i) {
        if (values[i] != 0) any = true;
        out[i] = slider(values[i]);
    }
    return out;
}

// Turns a wheel into an offset to add to a colour. Subtracting the weighted brightness y gives the
// offset zero brightness, so the tint shifts colour without lightening. Hue 330 at full saturation
// gives the colour (1, 0, 0.5), y of about 0.249 and an offset of about (0.751, -0.249, 0.251).
RGB wheelOffset(const GradeWheel& w) {
    double hue = std::isfinite(w.hue) ? w.hue : 0;
    // fmod keeps the sign of its input, so the second pass is needed to bring -30 to 330.
    double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    double hp = h / 60;
    int i = std::clamp(static_cast<int>(hp), 0, 5);
    double f = hp - i;
    RGB c;
    switch (i) {
        case 0: c = {1, f, 0}; break;
        case 1: c = {1 - f, 1, 0}; break;
        case 2: c = {0, 1, f}; break;
        case 3: c = {0, 1 - f, 1}; break;
        case 4: c = {f, 0, 1}; break;
        default: c = {1, 0, 1 - f}; break;
    }
    double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    double s = slider(w.saturation);
    return {s * (c[0] - y), s * (c[1] - y), s * (c[2] - y)};
}

// Eases from 0 to 1 with zero slope at both ends, so blended ranges join without a visible edge; t
// must be in 0..1.
double smooth(double t) { return t * t * (3 - 2 * t); }

double hueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

Params::Params(const LUTKey& key)
    : contrast(slider(key.contrast)),
      highlights(slider(key.highlights)),
      shadows(slider(key.shadows)),
      whites(slider(key.whites)),
      blacks(slider(key.blacks)),
      dehaze(slider(key.dehaze)),
      vibrance(slider(key.vibrance)),
      saturation(slider(key.saturation)),
      master(key.curves.master),
      red(key.curves.red),
      green(key.curves.green),
      blue(key.curves.blue),
      blending(std::max(slider(key.gradeBlending), 0.0)),
      balance(slider(key.gradeBalance)) {
    mixH = mixer(key.mixHue, hasMix);
    mixS = mixer(key.mixSaturation, hasMix);
    mixL = mixer(key.mixLuminance, hasMix);
    // This order fixes the wheel indices that apply uses when it adds the weighted offsets.
    const GradeWheel* w[4] = {&key.gradeShadows, &key.gradeMidtones, &key.gradeHighlights, &key.gradeGlobal};
    for (int i = 0; i < 4; ++i) {
        wheels[i] = wheelOffset(*w[i]);
        wheelLum[i] = slider(w[i]->luminance);
        // Hue alone does not switch grading on, because with zero saturation the offset is zero.
        if (w[i]->saturation != 0 || w[i]->luminance != 0) hasGrade = true;
    }
}

// Runs in a fixed order: tone for each channel, grading wheels, then mixer, vibrance and
// saturation in hue, saturation and lightness. Each stage works on the result of the one before,
// so reordering them changes the colours.
RGB Params::apply(RGB rgb) const {
    const SampledCurve* own[3] = {&red, &green, &blue};
    const double c = contrast + 0.25 * dehaze;
    for (int ch = 0; ch < 3; ++ch) {
        double x = rgb[ch];
        // Moves the black point and keeps white at 1: with dehaze 1, an input of 0.06 becomes 0.
        // The divisor stays within 0.94..1.06.
        if (dehaze != 0) x = (x - 0.06 * dehaze) / (1 - 0.06 * dehaze);
        // The fourth power keeps the effect near black: at full strength it adds 0.18 at x = 0 but
        // only about 0.011 at 0.5. The max matters because an even power would otherwise grow
        // again for x above 1.
        if (blacks != 0) x += 0.18 * blacks * std::pow(std::max(1 - x, 0.0), 4);
        if (whites != 0) x += 0.18 * whites * std::pow(std::max(x, 0.0), 4);
        if (highlights > 0) {
            double u = (x - 0.72) / 0.2;
            x += 0.16 * highlights * std::exp(-u * u);
        }
        if (shadows < 0) {
            double u = (x - 0.28) / 0.2;
            x += 0.16 * shadows * std::exp(-u * u);
        }
        if (c != 0) {
            double t = clamp01(x);
            // The sine is zero at 0, 0.5 and 1, so those points stay put while the slope between
            // them changes. With c at most 1.25 in size, the slope never falls below 1 - 0.6875,
            // so tones keep their order.
            x = t - 0.55 * c * std::sin(2 * pi * t) / (2 * pi);
        }
        x = clamp01(x);
        if (!master.isIdentity) x = master.value(x);
        if (!own[ch]->isIdentity) x = own[ch]->value(x);
        rgb[ch] = x;
    }
    double& r = rgb[0];
    double& g = rgb[1];
    double& b = rgb[2];

    if (hasGrade) {
        // Brightness is taken once, before any wheel is added, so the order of the wheels does not
        // matter. With balance 0 and blending 0.5, the shadow weight fades to 0 at y = 0.625 and
        // the highlight weight starts at 0.375.
        double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        double mid = 0.5 + 0.3 * balance, half = 0.25 * blending;
        double d1 = mid + half;
        if (d1 <= 1e-6) d1 = 1e-6;
        double s1 = clamp01(y / d1);
        double wS = 1 - smooth(s1);
        double lo = mid - half, d2 = 1 - lo;
        if (d2 <= 1e-6) d2 = 1e-6;
        double wH = smooth(clamp01((y - lo) / d2));
        double u = (y - mid) / (0.18 + 0.3 * blending);
        double wM = std::exp(-u * u);
        auto add = [&](int wheel, double weight) {
            for (int ch = 0; ch < 3; ++ch)
                rgb[ch] += 0.35 * weight * wheels[wheel][ch] + 0.25 * weight * wheelLum[wheel];
        };
        if (wS > 0) add(0, wS);
        if (wM > 0) add(1, wM);
        if (wH > 0) add(2, wH);
        add(3, 1.0);
        for (double& v : rgb) v = clamp01(v);
    }

    // Skips the conversion when nothing below would change the colour, which also avoids its
    // rounding.
    if (!hasMix && vibrance == 0 && dehaze == 0 && saturation == 0) return rgb;

    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, d = mx - mn;
    double h = 0, s = 0;
    // A grey has no hue and would divide by zero here; it keeps saturation 0 and bypasses the
    // mixer.
    if (d >= 1e-9) {
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r) h = g < b ? 60 * ((g - b) / d + 6) : 60 * (g - b) / d;
        else if (mx == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);

        if (hasMix && s > 0.0001) {
            int i0 = 0, i1 = 1;
            double t = 0;
            bool found = false;
            // Finds the two bands around the hue and the position between them: hue 90 lies
            // halfway between 60 and 120, so both weigh 0.5.
            for (int i = 0; i < 7; ++i) {
                if (bandCentre[i] <= h && h < bandCentre[i + 1]) {
                    i0 = i, i1 = i + 1;
                    t = (h - bandCentre[i]) / (bandCentre[i + 1] - bandCentre[i]);
                    found = true;
                    break;
                }
            }
            if (!found && h >= 300 && h < 360) i0 = 7, i1 = 0, t = (h - 300) / 60;
            t = clamp01(t);
            double w0 = 1 - smooth(t), w1 = 1 - w0;
            double dH = w0 * mixH[i0] + w1 * mixH[i1];
            double dS = w0 * mixS[i0] + w1 * mixS[i1];
            double dL = w0 * mixL[i0] + w1 * mixL[i1];
            // Fades the mixer out towards grey, where hue is unstable: full strength from
            // saturation 0.4, a quarter at 0.1.
            double k = std::min(2.5 * s, 1.0);
            h = std::fmod(h + k * dH * 30 + 360, 360.0);
            s = clamp01(s * (k * dS + 1));
            // Lightness moves by at most 0.3 at mid lightness and by half as much near black and
            // white.
            l = clamp01(l + (1 - 0.5 * std::abs(2 * l - 1)) * k * dL * 0.3);
        }
    }

    if (vibrance != 0) {
        // Makes hue signed so that 350 counts as -10, close to the centre at 25 rather than far
        // from it.
        double hs = h > 180 ? h - 360 : h;
        double us = (hs - 25) / 25, ub = (h - 265) / 30;
        double skin = std::exp(-us * us), sky = std::exp(-ub * ub);
        double f = vibrance > 0 ? 1.2 : 1.0;
        // Already saturated colours gain less, and hues near 25 and 265 are held back. With
        // vibrance 1 and hue 145, saturation 0.5 becomes 0.8.
        s = clamp01(s * (1 + f * vibrance * (1 - s) * (1 - 0.5 * skin) * (1 - 0.6 * sky)));
    }

    double sigma = saturation + 0.15 * dehaze;
    if (sigma != 0) {
        double u = s * (sigma + 1);
        // Negative dehaze can take sigma below -1, so the product may be negative as well as zero;
        // both give grey.
        if (u <= 0) return {l, l, l};
        s = std::min(u, 1.0);
    }
    if (s <= 0) return {l, l, l};
    return hslToRGB(h / 360, s, l);
}

RGB hslToRGB(double h, double s, double l) {
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    return {hueChannel(p, q, h + 1.0 / 3), hueChannel(p, q, h), hueChannel(p, q, h - 1.0 / 3)};
}

CubeData build(const LUTKey& key) {
    const Params params(key);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(byteCount);
    std::uint8_t* base = bytes->data();
    constexpr int n = dimension;
    // Each blue index writes its own range of bytes and the parameters are only read, so the
    // slices need no lock.
    tbb::parallel_for(0, n, [&](int b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                // Dividing by 47, not 48, makes the last lattice point exactly 1.
                RGB out = params.apply({r / 47.0, g / 47.0, b / 47.0});
                const float entry[4] = {static_cast<float>(out[0]), static_cast<float>(out[1]),
                                        static_cast<float>(out[2]), 1.0f};
                // Each entry takes 16 bytes: r = 1, g = 2, b = 0 is entry 97, at byte 1552.
                std::memcpy(base + ((std::size_t(b) * n + g) * n + r) * 16, entry, 16);
            }
        }
    });
    return bytes;
}

}  // namespace qf::ColorLUT

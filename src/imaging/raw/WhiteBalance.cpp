/*
 * Converts between a white's temperature and tint, its xy chromaticity and a camera's channel
 * multipliers. In one direction multipliersFor takes the xy from chromaticityOf through the colour
 * matrix; in the other temperatureTintFor inverts the matrix and hands the resulting xy to
 * temperatureTintOf. Both chromaticity functions interpolate in the same isotherm table and use
 * the same tint scale, so a change to either affects both directions. Input that can't be
 * converted gives a fixed fallback value.
 */
#include "imaging/raw/WhiteBalance.h"

#include "imaging/codec/Matrix3.h"

#include <cmath>

namespace qf::imaging {
namespace {

// Robertson's isotemperature lines (Wyszecki & Stiles, Color Science, 2nd
// ed., p. 228): reciprocal megakelvin, u, v of the locus, and the slope of
// the line through it.
struct Isotherm {
    double mired, u, v, slope;
};
// Rows must stay in ascending mired order: both searches stop at the first row that fits and
// interpolate with the one before it.
constexpr Isotherm kIsotherms[] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24702, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};
constexpr int kLast = int(std::size(kIsotherms)) - 1;
// An offset of 0.01 in uv is 30 units of tint. The minus sign makes a positive tint point towards
// smaller u and larger v.
constexpr double kTintScale = -3000.0;

// Unit vector along an isotherm (u grows, v follows the slope).
void direction(double slope, double& du, double& dv) {
    const double len = std::sqrt(1.0 + slope * slope);
    du = 1.0 / len;
    dv = slope / len;
}

}  // namespace

Chromaticity chromaticityOf(TemperatureTint white) {
    const double mired = 1.0e6 / std::max(white.temperature, 1.0);
    const double offset = white.tint / kTintScale;
    for (int i = 0; i < kLast; ++i) {
        // Stops at the first pair whose upper row exceeds the mired value; the final pair takes
        // whatever is left. 6500 K is 153.8 mired, so rows 150 and 175 are blended with f = 0.85.
        if (mired < kIsotherms[i + 1].mired || i == kLast - 1) {
            const Isotherm& a = kIsotherms[i];
            const Isotherm& b = kIsotherms[i + 1];
            // f is the weight of the lower line.
            const double f = (b.mired - mired) / (b.mired - a.mired);
            double u = a.u * f + b.u * (1.0 - f);
            double v = a.v * f + b.v * (1.0 - f);
            double du1, dv1, du2, dv2;
            direction(a.slope, du1, dv1);
            direction(b.slope, du2, dv2);
            double du = du1 * f + du2 * (1.0 - f), dv = dv1 * f + dv2 * (1.0 - f);
            // A blend of two differing unit vectors is shorter than 1, so it is normalised again
            // to keep the tint a true uv distance.
            const double len = std::sqrt(du * du + dv * dv);
            u += du / len * offset;
            v += dv / len * offset;
            const double d = u - 4.0 * v + 2.0;
            return {1.5 * u / d, v / d};
        }
    }
    return {};
}

TemperatureTint temperatureTintOf(Chromaticity white) {
    const double denominator = 1.5 - white.x + 6.0 * white.y;
    // The negated comparison rejects NaN along with a denominator near zero.
    if (!(std::abs(denominator) > 1e-12)) return {};
    const double u = 2.0 * white.x / denominator;
    const double v = 3.0 * white.y / denominator;
    double lastDt = 0.0, lastDu = 0.0, lastDv = 0.0;
    for (int i = 1; i <= kLast; ++i) {
        double du, dv;
        direction(kIsotherms[i].slope, du, dv);
        // Signed distance of (u, v) from the isotherm; the point lies between
        // two lines when the sign changes.
        double dt = -(u - kIsotherms[i].u) * dv + (v - kIsotherms[i].v) * du;
        if (dt <= 0.0 || i == kLast) {
            dt = dt > 0.0 ? 0.0 : -dt;
            // Weight of the previous line, from the distances to both: 0.003 behind and 0.001
            // ahead gives f = 0.25. At i == 1 no previous distance exists, so row 1 is used alone
            // and the temperature tops out at 100,000 K.
            const double f = i == 1 ? 0.0 : dt / (lastDt + dt);
            TemperatureTint out;
            out.temperature = 1.0e6 / (kIsotherms[i - 1].mired * f + kIsotherms[i].mired * (1.0 - f));
            const double uu = u - (kIsotherms[i - 1].u * f + kIsotherms[i].u * (1.0 - f));
            const double vv = v - (kIsotherms[i - 1].v * f + kIsotherms[i].v * (1.0 - f));
            du = du * (1.0 - f) + lastDu * f;
            dv = dv * (1.0 - f) + lastDv * f;
            const double len = std::sqrt(du * du + dv * dv);
            // Projects the offset from the locus onto the blended isotherm direction, the reverse
            // of the shift in chromaticityOf.
            out.tint = (uu * du / len + vv * dv / len) * kTintScale;
            return out;
        }
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
    return {};
}

std::array<double, 3> multipliersFor(const ColorMatrix3& m, TemperatureTint white) {
    const Chromaticity c = chromaticityOf(white);
    if (!(c.y > 0.0)) return {1.0, 1.0, 1.0};
    const double X = c.x / c.y, Y = 1.0, Z = (1.0 - c.x - c.y) / c.y;
    double neutral[3];
    for (int r = 0; r < 3; ++r) neutral[r] = m[r * 3] * X + m[r * 3 + 1] * Y + m[r * 3 + 2] * Z;
    // A channel with no positive response has no usable reciprocal, so the multipliers stay
    // neutral.
    if (!(neutral[0] > 0.0 && neutral[1] > 0.0 && neutral[2] > 0.0)) return {1.0, 1.0, 1.0};
    // A white seen as (0.5, 1, 0.8) gives (2, 1, 1.25), which brings the three channels level.
    return {neutral[1] / neutral[0], 1.0, neutral[1] / neutral[2]};
}

TemperatureTint temperatureTintFor(const ColorMatrix3& m, const std::array<double, 3>& multipliers) {
    const auto inverted = mat3::inverse(m);
    if (!inverted) return {};
    const ColorMatrix3& inv = *inverted;
    double neutral[3];
    for (int i = 0; i < 3; ++i) {
        if (!(multipliers[i] > 0.0) || !std::isfinite(multipliers[i])) return {};
        // The common scale of the multipliers doesn't matter, because dividing by the XYZ sum
        // below cancels it.
        neutral[i] = 1.0 / multipliers[i];
    }
    double xyz[3];
    for (int r = 0; r < 3; ++r)
        xyz[r] = inv[r * 3] * neutral[0] + inv[r * 3 + 1] * neutral[1] + inv[r * 3 + 2] * neutral[2];
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (!(sum > 0.0)) return {};
    return temperatureTintOf({xyz[0] / sum, xyz[1] / sum});
}

}  // namespace qf::imaging

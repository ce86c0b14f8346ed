/*
 * Names and describes the built-in looks and writes a chosen one into a set of adjustments. apply
 * wraps the target, the strength and the warming callback in a LookWriter, and each case is then a
 * list of full-strength amounts that the writer scales, rounds and stores. Some steps add to what
 * is already there and others replace it, so the outcome depends on the adjustments passed in.
 * Applying a look a second time would add its offsets again.
 */
#include "recipe/PhotoStyle.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/Localization.h"
#include "recipe/Adjustments.h"
#include "recipe/ColorBand.h"

namespace qf {

QString name(PhotoStyle style) {
    switch (style) {
    case PhotoStyle::natural: return qfTr("Tự nhiên");
    case PhotoStyle::bright: return qfTr("Sáng trong");
    case PhotoStyle::vivid: return qfTr("Rực rỡ");
    case PhotoStyle::warm: return qfTr("Ấm áp");
    case PhotoStyle::solemn: return qfTr("Trang nghiêm");
    case PhotoStyle::cinematic: return qfTr("Điện ảnh");
    case PhotoStyle::film: return qfTr("Phim xưa");
    case PhotoStyle::pastel: return QStringLiteral("Pastel");  // the same word in every language
    case PhotoStyle::mono: return qfTr("Đen trắng");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new style lacks a case.
    return {};
}

QString blurb(PhotoStyle style) {
    switch (style) {
    case PhotoStyle::natural: return qfTr("Đúng màu, sáng vừa, giữ cảm giác thật");
    case PhotoStyle::bright: return qfTr("Sáng, trong, thoáng; hợp ảnh sự kiện, cưới, nhà thờ trắng");
    case PhotoStyle::vivid: return qfTr("Màu tươi, đậm, có chiều sâu; hợp ảnh ngoài trời, lễ hội");
    case PhotoStyle::warm: return qfTr("Ánh vàng ấm áp, thân mật; hợp ảnh trong nhà, chiều tà");
    case PhotoStyle::solemn: return qfTr("Trầm, sâu, tối góc nhẹ; hợp thánh lễ, nghi thức");
    case PhotoStyle::cinematic: return qfTr("Vùng tối xanh, da ấm, như phim chiếu rạp");
    case PhotoStyle::film: return qfTr("Màu dịu, đen hơi bạc, có hạt; hoài cổ");
    case PhotoStyle::pastel: return qfTr("Mềm, nhạt, nhẹ nhàng; hợp chân dung, thiếu nhi");
    case PhotoStyle::mono: return qfTr("Đen trắng tương phản; hợp chân dung, khoảnh khắc");
    }
    return {};
}

namespace {

// The kinds of change a look makes, each scaled by the strength s. Rounding is
// half away from zero throughout (std::round).
class LookWriter {
public:
    // Keeps references to the adjustments and the callback, so a writer must not outlive either;
    // apply uses one as a local for the length of the call.
    LookWriter(Adjustments& a, double s, const WarmthFn& warm) : a_(a), s_(s), warm_(warm) {}

    // field + k·s, rounded to a whole number and limited to lo…hi.
    void offset(double& field, double k, double lo = -100, double hi = 100) {
        // With field 10, k 22 and s 0.5 the result is 21; from 95 it would be 106 and stops at
        // 100. The sum is rounded, not just the offset, so a fractional field becomes whole even
        // when s is 0.
        field = std::clamp(std::round(field + k * s_), lo, hi);
    }
    // Ignores the strength, for values a look needs in full.
    void set(double& field, double value) { field = value; }
    // Rounded to the nearest 0.05 EV, not limited.
    void exposure(double k) { a_.exposure = std::round((a_.exposure + k * s_) * 20) / 20; }
    // Hue set; saturation k·s rounded; luminance kept.
    void wheel(GradeWheel& w, double hue, double k) {
        // Replaces both values instead of adding to them. The hue is not scaled, since a fraction
        // of an angle would be another colour; the strength acts through saturation, so k 16 at s
        // 0.5 gives 8.
        w.hue = hue;
        w.saturation = std::round(k * s_);
    }
    // Mixer entry + round(k·s), not limited. A list too short for the band is
    // left alone rather than grown.
    void mix(QList<double>& list, ColorBand band, double k) {
        // The band's raw value serves as its position in the list, so the mixer lists have to
        // follow the enum's order.
        const qsizetype i = rawValue(band);
        if (i < list.size()) list[i] += std::round(k * s_);
    }
    // The master curve through the listed x positions, bent toward the listed y
    // by the strength.
    void master(std::initializer_list<CurvePoint> points) {
        QList<CurvePoint> curve;
        curve.reserve(static_cast<qsizetype>(points.size()));
        // Strength 0 gives y = x, the straight line, and 1 gives the listed y. At 0.5 the point
        // (0.25, 0.27) becomes (0.25, 0.26). Rounding to three decimals keeps tiny floating-point
        // remainders out of the stored curve.
        for (const CurvePoint& p : points)
            curve.push_back({p.x, std::round((p.x + s_ * (p.y - p.x)) * 1000) / 1000});
        // Replaces any master curve already there; the other curves are not touched.
        a_.curves.master = std::move(curve);
    }
    void warm(double k) {
        // An empty std::function would throw when called, so without a callback the warming is
        // skipped and the rest of the look still applies.
        if (warm_) warm_(a_, k * s_);
    }

private:
    Adjustments& a_;
    double s_;
    const WarmthFn& warm_;
};

}  // namespace

// The strength is used as given, with no limit here. Vibrance, saturation and the like build on
// the current values, while the wheels and the master curve are overwritten.
void apply(PhotoStyle style, Adjustments& a, double s, const WarmthFn& warm) {
    LookWriter w(a, s, warm);
    using B = ColorBand;
    switch (style) {
    // The lightest look: it has no curve, so a master curve already set stays in place.
    case PhotoStyle::natural: w.offset(a.vibrance, 5); break;
    case PhotoStyle::bright:
        // At strength 0.5 from 0 EV the sum is 0.125, which rounds to 0.15 on the 0.05 grid.
        w.exposure(0.25);
        w.offset(a.shadows, 22);
        w.offset(a.whites, 10);
        w.offset(a.blacks, 6);
        w.offset(a.contrast, -4);
        w.offset(a.highlights, -15);
        w.offset(a.vibrance, 10);
        w.offset(a.clarity, -3);
        w.mix(a.mixSaturation, B::orange, -6);
        w.mix(a.mixLuminance, B::orange, 8);
        w.mix(a.mixSaturation, B::blue, -8);
        w.mix(a.mixLuminance, B::blue, 6);
        // Lifts black to 0.025 and raises the points between, with white held at 1.
        w.master({{0, 0.025}, {0.25, 0.27}, {0.75, 0.78}, {1, 1}});
        w.warm(4);
        break;
    case PhotoStyle::vivid:
        w.offset(a.vibrance, 20);
        w.offset(a.saturation, 8);
        w.offset(a.clarity, 10);
        w.offset(a.contrast, 8);
        w.offset(a.highlights, -8);
        w.offset(a.shadows, 6);
        w.offset(a.whites, 4);
        w.mix(a.mixSaturation, B::orange, -8);
        w.mix(a.mixSaturation, B::blue, 12);
        w.mix(a.mixLuminance, B::blue, -6);
        w.mix(a.mixSaturation, B::green, 10);
        w.mix(a.mixSaturation, B::red, 6);
        // The quarter point drops to 0.235 and the three-quarter point rises to 0.78, which
        // steepens the middle and adds contrast.
        w.master({{0, 0.01}, {0.25, 0.235}, {0.75, 0.78}, {1, 1}});
        break;
    case PhotoStyle::warm:
        w.warm(14);
        w.offset(a.vibrance, 10);
        w.offset(a.highlights, -8);
        w.offset(a.shadows, 8);
        w.mix(a.mixSaturation, B::orange, -6);
        w.mix(a.mixLuminance, B::orange, 5);
        w.wheel(a.gradeHighlights, 40, 16);
        w.wheel(a.gradeShadows, 25, 8);
        break;
    case PhotoStyle::solemn:
        w.offset(a.contrast, 12);
        w.offset(a.highlights, -18);
        w.offset(a.blacks, -10);
        w.offset(a.saturation, -12);
        w.offset(a.clarity, 8);
        w.offset(a.vignette, -18);
        w.warm(5);
        w.wheel(a.gradeShadows, 220, 6);
        w.wheel(a.gradeHighlights, 42, 10);
        // White ends at 0.98 at full strength, so the brightest tones are held slightly down.
        w.master({{0, 0}, {0.3, 0.27}, {0.7, 0.72}, {1, 0.98}});
        break;
    case PhotoStyle::cinematic:
        w.offset(a.saturation, -12);
        w.offset(a.contrast, 10);
        w.offset(a.highlights, -12);
        w.offset(a.vignette, -12);
        w.wheel(a.gradeShadows, 195, 26);
        w.wheel(a.gradeHighlights, 35, 20);
        w.mix(a.mixSaturation, B::orange, 5);
        w.mix(a.mixLuminance, B::orange, 5);
        w.mix(a.mixHue, B::green, 15);
        w.mix(a.mixSaturation, B::green, -20);
        w.mix(a.mixHue, B::blue, -10);
        w.mix(a.mixSaturation, B::blue, -10);
        // Output runs from 0.05 to 0.96 at full strength: neither pure black nor pure white
        // remains after this curve.
        w.master({{0, 0.05}, {0.25, 0.22}, {0.75, 0.78}, {1, 0.96}});
        break;
    case PhotoStyle::film:
        w.offset(a.saturation, -16);
        w.offset(a.contrast, -6);
        // The lower limit of 0 matters if the strength is negative, where 22·s would pull the
        // grain below nothing.
        w.offset(a.grain, 22, 0, 100);  // grain is never negative
        w.warm(6);
        w.wheel(a.gradeHighlights, 48, 12);
        w.wheel(a.gradeShadows, 165, 10);
        w.mix(a.mixHue, B::green, -12);
        w.mix(a.mixSaturation, B::green, -15);
        // The strongest black lift of the looks, 0.08, while the point at 0.3 stays on the
        // straight line.
        w.master({{0, 0.08}, {0.3, 0.3}, {0.7, 0.72}, {1, 0.94}});
        break;
    case PhotoStyle::pastel:
        w.exposure(0.2);
        w.offset(a.contrast, -18);
        w.offset(a.highlights, -12);
        w.offset(a.shadows, 18);
        w.offset(a.vibrance, 6);
        w.offset(a.saturation, -14);
        w.offset(a.clarity, -8);
        w.wheel(a.gradeHighlights, 330, 8);
        w.wheel(a.gradeShadows, 200, 6);
        w.master({{0, 0.07}, {0.5, 0.53}, {1, 0.97}});
        break;
    case PhotoStyle::mono:
        // Both values are set outright so the picture has no colour at any strength; a scaled -100
        // would leave half the colour at 0.5. The strength still governs the tone changes that
        // follow.
        w.set(a.vibrance, 0);
        w.set(a.saturation, -100);
        w.offset(a.contrast, 18);
        w.offset(a.clarity, 12);
        w.offset(a.whites, 8);
        w.offset(a.blacks, -8);
        // With the colour gone, these shifts set how light each hue turns out as grey: orange and
        // red lighter, blue darker.
        w.mix(a.mixLuminance, B::orange, 12);
        w.mix(a.mixLuminance, B::red, 6);
        w.mix(a.mixLuminance, B::blue, -18);
        w.master({{0, 0}, {0.25, 0.21}, {0.75, 0.8}, {1, 1}});
        break;
    }
}

}  // namespace qf

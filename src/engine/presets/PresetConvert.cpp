// Foreign develop settings into our recipe: a fixed table of keys copied one
// to one and clamped to the field's range, plus the colour-grading wheels,
// the split-toning fallback, black and white, and the tone curves. Settings
// we do not carry over become notes for the import's status text.
#include <algorithm>
#include <initializer_list>

#include "core/Localization.h"
#include "engine/presets/PresetImport.h"
#include "recipe/RecipeLimits.h"

namespace qf::PresetImport {

namespace {

class Reader {
public:
    Reader(const QHash<QString, QString>& values, const QHash<QString, std::vector<double>>& curves)
        : values_(values), curves_(curves) {}

    // The first key whose text reads as a number once every plus sign is gone.
    std::optional<double> num(std::initializer_list<const char*> keys) const {
        for (const char* key : keys) {
            const auto it = values_.constFind(QLatin1String(key));
            if (it == values_.cend()) continue;
            QString text = *it;
            text.remove(u'+');
            if (const auto v = number(text)) return v;
        }
        return std::nullopt;
    }
    std::optional<double> num(const QString& key) const {
        const QByteArray latin = key.toLatin1();
        return num({latin.constData()});
    }

    bool has(const char* key) const { return values_.contains(QLatin1String(key)); }
    QString text(const char* key) const { return values_.value(QLatin1String(key)); }

    // One channel: pairs scaled from 0..255 to 0..1, sorted by x; none when
    // fewer than two points or exactly the identity. A curve with more points
    // than the curve editor holds keeps that many, evenly spread over the list
    // with both ends kept, so a hostile preset cannot inflate the recipe.
    std::optional<QList<CurvePoint>> curve(const char* key) const {
        const auto it = curves_.constFind(QLatin1String(key));
        if (it == curves_.cend() || it->size() < 4) return std::nullopt;
        QList<CurvePoint> points;
        for (std::size_t k = 0; 2 * k + 1 < it->size(); ++k) {
            auto unit = [](double v) { return v <= 0 ? 0.0 : std::min(v / 255.0, 1.0); };
            points.push_back({unit((*it)[2 * k]), unit((*it)[2 * k + 1])});
        }
        std::stable_sort(points.begin(), points.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
        if (points == ToneCurves::identity()) return std::nullopt;
        constexpr qsizetype most = RecipeLimits::maxCurvePoints;
        if (points.size() > most) {
            QList<CurvePoint> kept;
            kept.reserve(most);
            for (qsizetype i = 0; i < most; ++i) kept.push_back(points[i * (points.size() - 1) / (most - 1)]);
            points = std::move(kept);
        }
        return points;
    }

private:
    const QHash<QString, QString>& values_;
    const QHash<QString, std::vector<double>>& curves_;
};

double clampTo(double v, double lo, double hi) { return v <= lo ? lo : std::min(v, hi); }

}  // namespace

Imported convert(const QHash<QString, QString>& values, const QHash<QString, std::vector<double>>& curves) {
    const Reader in(values, curves);
    Imported out;
    Adjustments& a = out.adjustments;
    auto set = [&](double& field, std::optional<double> v, double lo, double hi, SettingsGroup group) {
        if (!v) return;
        field = clampTo(*v, lo, hi);
        out.groups.insert(group);
    };

    // Light.
    set(a.exposure, in.num({"Exposure2012", "Exposure"}), -5, 5, SettingsGroup::light);
    set(a.contrast, in.num({"Contrast2012"}), -100, 100, SettingsGroup::light);
    set(a.highlights, in.num({"Highlights2012"}), -100, 100, SettingsGroup::light);
    set(a.shadows, in.num({"Shadows2012"}), -100, 100, SettingsGroup::light);
    set(a.whites, in.num({"Whites2012"}), -100, 100, SettingsGroup::light);
    set(a.blacks, in.num({"Blacks2012"}), -100, 100, SettingsGroup::light);

    // White balance: only the shifts; a fixed temperature belongs to one camera.
    set(a.temperature, in.num({"IncrementalTemperature"}), -100, 100, SettingsGroup::whiteBalance);
    set(a.tint, in.num({"IncrementalTint"}), -100, 100, SettingsGroup::whiteBalance);
    if (in.has("Temperature")) out.skipped.push_back(qfTr("cân bằng trắng cố định (máy tự đặt theo từng ảnh)"));

    // Presence, then black and white over it.
    set(a.texture, in.num({"Texture"}), -100, 100, SettingsGroup::presence);
    set(a.clarity, in.num({"Clarity2012", "Clarity"}), -100, 100, SettingsGroup::presence);
    set(a.dehaze, in.num({"Dehaze"}), -100, 100, SettingsGroup::presence);
    set(a.vibrance, in.num({"Vibrance"}), -100, 100, SettingsGroup::presence);
    set(a.saturation, in.num({"Saturation"}), -100, 100, SettingsGroup::presence);
    if (in.text("ConvertToGrayscale").toLower() == QLatin1String("true")) {
        a.saturation = -100;
        a.vibrance = 0;
        out.groups.insert(SettingsGroup::presence);
    }

    // Colour mixer, in band order.
    static const char* const bands[] = {"Red", "Orange", "Yellow", "Green", "Aqua", "Blue", "Purple", "Magenta"};
    for (int i = 0; i < 8; ++i) {
        const QString band = QLatin1String(bands[i]);
        set(a.mixHue[i], in.num(QStringLiteral("HueAdjustment") + band), -100, 100, SettingsGroup::color);
        set(a.mixSaturation[i], in.num(QStringLiteral("SaturationAdjustment") + band), -100, 100,
            SettingsGroup::color);
        set(a.mixLuminance[i], in.num(QStringLiteral("LuminanceAdjustment") + band), -100, 100,
            SettingsGroup::color);
    }

    // Colour grading wheels; a wheel with any value read is replaced whole.
    auto wheel = [&](GradeWheel& target, const char* name) {
        const QString stem = QStringLiteral("ColorGrade") + QLatin1String(name);
        const auto hue = in.num(stem + QStringLiteral("Hue"));
        const auto sat = in.num(stem + QStringLiteral("Sat"));
        const auto lum = in.num(stem + QStringLiteral("Lum"));
        if (!hue && !sat && !lum) return;
        target = {GradeWheel::wrappedHue(hue.value_or(0)), clampTo(sat.value_or(0), 0, 100), clampTo(lum.value_or(0), -100, 100)};
        out.groups.insert(SettingsGroup::color);
    };
    wheel(a.gradeShadows, "Shadow");
    wheel(a.gradeMidtones, "Midtone");
    wheel(a.gradeHighlights, "Highlight");
    wheel(a.gradeGlobal, "Global");

    // Split toning fills the shadow and highlight wheels the grading left empty.
    auto splitToning = [&](GradeWheel& target, const char* saturationKey, const char* hueKey) {
        if (target.saturation != 0 || target.luminance != 0) return;
        const auto sat = in.num({saturationKey});
        if (!sat || *sat <= 0) return;
        target = {GradeWheel::wrappedHue(in.num({hueKey}).value_or(0)), std::min(*sat, 100.0), 0};
        out.groups.insert(SettingsGroup::color);
    };
    splitToning(a.gradeShadows, "SplitToningShadowSaturation", "SplitToningShadowHue");
    splitToning(a.gradeHighlights, "SplitToningHighlightSaturation", "SplitToningHighlightHue");
    set(a.gradeBlending, in.num({"ColorGradeBlending"}), 0, 100, SettingsGroup::color);
    set(a.gradeBalance, in.num({"SplitToningBalance"}), -100, 100, SettingsGroup::color);

    // Tone curves.
    auto curve = [&](QList<CurvePoint>& target, const char* key) {
        if (auto points = in.curve(key)) {
            target = std::move(*points);
            out.groups.insert(SettingsGroup::curve);
        }
    };
    curve(a.curves.master, "ToneCurvePV2012");
    curve(a.curves.red, "ToneCurvePV2012Red");
    curve(a.curves.green, "ToneCurvePV2012Green");
    curve(a.curves.blue, "ToneCurvePV2012Blue");
    for (const char* key : {"ParametricShadows", "ParametricDarks", "ParametricLights", "ParametricHighlights"}) {
        if (const auto v = in.num({key}); v && *v != 0) {
            out.skipped.push_back(qfTr("đường cong dạng thanh trượt (parametric)"));
            break;
        }
    }

    // Effects.
    set(a.vignette, in.num({"PostCropVignetteAmount"}), -100, 100, SettingsGroup::effects);
    set(a.vignetteMidpoint, in.num({"PostCropVignetteMidpoint"}), 0, 100, SettingsGroup::effects);
    set(a.grain, in.num({"GrainAmount"}), 0, 100, SettingsGroup::effects);

    if (in.has("Sharpness") || in.has("LuminanceSmoothing"))
        out.skipped.push_back(qfTr("làm nét, giảm nhiễu (máy tự đặt theo ISO)"));
    if (const QString profile = in.text("CameraProfile");
        !profile.isEmpty() && profile != QLatin1String("Adobe Standard"))
        out.skipped.push_back(fill(qfTr("hồ sơ màu %@"), {profile}));
    if (const auto lens = in.num({"LensProfileEnable"}); (lens && *lens == 1) || in.text("LensProfileEnable") == "true")
        out.skipped.push_back(qfTr("sửa méo ống kính"));
    return out;
}

}  // namespace qf::PresetImport

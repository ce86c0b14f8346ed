#pragma once
// The fingerprint of one shot: a few tone and colour measures of its analysed
// render and the camera settings it was taken with. A preset keeps the one of
// the photo it was saved from; batch runs compare them to group alike shots.
// A plain value compared field by field; any thread.
//
// Camera values that cannot be true of a shot (a shutter, f-number or colour
// temperature of zero or below, or not finite) are kept absent, so no rule
// divides by them or turns them into an out-of-range whole number.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "engine/analysis/AnalysisTypes.h"
#include "engine/source/PhotoInfo.h"

namespace qf {

struct PresetReference {
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
    double castR = 1;
    double castB = 1;
    double saturation = 0;
    double sky = 0;
    std::int64_t iso = 0;  // 0: unknown
    std::optional<double> faceLuma;
    std::optional<double> shutter;   // seconds
    std::optional<double> aperture;  // f-number
    std::optional<bool> flash;
    std::optional<double> focal;     // millimetres
    std::optional<double> kelvin;    // as-shot temperature of a RAW photo

    PresetReference() = default;
    // The fingerprint of a photo from its analysed render's statistics, its
    // capture information and (RAW photos only) its as-shot temperature.
    PresetReference(const ImageStats& stats, const PhotoInfo& info, std::optional<double> kelvin);

    // The typical fingerprint of a group: the upper median of each tone and
    // colour value and of the ISO, taken separately; no optional field.
    static std::optional<PresetReference> median(const std::vector<PresetReference>& references);

    // "1/250s · f/2.8 · ISO 400 · flash"; empty with nothing known.
    QString settingsText() const;
    // "2.0s" from one second up, else "1/250s"; a point whatever the language.
    static QString shutterText(double seconds);
    // "f/2.8", "f/2" (every ".0" removed).
    static QString apertureText(double fNumber);

    friend bool operator==(const PresetReference&, const PresetReference&) = default;

    json::Json toJson() const;
    // Strict: the seven measures and the ISO must be there; optional keys may be missing.
    static std::optional<PresetReference> fromJson(const json::Json& j);
};

}  // namespace qf

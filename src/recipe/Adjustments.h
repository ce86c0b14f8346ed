#pragma once
// The complete non-destructive edit of one photo. A plain value: copied and
// compared by value (exact IEEE equality, -0 == +0, NaN equal to nothing),
// cheap to copy because its lists share storage until written. A recipe equal
// to Adjustments::neutral() means the photo is unedited.
//
// Its one JSON form is stored in project files, presets, snapshots, the
// applied-preset record and the legacy edit files. Reading is tolerant: a
// missing, null or unreadable key costs only its own field.
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "recipe/AppliedPreset.h"
#include "recipe/Backdrop.h"
#include "recipe/ColorProfile.h"
#include "recipe/CropRect.h"
#include "recipe/FaceRetouch.h"
#include "recipe/GradeWheel.h"
#include "recipe/Hasher.h"
#include "recipe/LensFix.h"
#include "recipe/LocalEdit.h"
#include "recipe/MaskLayer.h"
#include "recipe/PhotoStyle.h"
#include "recipe/Portrait.h"
#include "recipe/RestoreOld.h"
#include "recipe/SettingsGroup.h"
#include "recipe/ToneCurves.h"

namespace qf {

struct Adjustments {
    // Eight zeros, one per colour band (shared storage).
    static QList<double> mixerZeros();

    std::optional<double> rawTemperature;  // kelvin for the RAW decoder; absent = as shot
    std::optional<double> rawTint;         // absent = as shot
    double temperature = 0;                // slider values unless noted
    double tint = 0;
    double exposure = 0;  // EV
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double whites = 0;
    double blacks = 0;
    double texture = 0;
    double clarity = 0;
    double dehaze = 0;
    double vibrance = 0;
    double saturation = 0;
    ToneCurves curves;
    QList<double> mixHue = mixerZeros();  // one per ColorBand, always eight
    QList<double> mixSaturation = mixerZeros();
    QList<double> mixLuminance = mixerZeros();
    GradeWheel gradeShadows;
    GradeWheel gradeMidtones;
    GradeWheel gradeHighlights;
    GradeWheel gradeGlobal;
    double gradeBlending = 50;
    double gradeBalance = 0;
    double sharpening = 0;
    double noiseReduction = 0;
    double skinEven = 0;
    FaceRetouch retouch;
    Portrait portrait;
    RestoreOld restore;
    QList<MaskLayer> layers;
    QList<BrushStroke> heals;
    double vignette = 0;
    double vignetteMidpoint = 50;
    double grain = 0;
    std::int64_t quarterTurns = 0;  // 0..3
    bool flipHorizontal = false;
    double perspectiveVertical = 0;
    double perspectiveHorizontal = 0;
    double rotation = 0;  // degrees
    std::optional<CropRect> crop;  // absent: the default rectangle of cropAspect
    CropAspect cropAspect = CropAspect::original;
    ColorProfile profile = ColorProfile::camera;
    LocalEdit people;      // inside the people mask
    LocalEdit background;  // outside the people mask
    std::optional<PhotoStyle> style;
    double styleStrength = 100;
    std::optional<QString> expertNote;
    std::optional<AppliedPreset> preset;
    std::optional<Backdrop> backdrop;
    LensFix lens;

    // The shared neutral recipe, built once.
    static const Adjustments& neutral();

    // The recipe as it was without its applied preset: the decoded `before`
    // while the preset is on, else this recipe with the record removed.
    Adjustments withoutPreset() const;
    // The same recipe upright, uncropped and without perspective: what the
    // measurements look at and what the geometry reset leaves.
    Adjustments withoutGeometry() const;

    // A copy whose fields of the chosen groups come from `other`.
    Adjustments taking(const SettingsGroups& groups, const Adjustments& other) const;

    // One short line naming what differs from `old` (history step labels).
    QString changes(const Adjustments& old) const;

    // Makes the white balance warmer by `amount`: the temperature slider of a
    // non-RAW photo, or the mired value of a RAW photo's temperature (starting
    // from `asShotTemperature` when the recipe has none). 0 does nothing.
    static void addWarmth(Adjustments& recipe, double amount, bool isRAW, double asShotTemperature);
    // addWarmth bound to one photo, as the photo styles take it.
    static WarmthFn warmthFor(bool isRAW, double asShotTemperature);

    // The JSON object. Throws json::NonFiniteNumber when a number is not
    // finite: such a recipe cannot be stored.
    json::Json toJson() const;
    // Compact JSON text; throws json::NonFiniteNumber likewise.
    std::string toJsonText() const;
    // Fails only when the value is not an object.
    static std::optional<Adjustments> fromJson(const json::Json& j);
    // Fails when the text is not JSON or not an object.
    static std::optional<Adjustments> fromJsonText(std::string_view text);

    friend bool operator==(const Adjustments& a, const Adjustments& b);
    void hashInto(Hasher& h) const;
};

}  // namespace qf

template <>
struct std::hash<qf::Adjustments> {
    std::size_t operator()(const qf::Adjustments& a) const { return qf::hashOf(a); }
};

#pragma once
// The portrait retouch settings of a recipe: who is edited, skin, eyes, lips,
// eye replacement from another frame, hair, garments, face and body shape.
// Sliders are 0..100 or -100..100 and are not clamped on reading. JSON reads
// key by key from the neutral value; a nested colour or list reads all or
// nothing.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/Json.h"
#include "recipe/FaceRetouch.h"
#include "recipe/Hasher.h"
#include "recipe/MaskLayer.h"

namespace qf {

// A recolouring target.
struct Recolor {
    double hue = 0;        // degrees
    double amount = 0;     // 0..100; 0 switches the recolouring off
    double lightness = 0;  // -100..100

    friend bool operator==(const Recolor&, const Recolor&) = default;
    void hashInto(Hasher& h) const { h.addAll(hue, amount, lightness); }
    json::Json toJson() const;
    // Strict: all three keys as numbers.
    static std::optional<Recolor> fromJson(const json::Json& j);
};

// One row of the liturgical garment colours offered by the garment panel.
struct LiturgicalColour {
    QString name;  // localised
    double hue;
    double saturation;
    double tone;
};

// One recoloured garment. `point` uses the usual top-left NPoint frame of the
// geometry-applied preview.
struct ClothesRecolor {
    QUuid id = QUuid::createUuid();
    NPoint point;
    Recolor color{210, 80, 0};
    double tolerance = 40;
    double saturation = 0;
    double grow = 0;
    double feather = 30;
    bool keepPattern = true;
    QList<BrushStroke> strokes;
    std::optional<double> tone;  // target linear luminance, about 0..1

    // The six liturgical colours, names in the interface language.
    static const QList<LiturgicalColour>& liturgical();
    // Takes a liturgical row: hue, saturation and tone from the row, lightness 0,
    // amount 100 when it was 0.
    void applyLiturgical(const LiturgicalColour& row);

    friend bool operator==(const ClothesRecolor& a, const ClothesRecolor& b) {
        return a.id == b.id && a.point == b.point && a.color == b.color && a.tolerance == b.tolerance &&
               a.saturation == b.saturation && a.grow == b.grow && a.feather == b.feather &&
               a.keepPattern == b.keepPattern && sameList(a.strokes, b.strokes) && a.tone == b.tone;
    }
    void hashInto(Hasher& h) const {
        h.addAll(id, point, color, tolerance, saturation, grow, feather, keepPattern, strokes, tone);
    }
    json::Json toJson() const;
    // `point` is required; every other key falls back on its own (a missing id
    // gets a new one).
    static std::optional<ClothesRecolor> fromJson(const json::Json& j);
};

// A per-face override of the eye replacement. `face` is a face-box centre in
// the detections' frame (0..1, origin at the bottom left).
struct EyeSwap {
    QUuid id = QUuid::createUuid();
    NPoint face;
    std::optional<QString> from;  // donor photo path
    bool skip = false;
    double nudgeX = 0;  // -100..100, positive moves right
    double nudgeY = 0;  // -100..100, positive moves up

    friend bool operator==(const EyeSwap&, const EyeSwap&) = default;
    void hashInto(Hasher& h) const { h.addAll(id, face, from, skip, nudgeX, nudgeY); }
    json::Json toJson() const;
    // `face` is required; every other key falls back on its own.
    static std::optional<EyeSwap> fromJson(const json::Json& j);
};

struct PortraitPreset;

struct Portrait {
    // Who is edited: face-box centres (detections' frame); empty means everybody.
    QList<NPoint> only;
    // Skin
    double smooth = 0;
    double wrinkles = 0;
    double freckles = 0;
    double melasma = 0;
    bool bodySkin = true;
    double pores = 60;
    double shine = 0;
    double skinWarmth = 0;
    double skinSaturation = 0;
    double contour = 0;
    bool keepNatural = false;
    QList<BrushStroke> skinBrush;
    // Eyes
    double enlargeEyes = 0;
    double eyeBalance = 0;
    Recolor eyeColor{200, 0, 0};
    double gaze = 0;
    double glare = 0;
    double lensCast = 0;
    double whites = 0;
    double irisClarity = 0;
    double brows = 0;
    double lashes = 0;
    // Lips
    Recolor lipColor{355, 0, 0};
    double lipSaturation = 0;
    // Eye replacement from another frame
    std::optional<QString> openEyesFrom;
    QList<EyeSwap> eyeSwaps;
    double eyeBlend = 100;
    double eyeFeather = 50;
    // Hair
    double blackHair = 0;
    Recolor hairColor{25, 0, 0};
    double greyCover = 0;
    double hairShine = 0;
    QList<BrushStroke> hairBrush;
    // Garments
    QList<ClothesRecolor> clothes;
    // Face shape
    double nose = 0;
    double faceSlim = 0;
    double chin = 0;
    double forehead = 0;
    double mouthWidth = 0;
    double noseLength = 0;
    double eyeDistance = 0;
    bool protectBackground = true;
    // Body shape
    double belly = 0;
    double slim = 0;
    double waist = 0;
    double shoulders = 0;
    double arms = 0;
    double legs = 0;

    // Face detection with landmarks and the per-part masks are needed.
    bool needsFaces() const;
    // The person mask is needed.
    bool needsPeople() const;
    // The warp that runs before crop and rotation is needed.
    bool needsWarp() const;
    // The part of that warp that a protected background is held still
    // against is needed: the face shape and the body, not the eyes (their
    // size, gaze and distance) nor the legs.
    bool warpsShape() const;
    // A skin setting differs from neutral (marks the inspector's skin section).
    bool skinEdited() const;
    // An eye or lip setting differs from neutral.
    bool eyesEdited() const;

    // The one-click portrait for a largest face covering `faceShare` of the frame.
    static PortraitPreset automatic(double faceShare);

    friend bool operator==(const Portrait& a, const Portrait& b);
    void hashInto(Hasher& h) const;
    json::Json toJson() const;
    static std::optional<Portrait> fromJson(const json::Json& j);
};

struct PortraitPreset {
    Portrait portrait;
    FaceRetouch retouch;
    double skinEven = 0;
};

}  // namespace qf

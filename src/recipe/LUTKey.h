#pragma once
// The part of a recipe the colour cube depends on. Equal keys reuse a built
// cube; an identity key skips the cube. Never stored.
#include <QList>

#include "recipe/GradeWheel.h"
#include "recipe/Hasher.h"
#include "recipe/ToneCurves.h"

namespace qf {

struct Adjustments;

struct LUTKey {
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double whites = 0;
    double blacks = 0;
    double dehaze = 0;
    double vibrance = 0;
    double saturation = 0;
    ToneCurves curves;
    QList<double> mixHue;
    QList<double> mixSaturation;
    QList<double> mixLuminance;
    GradeWheel gradeShadows;
    GradeWheel gradeMidtones;
    GradeWheel gradeHighlights;
    GradeWheel gradeGlobal;
    double gradeBlending = 50;
    double gradeBalance = 0;

    static LUTKey from(const Adjustments& recipe);
    // Equal to the key of the neutral recipe.
    bool isIdentity() const;

    friend bool operator==(const LUTKey& a, const LUTKey& b);
    void hashInto(Hasher& h) const;
};

}  // namespace qf

template <>
struct std::hash<qf::LUTKey> {
    std::size_t operator()(const qf::LUTKey& k) const { return qf::hashOf(k); }
};

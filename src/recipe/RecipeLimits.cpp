#include "recipe/RecipeLimits.h"

#include "core/Localization.h"

namespace qf::RecipeLimits {

namespace {

QString tooMany(const QString& what, qsizetype count, qsizetype limit) {
    return qfTr("Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).")
        .arg(what, QString::number(count), QString::number(limit));
}

}  // namespace

std::optional<QString> excess(const Adjustments& recipe) {
    if (recipe.heals.size() > maxHeals) return tooMany(qfTr("điểm sửa vết"), recipe.heals.size(), maxHeals);
    if (recipe.layers.size() > maxLayers) return tooMany(qfTr("lớp mặt nạ"), recipe.layers.size(), maxLayers);

    qsizetype allPoints = 0;
    std::optional<QString> found;
    auto strokes = [&](const QList<BrushStroke>& list) {
        if (found) return;
        if (list.size() > maxStrokesPerList) {
            found = tooMany(qfTr("nét cọ trong một lớp"), list.size(), maxStrokesPerList);
            return;
        }
        for (const BrushStroke& s : list) {
            if (s.points.size() > maxPointsPerStroke) {
                found = tooMany(qfTr("điểm trong một nét cọ"), s.points.size(), maxPointsPerStroke);
                return;
            }
            allPoints += s.points.size();
        }
    };
    strokes(recipe.heals);
    for (const MaskLayer& layer : recipe.layers) strokes(layer.strokes);
    strokes(recipe.portrait.skinBrush);
    strokes(recipe.portrait.hairBrush);
    for (const ClothesRecolor& clothes : recipe.portrait.clothes) strokes(clothes.strokes);
    if (found) return found;
    if (allPoints > maxPointsInAll) return tooMany(qfTr("điểm cọ"), allPoints, maxPointsInAll);
    return std::nullopt;
}

}  // namespace qf::RecipeLimits

#include "recipe/RecipeLimits.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Localization.h"
#include "recipe/BrushPath.h"

namespace qf::RecipeLimits {

namespace {

QString tooMany(const QString& what, qsizetype count, qsizetype limit) {
    return qfTr("Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).")
        .arg(what, QString::number(count), QString::number(limit));
}

constexpr double kGrid = 1024;  // the brush grid's long edge

// Every stroke list of the recipe.
template <typename Visit>
void forEachList(const Adjustments& recipe, Visit&& visit) {
    visit(recipe.heals);
    for (const MaskLayer& layer : recipe.layers) visit(layer.strokes);
    visit(recipe.portrait.skinBrush);
    visit(recipe.portrait.hairBrush);
    for (const ClothesRecolor& clothes : recipe.portrait.clothes) visit(clothes.strokes);
}

// The part of the frame (in frames) a heal's patch is laid over: the box of
// its points grown by its radius, on a square frame.
double healArea(const BrushStroke& s) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const NPoint& p : s.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!(x0 <= x1)) return 0;
    const double r = std::max(0.0, s.radius);
    const double w = std::clamp(x1 + r, 0.0, 1.0) - std::clamp(x0 - r, 0.0, 1.0);
    const double h = std::clamp(y1 + r, 0.0, 1.0) - std::clamp(y0 - r, 0.0, 1.0);
    return w * h;
}

}  // namespace

BrushWork brushWork(const Adjustments& recipe) {
    BrushWork work;
    forEachList(recipe, [&](const QList<BrushStroke>& list) {
        for (const BrushStroke& s : list) {
            const double r = std::max(0.0, s.radius) * kGrid;
            const std::int64_t dabs = BrushPath::dabCount(s.points, r, kGrid, kGrid);
            work.dabs += dabs;
            work.pixels += double(dabs) * std::min(std::numbers::pi * (r + 1) * (r + 1), kGrid * kGrid);
        }
    });
    for (const BrushStroke& s : recipe.heals) work.healArea += healArea(s);
    return work;
}

std::optional<QString> excess(const Adjustments& recipe) {
    if (recipe.heals.size() > maxHeals) return tooMany(qfTr("điểm sửa vết"), recipe.heals.size(), maxHeals);
    if (recipe.layers.size() > maxLayers) return tooMany(qfTr("lớp mặt nạ"), recipe.layers.size(), maxLayers);
    if (recipe.portrait.clothes.size() > maxGarments)
        return tooMany(qfTr("vùng đổi màu trang phục"), recipe.portrait.clothes.size(), maxGarments);

    qsizetype allPoints = 0, allStrokes = 0;
    std::optional<QString> found;
    forEachList(recipe, [&](const QList<BrushStroke>& list) {
        if (found) return;
        if (list.size() > maxStrokesPerList) {
            found = tooMany(qfTr("nét cọ trong một lớp"), list.size(), maxStrokesPerList);
            return;
        }
        allStrokes += list.size();
        for (const BrushStroke& s : list) {
            if (s.points.size() > maxPointsPerStroke) {
                found = tooMany(qfTr("điểm trong một nét cọ"), s.points.size(), maxPointsPerStroke);
                return;
            }
            // Not finite fails too: such a radius never comes from a brush.
            if (!(s.radius <= maxBrushRadius)) {
                found = qfTr("Bản chỉnh sửa có nét cọ quá lớn (bán kính %1% cạnh dài của ảnh, tối đa %2%).")
                            .arg(QLocale().toString(s.radius * 100, 'g', 4), QLocale().toString(maxBrushRadius * 100));
                return;
            }
            allPoints += s.points.size();
        }
    });
    if (found) return found;
    if (allStrokes > maxStrokesInAll) return tooMany(qfTr("nét cọ"), allStrokes, maxStrokesInAll);
    if (allPoints > maxPointsInAll) return tooMany(qfTr("điểm cọ"), allPoints, maxPointsInAll);
    const BrushWork work = brushWork(recipe);
    if (work.dabs > maxDabsInAll || work.pixels > maxBrushWork || work.healArea > maxHealArea)
        return qfTr("Các nét cọ của bản chỉnh sửa quá dài hoặc quá lớn: dựng ảnh sẽ tốn quá nhiều thời gian và bộ nhớ.");
    return std::nullopt;
}

}  // namespace qf::RecipeLimits

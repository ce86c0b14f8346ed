#include "recipe/RecipeLimits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/Localization.h"
#include "recipe/BrushPath.h"

namespace qf::RecipeLimits {

namespace {

QString tooMany(const QString& what, qsizetype count, qsizetype limit) {
    return qfTr("Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).")
        .arg(what, formatInteger(count), formatInteger(limit));
}

// A percentage for people, in plain digits (never "1e+05"): at most two
// decimals, none that are zero.
QString percentText(double value) {
    QString s = formatDecimal(value, 2);
    const QString point = uiLocale().decimalPoint();
    if (s.contains(point)) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(point)) s.chop(point.size());
    }
    return s;
}

// Up to the hundredth shown, so a measure a hair over its line never reads
// as the line itself.
double roundedUp(double value) { return std::ceil(value * 100) / 100; }

// Beyond this (a radius of ten thousand long edges) the radius is left out
// of the sentence: its digits would fill the message.
constexpr double kLargestRadiusShown = 1e4;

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

// A part of a square frame of side 1.
struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool empty() const { return !(x0 < x1) || !(y0 < y1); }
    double area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    Box united(const Box& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// The box of a heal's points grown by `reach`, within the frame.
Box healBox(const BrushStroke& s, double reach) {
    Box b;
    for (const NPoint& p : s.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x), b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    if (!(b.x0 <= b.x1)) return {};
    const double r = std::max(0.0, reach);
    return {std::clamp(b.x0 - r, 0.0, 1.0), std::clamp(b.y0 - r, 0.0, 1.0), std::clamp(b.x1 + r, 0.0, 1.0),
            std::clamp(b.y1 + r, 0.0, 1.0)};
}

// A box moved by a clone source's offset (top-left frame), within the frame;
// a source beyond the frame reads its edge, at least a pixel's width.
Box shifted(const Box& b, const NPoint& by) {
    if (b.empty() || !std::isfinite(by.x) || !std::isfinite(by.y)) return b;
    constexpr double kEdge = 1e-3;
    const double x0 = std::clamp(b.x0 + by.x, 0.0, 1.0 - kEdge), y0 = std::clamp(b.y0 + by.y, 0.0, 1.0 - kEdge);
    return {x0, y0, std::clamp(b.x1 + by.x, x0 + kEdge, 1.0), std::clamp(b.y1 + by.y, y0 + kEdge, 1.0)};
}

// A heal's average of its surroundings is a blur of radius 1.6 r worked out
// over its patch and about four such radii around it.
constexpr double kHealSurroundings = 1 + 4 * 1.6;

// A heal's average of radius r (of the long edge) is a blur of 1.6 r; one
// of under ten pixels cannot be worked out on a reduced grid, so it is held
// at full size over all its heals read: on the 24-megapixel photo the
// budget is drawn for, a radius under 1/960.
constexpr double kBudgetLongEdge = 6000;
bool heldAtFullSize(double r) { return 1.6 * r * kBudgetLongEdge < 10; }

// The grid pixels `dabs` dabs of radius r (grid pixels) each cover, at most
// the whole grid.
double dabPixels(std::int64_t dabs, double r) {
    return double(dabs) * std::min(std::numbers::pi * (r + 1) * (r + 1), kGrid * kGrid);
}

// A layer's brush following edges compares, dab by dab, every grid pixel
// within the dab's radius and the feather's reach (2.2 softnesses: 0.55 of
// the feather of the painting strokes' mean radius) with the colour under
// the dab's centre; a small stroke in a layer beside a large one reaches as
// far as the large one's feather.
double edgeWork(const MaskLayer& layer) {
    if (layer.kind != MaskLayer::Kind::brush || !layer.visible || layer.edit.isNeutral() ||
        !layer.followEdges.value_or(layer.name == MaskLayer::aiRegionName()))
        return 0;
    double sum = 0;
    int painting = 0;
    for (const BrushStroke& s : layer.strokes)
        if (!s.erase && std::isfinite(s.radius)) sum += std::max(0.0, s.radius) * kGrid, ++painting;
    const double feather = layer.feather > 0 ? std::min(layer.feather, 0.95) : 0.0;
    const double reach = 2.2 * 0.55 * feather * (painting ? sum / painting : 0);
    double work = 0;
    for (const BrushStroke& s : layer.strokes) {
        const double r = std::max(0.0, s.radius) * kGrid, R = r + (s.erase ? 0 : reach);
        work += dabPixels(BrushPath::dabCount(s.points, r, kGrid, kGrid), R);
    }
    return work;
}

}  // namespace

BrushWork brushWork(const Adjustments& recipe) {
    BrushWork work;
    forEachList(recipe, [&](const QList<BrushStroke>& list) {
        const bool painted = &list != &recipe.heals;
        for (const BrushStroke& s : list) {
            const double r = std::max(0.0, s.radius) * kGrid;
            const std::int64_t dabs = BrushPath::dabCount(s.points, r, kGrid, kGrid);
            const double pixels = dabPixels(dabs, r);
            work.dabs += dabs;
            work.pixels += pixels;
            if (painted) {
                work.paintedDabs += dabs;
                work.paintedPixels += pixels;
            }
        }
    });
    // Heals of one radius share one average of their surroundings, read
    // once over all of theirs; clones of one radius share one average of the
    // photo, read once around all of their sources.
    std::vector<std::pair<double, Box>> averages, sources;
    const auto add = [](std::vector<std::pair<double, Box>>& list, double r, const Box& read) {
        auto shared = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.first == r; });
        if (shared == list.end()) list.push_back({r, read});
        else shared->second = shared->second.united(read);
    };
    for (const BrushStroke& s : recipe.heals) {
        const double r = std::max(0.0, s.radius);
        work.healArea += healBox(s, r).area();
        const Box read = healBox(s, kHealSurroundings * r);
        add(averages, r, read);
        if (s.source) add(sources, r, shifted(read, *s.source));
    }
    for (const auto* list : {&averages, &sources})
        for (const auto& [r, read] : *list) {
            work.healReach += read.area();
            if (heldAtFullSize(r)) {
                work.healHeldReach += read.area();
                work.healLargestHeld = std::max(work.healLargestHeld, read.area());
            }
        }
    for (const MaskLayer& layer : recipe.layers) work.edgePixels += edgeWork(layer);
    return work;
}

namespace {

// What each kind of work costs, in seconds of all cores above the photo's
// own render (24 megapixels, bench_recipe_cost), and what the whole budget
// holds: about 30 s, which eight cores work off within the ten seconds a
// render may take.
constexpr double kBudgetSeconds = 30;
// A layer over the whole frame with every local slider moved, by kind of
// mask: the local edit (clarity above all) is most of it.
double layerSeconds(const MaskLayer& layer) {
    switch (layer.kind) {
        case MaskLayer::Kind::bright: return 2.0;
        case MaskLayer::Kind::sky: return 2.2;
        case MaskLayer::Kind::brush: return 1.6;
        default: return 1.6;
    }
}
constexpr double kGarmentSeconds = 7.0;
// The heals at each of their lines: the count (clones, the dearest heals),
// the heal area and the surroundings. Each adds its own work. The
// surroundings' blurs, one radius after another, keep few cores busy: a
// frame read takes about 1.2 s of all cores and half a second of the ten a
// render may take, and is charged for the time (1.6 s).
constexpr double kHealCountSeconds = 18, kHealAreaSeconds = 3.2, kHealReachSeconds = 76;
// Edge following, a compared grid pixel (spread over the cores).
constexpr double kEdgeSecondsPerPixel = 2.5e-9;

// What the recipe holds in memory above the photo's own render at its
// largest (24 megapixels, bench_recipe_cost), in MB, and what a recipe may
// hold: 1.5 GB. The seconds above do not bound it: the recipes they let
// through hold from a quarter of it (hundreds of spots) to twice it (garments
// beside heals reading the frame around them). Measured:
//   garments          the most one holds while it is worked out, 370,
//                     with 370 more when its area is grown or feathered at
//                     full size (a grow or feather of a few pixels, which a
//                     coarser working size would lose) and 450 more when it
//                     keeps the cloth's pattern (a full-size blur and grow
//                     of the pattern); beside it, 450 for each garment
//                     before it, whose result is held over the frame while
//                     the next reads it (one garment came to 360–1120, two
//                     to 1260–1580)
//   layers            370 a layer for the first three, 30 for each
//                     further one: a layer holds the frame it reads, its
//                     edit and its result, and a layer's frames are let go
//                     once the next has read them (one came to 170–340,
//                     three to 990–1010, twelve to 980–1350); beside
//                     garments, 150 each above the garments, whose result
//                     they read (two garments and three layers came to
//                     1.54–1.66 GB)
//   heals             0.5 each, 40 a frame their surroundings read;
//                     384 a frame (a full-size frame of 32-bit values)
//                     read by averages held at full size, and 160 a frame
//                     of the largest of those (what its blur holds while it
//                     is worked out; one thin heal across the diagonal came
//                     to 510, two to 870)
//   heals read by a   500 (the healed photo is held over the frame once, for
//   garment or an         the garments' or the guide's reading, beside what
//   edge-following        the heals hold as they are laid)
//   layer
// (a garment with 70 heals reading 18 frames around them came to 1.8 GB,
// 167 heals alone to 1.1–1.3 GB).
constexpr double kMemoryBudgetMB = 1536;
constexpr double kGarmentMB = 370, kFullSizeAreaMB = 370, kPatternMB = 450, kHeldGarmentMB = 450,
                 kLayerMB = 370, kFurtherLayerMB = 30, kLayerBesideGarmentsMB = 150,
                 kHealMB = 0.5, kHealReachMB = 40, kHeldReachMB = 384,
                 kLargestHeldMB = 160, kHeldHealsMB = 500;

// Whether a garment's area is grown or feathered at the photo's full size:
// its working size is coarser only when the grow moves at least two pixels
// of it in a quarter of its reach and the feather spreads over two (as the
// garment's render works them out on the photo the budget is drawn for).
bool grownAtFullSize(const ClothesRecolor& g) {
    const double grow = g.grow != 0 ? std::max(kBudgetLongEdge * std::abs(g.grow) / 100 * 0.008, 1.0) : 0;
    const double feather = g.feather > 0 ? kBudgetLongEdge * g.feather / 100 * 0.005 : 0;
    return (grow > 0 && !(grow / 4 >= 2)) || (feather > 0 && !(feather >= 2));
}

// What the garments hold at their largest: each garment recoloured (those
// with no amount are passed over) while the results of the ones before it
// are held.
double garmentsMB(const Portrait& portrait) {
    double most = 0;
    int before = 0;
    for (const ClothesRecolor& g : portrait.clothes) {
        if (!(g.color.amount > 0)) continue;
        const double own = kGarmentMB + (grownAtFullSize(g) ? kFullSizeAreaMB : 0) + (g.keepPattern ? kPatternMB : 0);
        most = std::max(most, kHeldGarmentMB * before++ + own);
    }
    return most;
}

double memoryOf(const Adjustments& recipe, const BrushWork& work) {
    // Garments read the healed photo, and so does a layer following edges
    // (the only layers with edge work).
    const bool readsHeals = !recipe.portrait.clothes.isEmpty() || work.edgePixels > 0;
    int layers = 0;
    for (const MaskLayer& layer : recipe.layers)
        if (layer.visible && !layer.edit.isNeutral()) ++layers;
    const double garmented = garmentsMB(recipe.portrait);
    double mb = std::max(garmented + (garmented > 0 ? kLayerBesideGarmentsMB * layers : 0),
                         kLayerMB * std::min(layers, 3) + kFurtherLayerMB * std::max(layers - 3, 0));
    if (!recipe.heals.isEmpty()) {
        mb += kHealMB * double(recipe.heals.size()) + kHealReachMB * work.healReach +
              kHeldReachMB * work.healHeldReach + kLargestHeldMB * work.healLargestHeld;
        if (readsHeals) mb += kHeldHealsMB;
    }
    return mb / kMemoryBudgetMB;
}

double costOf(const Adjustments& recipe, const BrushWork& work) {
    double seconds = 0;
    for (const MaskLayer& layer : recipe.layers)
        if (layer.visible && !layer.edit.isNeutral()) seconds += layerSeconds(layer);
    seconds += kGarmentSeconds * double(recipe.portrait.clothes.size());
    seconds += kHealCountSeconds * double(recipe.heals.size()) / double(maxHeals) +
               kHealAreaSeconds * work.healArea / maxHealArea + kHealReachSeconds * work.healReach / maxHealReach;
    seconds += kEdgeSecondsPerPixel * work.edgePixels;
    // The other strokes (the heals' own are in the heals' seconds above):
    // at the dabs or grid-pixel line they take the whole budget.
    const double strokes =
        std::max(double(work.paintedDabs) / double(maxDabsInAll), work.paintedPixels / maxBrushWork);
    return seconds / kBudgetSeconds + strokes;
}

}  // namespace

double recipeCost(const Adjustments& recipe) {
    const BrushWork work = brushWork(recipe);
    return std::max(costOf(recipe, work), memoryOf(recipe, work));
}

double recipeMemory(const Adjustments& recipe) { return memoryOf(recipe, brushWork(recipe)); }

std::optional<QString> countExcess(const Adjustments& recipe) {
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
                found = s.radius <= kLargestRadiusShown
                            ? qfTr("Bản chỉnh sửa có nét cọ quá lớn (bán kính %1% cạnh dài của ảnh, tối đa %2%).")
                                  .arg(percentText(s.radius * 100), percentText(maxBrushRadius * 100))
                            : qfTr("Bản chỉnh sửa có nét cọ quá lớn (tối đa %1% cạnh dài của ảnh).")
                                  .arg(percentText(maxBrushRadius * 100));
                return;
            }
            allPoints += s.points.size();
        }
    });
    if (found) return found;
    if (allStrokes > maxStrokesInAll) return tooMany(qfTr("nét cọ"), allStrokes, maxStrokesInAll);
    if (allPoints > maxPointsInAll) return tooMany(qfTr("điểm cọ"), allPoints, maxPointsInAll);
    return std::nullopt;
}

std::optional<QString> excess(const Adjustments& recipe) {
    if (std::optional<QString> line = countExcess(recipe)) return line;
    const BrushWork work = brushWork(recipe);
    if (work.dabs > maxDabsInAll || work.pixels > maxBrushWork)
        return qfTr("Các nét cọ của bản chỉnh sửa quá dài hoặc quá lớn: dựng ảnh sẽ tốn quá nhiều thời gian và bộ nhớ.");
    if (work.healArea > maxHealArea)
        return qfTr("Các điểm sửa vết của bản chỉnh sửa phủ quá rộng (%1 lần khung ảnh, tối đa %2 lần).")
            .arg(percentText(roundedUp(work.healArea)), percentText(maxHealArea));
    if (work.healReach > maxHealReach)
        return qfTr("Các điểm sửa vết của bản chỉnh sửa đọc quá rộng xung quanh chúng (%1 lần khung ảnh, tối đa %2 lần).")
            .arg(percentText(roundedUp(work.healReach)), percentText(maxHealReach));
    // A hair's breadth over, from adding up shares, is not over.
    // Shown in whole percents, never as the very line it crosses.
    if (const double cost = costOf(recipe, work); cost > maxRecipeCost + 1e-9) {
        const long long line = std::llround(maxRecipeCost * 100);
        return qfTr("Bản chỉnh sửa gộp lại quá nặng (cần %1% sức dựng cho phép của một bản chỉnh sửa, tối đa %2%): "
                    "hãy bớt lớp, vùng đổi màu trang phục, điểm sửa vết hoặc nét cọ.")
            .arg(formatInteger(std::max(std::llround(cost * 100), line + 1)), formatInteger(line));
    }
    if (const double memory = memoryOf(recipe, work); memory > maxRecipeCost + 1e-9) {
        const long long line = std::llround(maxRecipeCost * 100);
        return qfTr("Bản chỉnh sửa gộp lại cần quá nhiều bộ nhớ (cần %1% bộ nhớ cho phép của một bản chỉnh sửa, "
                    "tối đa %2%): hãy bớt vùng đổi màu trang phục, điểm sửa vết hoặc lớp.")
            .arg(formatInteger(std::max(std::llround(memory * 100), line + 1)), formatInteger(line));
    }
    return std::nullopt;
}

}  // namespace qf::RecipeLimits

#include "recipe/RecipeLimits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "core/Json.h"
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
        for (const auto& entry : *list) work.healReach += entry.second.area();
    for (const MaskLayer& layer : recipe.layers) work.edgePixels += edgeWork(layer);
    return work;
}

namespace {

// What each kind of work costs, in seconds of all cores above the photo's
// own render on the 24-megapixel photo the kinds are measured on
// (bench_recipe_cost), and the preview's share of it: the editor's render,
// 2400 × 1600, on which the budget is drawn. About a quarter of the work
// is done on the copy of the preview's size that detections and measures
// read (a kind at 6 megapixels took 0.4 to 0.5 of its time at 24), the
// rest goes with the pixels rendered.
constexpr double kMeasuredPixels = 24e6;
constexpr double kPreviewPixels = 2400.0 * 1600.0;
constexpr double kPreviewShare = 0.75 * kPreviewPixels / kMeasuredPixels + 0.25;
// The line, in those seconds on the preview. Every setting the panels hold
// far up at once comes to about 44 of them, so settings alone are never
// refused; bench_recipe_cost --hand prints the share the recipes people make
// take of it, all well under half.
constexpr double kBudgetSeconds = 60;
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
// Brought to a tone: its mean is read beforehand on a copy of the photo at
// the preview's size, recoloured there by the garments before it; grown and
// feathered far, that copy's work comes to about 2 s more.
constexpr double kTonedGarmentSeconds = 9.0;
// The garments read the photo as the heals left it from memory, held once
// for all of them, and each works out only its own part: a garment after the
// first adds its own work and nothing of the heals' or the layers' beside it
// (bench_recipe_cost --hand, 24 MP: five more garments took about 1 s more
// of processor time beside 12 brush layers and 20 heal spots, as beside
// nothing).
// The heals at each of their lines: the count (clones, the dearest heals),
// the heal area and the surroundings. Each adds its own work. The
// surroundings' blurs, one radius after another, keep few cores busy: a
// frame read takes about 1.2 s of all cores and half a second of the ten a
// render may take, and is charged for the time: 1.75 s, as 50 heals reading
// 12.8 frames took 10.2 s at 99 % of a budget that charged 1.6 s.
constexpr double kHealCountSeconds = 18, kHealAreaSeconds = 3.2, kHealReachSeconds = 84;
// Edge following, a compared grid pixel (spread over the cores).
constexpr double kEdgeSecondsPerPixel = 2.5e-9;
// A setting of a kind not measured yet is charged as a dear stage.
constexpr double kUnmeasuredSeconds = 6;

// The recipe's settings as its JSON form holds them, without the lists of
// items charged one by one (layers, heals, garments, portrait brushes).
json::Json settingsOf(const Adjustments& recipe) {
    Adjustments a = recipe;
    a.layers.clear();
    a.heals.clear();
    a.portrait.clothes.clear();
    a.portrait.skinBrush.clear();
    a.portrait.hairBrush.clear();
    try {
        return a.toJson();
    } catch (const std::exception&) {
        return json::Json();  // differs from every recipe: charged as a setting not measured
    }
}

// Every leaf (or whole list, or object present in one only) where `a`
// differs from `b`, by its path ("restore/scratches").
template <typename Visit>
void forEachChange(const json::Json& a, const json::Json& b, const std::string& path, Visit&& visit) {
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            const std::string at = path.empty() ? it.key() : path + "/" + it.key();
            if (other == b.end()) visit(at);
            else forEachChange(*it, *other, at, visit);
        }
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) visit(path.empty() ? it.key() : path + "/" + it.key());
    } else if (a != b) {
        visit(path);
    }
}

// What the recipe's parts charge, in seconds of all cores on the preview.
struct Charges {
    double settings = 0, layers = 0, garments = 0, heals = 0, edges = 0;
    double strokes = 0;  // the other strokes, as a share of the whole budget
    double cost() const { return (settings + layers + garments + heals + edges) / kBudgetSeconds + strokes; }
};

Charges chargesOf(const Adjustments& recipe, const BrushWork& work) {
    Charges c;
    for (const MaskLayer& layer : recipe.layers)
        if (layer.visible && !layer.edit.isNeutral()) c.layers += layerSeconds(layer);
    c.heals = kHealCountSeconds * double(recipe.heals.size()) / double(maxHeals) +
              kHealAreaSeconds * work.healArea / maxHealArea + kHealReachSeconds * work.healReach / maxHealReach;
    for (const ClothesRecolor& g : recipe.portrait.clothes) c.garments += g.tone ? kTonedGarmentSeconds : kGarmentSeconds;
    c.settings = settingsSeconds(recipe) * kPreviewShare;
    c.layers *= kPreviewShare;
    c.heals *= kPreviewShare;
    c.garments *= kPreviewShare;
    // On the brush grid, whatever the photo's size.
    c.edges = kEdgeSecondsPerPixel * work.edgePixels;
    // The other strokes (the heals' own are in the heals' seconds above):
    // at the dabs or grid-pixel line they take the whole budget.
    c.strokes = std::max(double(work.paintedDabs) / double(maxDabsInAll), work.paintedPixels / maxBrushWork);
    return c;
}

// "lớp, điểm sửa vết hoặc nét cọ": what a person can take away from the
// recipe to bring it under the line, only the parts it holds.
QString whatToTakeAway(const Adjustments& recipe, const Charges& c) {
    QStringList parts;
    if (c.layers + c.edges > 0) parts << qfTr("lớp");
    if (!recipe.portrait.clothes.isEmpty()) parts << qfTr("vùng đổi màu trang phục");
    if (!recipe.heals.isEmpty()) parts << qfTr("điểm sửa vết");
    bool strokes = false;
    forEachList(recipe, [&](const QList<BrushStroke>& list) { strokes |= &list != &recipe.heals && !list.isEmpty(); });
    if (strokes) parts << qfTr("nét cọ");
    // Settings are named when they are a good part of the cost, or when
    // nothing else is there to take away.
    if (parts.isEmpty() || c.settings >= 0.1 * kBudgetSeconds) parts << qfTr("thiết lập đã chỉnh");
    if (parts.size() == 1) return parts.front();
    const QString last = parts.takeLast();
    return qfTr("%1 hoặc %2").arg(parts.join(QStringLiteral(", ")), last);
}

}  // namespace

const SettingKind* settingKindOf(const std::string& path) {
    const SettingKind* found = nullptr;
    std::size_t longest = 0;
    for (const SettingKind& kind : settingKinds())
        for (const char* p : kind.paths) {
            const std::size_t n = std::char_traits<char>::length(p);
            if (n >= longest && path.compare(0, n, p) == 0 && (path.size() == n || path[n] == '/'))
                found = &kind, longest = n;
        }
    return found;
}

const std::vector<SettingKind>& settingKinds() {
    // Measured with bench_recipe_cost --kinds=3 on a quiet 8-core machine, a
    // 24-megapixel photo with a face over its middle (QF_COST_FACE): each
    // kind with every one of its settings far up, the least time of three
    // renders above the least of the plain render's, three seconds charged
    // to one second taken. (Processor time would overcharge the kinds that keep
    // every core busy, such as the old-print marks, and a render waits on
    // time taken, not on processor time.)
    static const std::vector<SettingKind> kinds = {
        {"tone", 0.1,
         {"temperature", "tint", "exposure", "contrast", "whites", "blacks", "vibrance", "saturation", "curves",
          "mixHue", "mixSaturation", "mixLuminance", "gradeShadows", "gradeMidtones", "gradeHighlights",
          "gradeGlobal", "gradeBlending", "gradeBalance", "vignette", "vignetteMidpoint", "profile", "style",
          "styleStrength", "rawTemperature", "rawTint"}},
        {"highlights and shadows", 0.5, {"highlights", "shadows"}},
        {"texture", 2.3, {"texture"}},
        {"clarity", 2.0, {"clarity"}},
        {"dehaze", 2.3, {"dehaze"}},
        {"sharpening", 0.3, {"sharpening"}},
        {"noise reduction", 1.9, {"noiseReduction"}},
        {"even skin", 2.1, {"skinEven"}},
        {"grain", 0.4, {"grain"}},
        {"geometry", 0.2, {"quarterTurns", "flipHorizontal", "perspectiveVertical", "perspectiveHorizontal", "rotation"}},
        {"people and background", 4.6, {"people", "background"}},
        {"face retouch", 3.8, {"retouch"}},
        {"portrait skin", 29.0,
         {"portrait/smooth", "portrait/wrinkles", "portrait/freckles", "portrait/melasma", "portrait/bodySkin",
          "portrait/pores", "portrait/shine", "portrait/skinWarmth", "portrait/skinSaturation", "portrait/contour",
          "portrait/keepNatural"}},
        {"portrait eyes and lips", 8.1,
         {"portrait/enlargeEyes", "portrait/eyeBalance", "portrait/eyeColor", "portrait/gaze", "portrait/glare",
          "portrait/lensCast", "portrait/whites", "portrait/irisClarity", "portrait/brows", "portrait/lashes",
          "portrait/lipColor", "portrait/lipSaturation"}},
        {"eye replacement", 2.0, {"portrait/openEyesFrom", "portrait/eyeSwaps", "portrait/eyeBlend", "portrait/eyeFeather"}},
        {"hair", 4.9, {"portrait/blackHair", "portrait/hairColor", "portrait/greyCover", "portrait/hairShine"}},
        {"face shape", 8.9,
         {"portrait/nose", "portrait/faceSlim", "portrait/chin", "portrait/forehead", "portrait/mouthWidth",
          "portrait/noseLength", "portrait/eyeDistance"}},
        {"body shape", 8.8,
         {"portrait/belly", "portrait/slim", "portrait/waist", "portrait/shoulders", "portrait/arms", "portrait/legs",
          "portrait/protectBackground"}},
        {"old-print marks", 23.8, {"restore/scratches", "restore/markSize", "restore/protectDetail"}},
        {"old-print restoration", 7.3, {"restore"}},
        {"lens geometry", 1.5,
         {"lens/profile", "lens/distortion", "lens/vignette", "lens/vignetteMid", "lens/caRed", "lens/caBlue"}},
        {"lens fringes", 1.4, {"lens/purple", "lens/green", "lens/purpleLo", "lens/purpleHi", "lens/greenLo", "lens/greenHi"}},
        {"backdrop", 2.1, {"backdrop"}},
        // Not rendered, or only less of the photo.
        {"none", 0, {"crop", "cropAspect", "expertNote", "preset", "portrait/only"}},
    };
    return kinds;
}

double settingsSeconds(const Adjustments& recipe) {
    static const json::Json neutral = settingsOf(Adjustments::neutral());
    std::vector<const SettingKind*> charged;
    double seconds = 0;
    forEachChange(settingsOf(recipe), neutral, std::string(), [&](const std::string& path) {
        const SettingKind* kind = settingKindOf(path);
        if (!kind) {
            seconds += kUnmeasuredSeconds;
            return;
        }
        if (std::find(charged.begin(), charged.end(), kind) != charged.end()) return;
        charged.push_back(kind);
        seconds += kind->seconds;
    });
    return seconds;
}

double recipeCost(const Adjustments& recipe) { return chargesOf(recipe, brushWork(recipe)).cost(); }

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
    const Charges charges = chargesOf(recipe, work);
    if (const double cost = charges.cost(); cost > maxRecipeCost + 1e-9) {
        const long long line = std::llround(maxRecipeCost * 100);
        return qfTr("Bản chỉnh sửa gộp lại quá nặng (cần %1% sức dựng cho phép của một bản chỉnh sửa, tối đa %2%): "
                    "hãy bớt %3.")
            .arg(formatInteger(std::max(std::llround(cost * 100), line + 1)), formatInteger(line),
                 whatToTakeAway(recipe, charges));
    }
    return std::nullopt;
}

}  // namespace qf::RecipeLimits

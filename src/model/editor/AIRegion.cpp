/*
 * Finds, creates and closes the layer that holds the agent's region, with brush kind and exact
 * name together as its marker. newLayer() sets that marker; finished() renames or removes the
 * layer, so the lookups no longer match it. finished() works on its own copy of the recipe.
 */
#include "model/editor/AIRegion.h"

namespace qf::AIRegion {

namespace {

bool isRegion(const MaskLayer& l) { return l.kind == MaskLayer::Kind::brush && l.name == MaskLayer::aiRegionName(); }

}  // namespace

std::optional<qsizetype> layerIndex(const Adjustments& recipe) {
    for (qsizetype i = 0; i < recipe.layers.size(); ++i)
        if (isRegion(recipe.layers[i])) return i;
    return std::nullopt;
}

// The pointer leads into the recipe passed in, so it is valid only while that recipe lives and its
// layers stay unchanged.
const MaskLayer* layer(const Adjustments& recipe) {
    auto i = layerIndex(recipe);
    return i ? &recipe.layers[*i] : nullptr;
}

std::optional<QUuid> regionID(const Adjustments& recipe) {
    for (const MaskLayer& l : recipe.layers) {
        if (!isRegion(l)) continue;
        // One painting stroke is enough; a layer with only erasing strokes has no area to offer
        // and is passed over.
        for (const BrushStroke& s : l.strokes)
            if (!s.erase) return l.id;
    }
    return std::nullopt;
}

MaskLayer newLayer() {
    MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
    l.name = MaskLayer::aiRegionName();
    l.feather = 0.6;
    l.followEdges = true;
    return l;
}

Adjustments finished(Adjustments recipe) {
    const auto index = layerIndex(recipe);
    if (!index) return recipe;
    if (recipe.layers[*index].edit.isNeutral()) {
        recipe.layers.removeAt(*index);
        return recipe;
    }
    // The trailing space keeps the unfinished layer, named without it, out of the count. With one
    // finished region present, this one gets number 2.
    const QString prefix = MaskLayer::aiRegionName() + u' ';
    qsizetype done = 0;
    for (const MaskLayer& l : recipe.layers)
        if (l.name.startsWith(prefix)) ++done;
    MaskLayer& region = recipe.layers[*index];
    if (!region.followEdges) region.followEdges = true;
    region.name = prefix + QString::number(done + 1) + QStringLiteral(" (đã chỉnh)");
    return recipe;
}

QString instruction(const QString& request) {
    static const QString preamble = QStringLiteral(
        "CHỈ CHỈNH TRONG VÙNG ĐÃ KHOANH (vùng có viền đỏ trong ảnh). Phần ngoài vùng phải giữ nguyên.\n"
        "Dùng set_adjustments với exposure, contrast, highlights, shadows, temperature, tint, saturation, "
        "clarity: phần mềm áp các giá trị này CHỈ trong vùng, tính thêm so với phần còn lại (0 = không đổi; "
        "exposure -2\u20262 EV; highlights -100\u20260; shadows 0\u2026100; các thanh khác -100\u2026100). "
        "Không dùng apply_style. Chỉnh vừa phải để vùng hài hòa với xung quanh, không lộ ranh giới.\n"
        "Yêu cầu: ");
    // Trimming comes before the test, so a request of only spaces also gets the default sentence.
    const QString trimmed = request.trimmed();
    return preamble +
           (trimmed.isEmpty() ? QStringLiteral("Chỉnh vùng này cho đẹp, tự nhiên, hợp với phần còn lại của ảnh.")
                              : trimmed);
}

}  // namespace qf::AIRegion

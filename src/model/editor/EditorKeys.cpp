// The editor's actions behind single keys and their menu items: leaving the
// active mode, the brush size, new layers and the area overlay.
#include <algorithm>

#include "core/Settings.h"
#include "model/editor/EditorModel.h"

namespace qf {

namespace {
constexpr double kBrushStep = 1.2;
constexpr double kBrushMin = 0.004;
constexpr double kBrushMax = 0.25;
const QString kInspectorTab = QStringLiteral("inspector.tab");
}  // namespace

bool EditorModel::escape() {
    if (cropMode_) {
        setCropMode(false);
    } else if (straightenLineMode_) {
        setStraightenLineMode(false);
    } else if (whitePickerActive_) {
        setWhitePickerActive(false);
    } else if (pickingClothes_) {
        setPickingClothes(false);
    } else if (!pickingClothesColor_.isNull()) {
        setPickingClothesColor(QUuid());
    } else if (portraitBrush_) {
        setPortraitBrush(std::nullopt);
    } else if (healMode_) {
        setHealMode(false);
    } else if (!selectedLayer_.isNull()) {
        setSelectedLayer(QUuid());
        setShowLayerMask(false);
    } else if (portraitShow_) {
        setPortraitShow(std::nullopt);
    } else if (compareMode_) {
        setCompareMode(false);
    } else if (showOriginal_) {
        setShowOriginal(false);
    } else if (zoomed_) {
        setZoom(std::nullopt);
    } else {
        return false;
    }
    return true;
}

void EditorModel::stepBrush(bool up) {
    const double next = up ? brushSize_ * kBrushStep : brushSize_ / kBrushStep;
    setBrushSize(std::clamp(next, kBrushMin, kBrushMax));
}

void EditorModel::addLayer(MaskLayer::Kind kind) {
    if (!source_) return;
    MaskLayer layer = MaskLayer::make(kind);
    const auto sameKind = std::count_if(adjustments_.layers.begin(), adjustments_.layers.end(),
                                        [kind](const MaskLayer& l) { return l.kind == kind; });
    if (sameKind > 0) layer.name += QLatin1Char(' ') + QString::number(sameKind + 1);
    Adjustments recipe = adjustments_;
    recipe.layers.append(layer);
    if (!setAdjustments(recipe)) return;
    setSelectedLayer(layer.id);
    Settings::shared().setString(kInspectorTab, QStringLiteral("fix"));
}

void EditorModel::toggleAreaOverlay() {
    // A selected layer owns the key: its mask shows or hides. Otherwise the
    // portrait area: hidden when one shows, the skin shown from the portrait tab.
    if (selectedLayer_.isNull()) {
        if (portraitShow_) return setPortraitShow(std::nullopt);
        if (Settings::shared().stringValue(kInspectorTab) == QLatin1String("portrait"))
            return setPortraitShow(PortraitArea::skin);
    }
    setShowLayerMask(!showLayerMask_);
}

}  // namespace qf

/*
 * Finds, reads and replaces the stroke list a brush target stands for. Reading and writing both
 * test the heal key before the layers, so a layer bearing that id would not be reached through
 * them.
 */
#include "model/editor/StrokeTargets.h"

namespace qf::StrokeTargets {

QUuid healKey() {
    static const QUuid key(QStringLiteral("00000000-0000-0000-0000-00000000000A"));
    return key;
}

// The pointer leads into recipe.layers, so it must not be kept across changes to that list.
MaskLayer* layer(Adjustments& recipe, const QUuid& id) {
    for (MaskLayer& l : recipe.layers)
        if (l.id == id) return &l;
    return nullptr;
}

const MaskLayer* layer(const Adjustments& recipe, const QUuid& id) {
    for (const MaskLayer& l : recipe.layers)
        if (l.id == id) return &l;
    return nullptr;
}

QList<BrushStroke> strokes(const Adjustments& recipe, const QUuid& target) {
    if (target == healKey()) return recipe.heals;
    if (const MaskLayer* l = layer(recipe, target)) return l->strokes;
    return {};
}

bool setStrokes(Adjustments& recipe, const QUuid& target, const QList<BrushStroke>& list) {
    if (target == healKey()) {
        recipe.heals = list;
        return true;
    }
    MaskLayer* l = layer(recipe, target);
    if (!l) return false;
    l->strokes = list;
    return true;
}

}  // namespace qf::StrokeTargets

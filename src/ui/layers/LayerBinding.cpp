/*
 * Ties a control to one number of one mask layer. Reads go through the getter of layerBinding(),
 * writes through editLayer(), which changes a copy of the recipe and assigns it back whole.
 */
#include "ui/layers/LayerBinding.h"

#include "model/editor/StrokeTargets.h"

namespace qf::ui {

Binding<double> layerBinding(EditorModel& editor, const QUuid& layer, LayerField field, double scale) {
    return Binding<double>(
        [&editor, layer, field, scale]() -> double {
            const MaskLayer* l = StrokeTargets::layer(editor.adjustments(), layer);
            if (!l) return 0;
            // field returns a mutable reference, while the layer found here is const, so it is
            // given a copy to read from.
            MaskLayer copy = *l;
            return field(copy) * scale;
        },
        [&editor, layer, field, scale](const double& shown) {
            // With a scale of 100, a shown 50 is stored as 0.5 and read back as 50.
            editLayer(editor, layer, [&](MaskLayer& l) { field(l) = shown / scale; });
        },
        openPhotoOf(editor));
}

bool editLayer(EditorModel& editor, const QUuid& layer, const std::function<void(MaskLayer&)>& edit) {
    Adjustments recipe = editor.adjustments();
    MaskLayer* l = StrokeTargets::layer(recipe, layer);
    if (!l) return false;
    edit(*l);
    editor.setAdjustments(recipe);
    return true;
}

}  // namespace qf::ui

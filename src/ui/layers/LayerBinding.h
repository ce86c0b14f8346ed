#pragma once
// Bindings from controls to one field of one mask layer of the open photo's
// recipe. The layer is looked up by its id at every read and write, never by
// its place in the list, so an undo or a paste that reorders or removes
// layers mid-gesture can never redirect a write to another layer: a write for
// a layer that is gone does nothing.
#include <QUuid>

#include <functional>

#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

using LayerField = std::function<double&(MaskLayer&)>;

// The field as shown: stored value × `scale`; writing stores shown ÷ `scale`.
Binding<double> layerBinding(EditorModel& editor, const QUuid& layer, LayerField field, double scale = 1);

// Replaces the layer with that id by `edit` of it (one recipe write); false
// when no layer has that id.
bool editLayer(EditorModel& editor, const QUuid& layer, const std::function<void(MaskLayer&)>& edit);

}  // namespace qf::ui

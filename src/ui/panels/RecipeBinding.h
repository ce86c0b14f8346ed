#pragma once
// Bindings from controls to fields of the open photo's recipe: reading takes
// the field of the editor's current recipe, writing copies the recipe,
// changes that one field and assigns the whole recipe back through the
// editor (which renders and schedules the commit). A gesture's writes land
// only on the photo open when it began.
#include <functional>

#include "model/editor/EditorModel.h"
#include "ui/controls/Binding.h"

namespace qf::ui {

inline Binding<double>::PhotoId openPhotoOf(EditorModel& editor) {
    return [&editor]() -> const void* { return editor.source().get(); };
}

// `field` is a generic lambda returning a reference to the field of the
// recipe it is given, e.g. [](auto& a) -> auto& { return a.exposure; }.
template <typename T, typename Field>
Binding<T> recipeBinding(EditorModel& editor, Field field) {
    return Binding<T>(
        [&editor, field]() -> T { return field(editor.adjustments()); },
        [&editor, field](const T& value) {
            Adjustments recipe = editor.adjustments();
            field(recipe) = value;
            editor.setAdjustments(recipe);
        },
        openPhotoOf(editor));
}

// The same for a field chosen at run time (a band of a list, a part of the recipe).
using DoubleField = std::function<double&(Adjustments&)>;
inline Binding<double> fieldBinding(EditorModel& editor, DoubleField field) {
    return Binding<double>(
        [&editor, field] {
            Adjustments recipe = editor.adjustments();
            return field(recipe);
        },
        [&editor, field](const double& value) {
            Adjustments recipe = editor.adjustments();
            field(recipe) = value;
            editor.setAdjustments(recipe);
        },
        openPhotoOf(editor));
}

}  // namespace qf::ui

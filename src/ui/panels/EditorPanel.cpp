/*
 * Ties a panel to the two models and turns a fixed set of editor signals into calls of refresh().
 * Only references are kept, so both models must outlive the panel.
 */
#include "ui/panels/EditorPanel.h"

#include "model/editor/EditorModel.h"

namespace qf::ui {

EditorPanel::EditorPanel(const PanelContext& context, QWidget* parent)
    : QWidget(parent), editor_(context.editor), library_(context.library) {
    // The list has one element type, so each signal added here needs the same signature. refresh()
    // is pure virtual and is reached only when a signal fires, not during this constructor.
    for (auto signal : {&EditorModel::adjustmentsChanged, &EditorModel::sourceChanged, &EditorModel::histogramChanged,
                        &EditorModel::snapshotTickChanged, &EditorModel::historyChanged,
                        &EditorModel::whitePickerActiveChanged, &EditorModel::cropModeChanged,
                        &EditorModel::straightenLineModeChanged, &EditorModel::showPersonMaskChanged,
                        &EditorModel::compareModeChanged, &EditorModel::compareSnapshotChanged})
        connect(&editor_, signal, this, [this] { refresh(); });
}

}  // namespace qf::ui

#pragma once
// The controls of one mask layer, shown under the layer list while the layer
// is selected: the controls of its kind (hints, softness, brightness
// threshold, the brush's paint/erase choice, stroke steps, size and edge
// following), the invert box and the eight local sliders. It is made for one
// layer id and kind and finds the layer by id at every read and write.
#include <QList>
#include <QUuid>
#include <QWidget>

#include "recipe/MaskLayer.h"

class QCheckBox;
class QPushButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AdjustSlider;
class SegmentedPicker;
class StrokeSteps;

class LayerEditor : public QWidget {
    Q_OBJECT
public:
    LayerEditor(EditorModel& editor, const QUuid& layer, MaskLayer::Kind kind, QWidget* parent = nullptr);

    QUuid layer() const { return layer_; }
    MaskLayer::Kind kind() const { return kind_; }
    // Reads the layer and the editor's brush again into every control.
    void refresh();

    // The sliders of the kind, top to bottom (softness; brush size and
    // softness; brightness threshold), then the eight local sliders.
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    AdjustSlider* slider(const QString& label) const;
    QCheckBox* invertBox() const { return invert_; }
    QCheckBox* followEdgesBox() const { return followEdges_; }
    SegmentedPicker* erasePicker() const { return erase_; }
    QPushButton* clearStrokesButton() const { return clearStrokes_; }
    StrokeSteps* strokeSteps() const { return strokeSteps_; }

private:
    EditorModel& editor_;
    QUuid layer_;
    MaskLayer::Kind kind_;
    QList<AdjustSlider*> sliders_;
    QCheckBox* invert_ = nullptr;
    QCheckBox* followEdges_ = nullptr;
    SegmentedPicker* erase_ = nullptr;
    QPushButton* clearStrokes_ = nullptr;
    StrokeSteps* strokeSteps_ = nullptr;
};

}  // namespace qf::ui

/*
 * Lays out the controls of one mask layer: first those that depend on its kind, then the invert
 * box and the local sliders. Sliders reach the layer through bindings and boxes through
 * editLayer(), so each change is a recipe write that looks the layer up by id. Brush size and the
 * paint or erase choice are different: they belong to the editor and not to the layer. The widget
 * listens to none of the editor's signals itself, so its owner has to call refresh() after a
 * change.
 */
#include "ui/layers/LayerEditor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/masks/MaskBuilder.h"
#include "model/editor/EditorModel.h"
#include "model/editor/StrokeTargets.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/BrushSizeBinding.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/StrokeSteps.h"
#include "ui/controls/Tracks.h"
#include "ui/layers/LayerBinding.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

namespace {

// The eight local sliders of every kind, in screen order.
struct LocalRow {
    SliderSpec spec;
    // The number of LocalEdit that the slider edits. Being a pointer to member, it lets one loop
    // bind all the rows.
    double LocalEdit::*field;
};
// Built on the first call and shared by all layer editors. Two ranges are one-sided: highlights
// run from -100 to 0 and can only be lowered, shadows from 0 to 100 and can only be raised.
const std::vector<LocalRow>& localRows() {
    static const std::vector<LocalRow> rows{
        {{QT_TRANSLATE_NOOP("Quillframe", "Phơi sáng"), -2, 2, 0, 0.05, 2, true, Tracks::exposure()}, &LocalEdit::exposure},
        {{QT_TRANSLATE_NOOP("Quillframe", "Tương phản"), -100, 100, 0, 1, 0, true, {}}, &LocalEdit::contrast},
        {{QT_TRANSLATE_NOOP("Quillframe", "Vùng sáng"), -100, 0, 0, 1, 0, true, {}}, &LocalEdit::highlights},
        {{QT_TRANSLATE_NOOP("Quillframe", "Vùng tối"), 0, 100, 0, 1, 0, false, {}}, &LocalEdit::shadows},
        {{QT_TRANSLATE_NOOP("Quillframe", "Nhiệt độ màu"), -100, 100, 0, 1, 0, true, Tracks::temperature()}, &LocalEdit::temperature},
        {{QT_TRANSLATE_NOOP("Quillframe", "Sắc thái"), -100, 100, 0, 1, 0, true, {}}, &LocalEdit::tint},
        {{QT_TRANSLATE_NOOP("Quillframe", "Độ bão hòa"), -100, 100, 0, 1, 0, true, Tracks::saturation()}, &LocalEdit::saturation},
        {{QT_TRANSLATE_NOOP("Quillframe", "Độ rõ nét"), -100, 100, 0, 1, 0, true, {}}, &LocalEdit::clarity},
    };
    return rows;
}

// Shown in percent and stored as a fraction through a binding with scale 100: the top value of 95
// is stored as 0.95, so a feather of 1 cannot be set here.
const SliderSpec kEdgeSoftness{QT_TRANSLATE_NOOP("Quillframe", "Độ mềm viền"), 0, 95, 50, 1, 0, false, {}};
const SliderSpec kBrushSize{QT_TRANSLATE_NOOP("Quillframe", "Cỡ cọ"), 5, 200, 40, 1, 0, false, {}};
const SliderSpec kBrushSoftness{QT_TRANSLATE_NOOP("Quillframe", "Độ mềm cọ"), 0, 95, 50, 1, 0, false, {}};
const SliderSpec kBrightFrom{QT_TRANSLATE_NOOP("Quillframe", "Sáng từ"), 30, 98, 75, 1, 0, false, {}};

}  // namespace

// The kind is read once, to choose the controls. Members that belong to another kind stay null, so
// refresh() tests them before use, and a layer whose kind changes needs a new editor.
LayerEditor::LayerEditor(EditorModel& editor, const QUuid& layer, MaskLayer::Kind kind, QWidget* parent)
    : QWidget(parent), editor_(editor), layer_(layer), kind_(kind) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(4);
    // Adding to sliders_ is what lets refresh() and slider() reach the control; a slider placed in
    // the layout without it would keep showing its old value. The order of the calls is the order
    // on screen.
    auto addSlider = [&](const SliderSpec& spec, Binding<double> binding, const QString& help = {}) {
        auto* s = new AdjustSlider(spec, std::move(binding), this);
        if (!help.isEmpty()) s->setRowHelp(help);
        col->addWidget(s);
        sliders_ << s;
    };
    // Edge softness of a radial layer and brush softness of a brush layer are the same field,
    // feather. Only the label differs.
    auto feather = [&] { return layerBinding(editor_, layer_, [](MaskLayer& l) -> double& { return l.feather; }, 100); };

    using Kind = MaskLayer::Kind;
    switch (kind_) {
        case Kind::linear:
            col->addWidget(
                panelNote(qfTr("Kéo 2 chấm trên ảnh: hiệu ứng đầy đủ ở chấm đặc, mờ dần tới chấm rỗng."), this));
            break;
        case Kind::radial:
            col->addWidget(panelNote(qfTr("Kéo tâm để di chuyển, kéo chấm cạnh để đổi cỡ."), this));
            addSlider(kEdgeSoftness, feather());
            break;
        case Kind::brush: {
            col->addWidget(panelNote(qfTr("Kéo trên ảnh để tô vùng cần chỉnh."), this));
            auto* row = new QHBoxLayout;
            EditorModel* e = &editor_;
            // Index 0 paints and index 1 erases, the same mapping that refresh() uses in the other
            // direction. The choice is editor state, so switching it writes nothing to the recipe.
            erase_ = new SegmentedPicker({qfTr("Tô"), qfTr("Tẩy"), }, [e](int i) { e->setBrushErase(i == 1); }, this);
            erase_->setFixedWidth(110);
            erase_->setToolTip(qfTr("Tô: kéo để thêm vùng chọn. Tẩy: kéo để bớt vùng đã tô."));
            row->addWidget(erase_);
            row->addStretch(1);
            clearStrokes_ = new QPushButton(qfTr("Xóa nét vẽ"), this);
            clearStrokes_->setFocusPolicy(Qt::NoFocus);
            clearStrokes_->setFont(theme::font(11));
            clearStrokes_->setToolTip(qfTr("Xóa mọi nét đã tô của lớp này để tô lại từ đầu."));
            // An empty layer gives back an equal recipe: no render, no undo step.
            connect(clearStrokes_, &QPushButton::clicked, this,
                    [this] { editLayer(editor_, layer_, [](MaskLayer& l) { l.strokes.clear(); }); });
            row->addWidget(clearStrokes_);
            col->addLayout(row);
            strokeSteps_ = new StrokeSteps(editor_, layer_, false, this);
            col->addWidget(strokeSteps_);
            // The size comes from the editor and is the same for all brush layers, while the
            // softness below it is stored with this layer.
            addSlider(kBrushSize, brushSizeBinding(editor_));
            addSlider(kBrushSoftness, feather());
            followEdges_ = panelCheckBox(
                qfTr("Bám theo mép vật"),
                qfTr("Mỗi chấm cọ chỉ tô lên màu giống chỗ tâm cọ: tô trời sát mái nhà, cây, người thì không lem "
                     "sang. Tâm cọ nên đặt trên phần cần chỉnh."),
                [this](bool on) { editLayer(editor_, layer_, [on](MaskLayer& l) { l.followEdges = on; }); }, this);
            col->addWidget(followEdges_);
            break;
        }
        // The threshold is stored as a fraction as well: 75 on the slider is 0.75 in brightFrom.
        case Kind::bright:
            addSlider(kBrightFrom,
                      layerBinding(editor_, layer_, [](MaskLayer& l) -> double& { return l.brightFrom; }, 100),
                      qfTr("Chỉ tác động lên vùng sáng hơn mức này (áo lễ, tường, khăn bàn thờ trắng)"));
            break;
        case Kind::sky:
            col->addWidget(panelNote(qfTr("Máy tự nhận vùng trời xanh, sáng ở phía trên ảnh."), this));
            break;
    }

    invert_ = panelCheckBox(qfTr("Đảo vùng chọn"),
                            qfTr("Đảo ngược: chỉnh phần ảnh nằm ngoài vùng chọn thay vì bên trong."),
                            [this](bool on) { editLayer(editor_, layer_, [on](MaskLayer& l) { l.invert = on; }); },
                            this);
    col->addWidget(invert_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setContentsMargins(0, 2, 0, 2);
    col->addWidget(divider);
    // The member pointer is copied into the lambda, and the default scale of 1 applies, so an
    // exposure shown as 0.05 is stored as 0.05.
    for (const LocalRow& row : localRows())
        addSlider(row.spec, layerBinding(editor_, layer_, [field = row.field](MaskLayer& l) -> double& {
                      return l.edit.*field;
                  }));
    refresh();
}

// Compares with the label that the slider itself reports. The first match wins, and an unknown
// label gives null, as does one that belongs to another kind of layer.
AdjustSlider* LayerEditor::slider(const QString& label) const {
    for (AdjustSlider* s : sliders_)
        if (s->label() == label) return s;
    return nullptr;
}

// When the layer is gone the controls keep their last values; LayersPanel::refresh() takes the
// whole editor down in that case.
void LayerEditor::refresh() {
    const MaskLayer* l = StrokeTargets::layer(editor_.adjustments(), layer_);
    if (!l) return;
    for (AdjustSlider* s : sliders_) s->refresh();
    invert_->setChecked(l->invert);
    // Asks MaskBuilder and does not read the field directly, so the box shows the answer given for
    // this layer there.
    if (followEdges_) followEdges_->setChecked(MaskBuilder::followsEdges(*l));
    if (erase_) erase_->setCurrent(editor_.brushErase() ? 1 : 0);
}

}  // namespace qf::ui

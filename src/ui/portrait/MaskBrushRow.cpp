/*
 * Lets the user arm a brush for one target and edit that target's stroke list, with the strokes,
 * mode and size all held by the editor. A click writes to the editor, whose change signals lead
 * back to refresh, and refresh sets the buttons, the mode and the size from what it reads there. A
 * row is armed when the editor's current brush equals its target, so arming one row disarms a row
 * with another target.
 */
#include "ui/portrait/MaskBrushRow.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/SliderTrack.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

MaskBrushRow::MaskBrushRow(EditorModel& editor, PortraitBrushTarget target, QWidget* parent)
    : QWidget(parent), editor_(editor), target_(target) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);

    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    arm_ = new QToolButton(this);
    arm_->setCheckable(true);
    arm_->setFocusPolicy(Qt::NoFocus);
    arm_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    arm_->setFont(theme::font(11));
    arm_->setIconSize(QSize(14, 14));
    arm_->setIcon(symbolIcon(QStringLiteral("paintbrush.pointed")));
    arm_->setToolTip(
        qfTr("Tô trên ảnh để thêm chỗ máy bỏ sót, hoặc chọn Bớt để gỡ chỗ máy chọn nhầm. Vùng đang chỉnh "
             "được tô màu để dễ nhìn."));
    // Listens to clicked, which setChecked does not emit, so refresh can set the button without
    // arming or disarming the brush again.
    connect(arm_, &QToolButton::clicked, this, [this](bool on) {
        editor_.setPortraitBrush(on ? std::optional<PortraitBrushTarget>(target_) : std::nullopt);
        refresh();
    });
    first->addWidget(arm_);
    first->addStretch(1);
    // Taking strokes back is itself undoable: no question asked.
    undo_ = symbolButton("arrow.uturn.backward", qfTr("Bỏ nét tô vừa rồi."), this);
    connect(undo_, &QToolButton::clicked, this, [this] {
        // Works on a copy: with strokes 1, 2, 3 the editor is handed 1, 2. An empty list is left
        // alone, since removeLast needs an element.
        QList<BrushStroke> strokes = editor_.portraitStrokes(target_);
        if (strokes.isEmpty()) return;
        strokes.removeLast();
        editor_.setPortraitStrokes(target_, strokes);
    });
    clear_ = symbolButton("trash", QString(), this);
    connect(clear_, &QToolButton::clicked, this, [this] { editor_.setPortraitStrokes(target_, {}); });
    first->addWidget(undo_);
    first->addWidget(clear_);
    col->addLayout(first);

    second_ = new QWidget(this);
    auto* second = new QHBoxLayout(second_);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(6);
    mode_ = new SegmentedPicker(
        {qfTr("Thêm"), qfTr("Bớt")}, [this](int index) { editor_.setBrushErase(index == 1); }, second_);
    mode_->setFixedWidth(110);
    mode_->setToolTip(qfTr("Thêm: tô vào vùng. Bớt: gỡ khỏi vùng."));
    // The size is the editor's, shared by every brush; "[" and "]" may take
    // it past the slider's ends, where the knob only waits at the end.
    Binding<double> size([this] { return editor_.brushSize(); }, [this](const double& v) { editor_.setBrushSize(v); });
    size_ = new SliderTrack(size, SliderRange{0.005, 0.12, 0.0001}, 0.04, {}, second_);
    size_->setFixedHeight(14);
    size_->setToolTip(qfTr("Cỡ cọ."));
    second->addWidget(mode_);
    second->addWidget(size_, 1);
    col->addWidget(second_);

    // The braced list needs a single pointer type, so these signals must share one signature; a
    // signal with other parameters has to be connected on its own.
    for (auto signal : {&EditorModel::portraitBrushChanged, &EditorModel::adjustmentsChanged,
                        &EditorModel::brushEraseChanged, &EditorModel::brushSizeChanged})
        connect(&editor_, signal, this, &MaskBrushRow::refresh);
    refresh();
}

bool MaskBrushRow::armed() const { return editor_.portraitBrush() == target_; }

int MaskBrushRow::count() const { return int(editor_.portraitStrokes(target_).size()); }

void MaskBrushRow::refresh() {
    const bool on = armed();
    const int n = count();
    arm_->setChecked(on);
    arm_->setText(on ? qfTr("Đang tô sửa vùng") : qfTr("Cọ sửa vùng"));
    // One stroke is enough for both buttons; at 0 there is nothing to take back and both hide.
    undo_->setVisible(n >= 1);
    clear_->setVisible(n >= 1);
    clear_->setToolTip(fill(qfTr("Bỏ mọi nét tô sửa vùng này (%lld nét)."), {QString::number(n)}));
    second_->setVisible(on);
    // The mode and size are set even while their line is hidden, so it is right as soon as it
    // appears.
    mode_->setCurrent(editor_.brushErase() ? 1 : 0);
    size_->refresh();
}

}  // namespace qf::ui

/*
 * Builds the controls of the remove brush and keeps them in step with the editor. Clicks write to
 * the EditorModel, either to its heal mode or to the recipe's list of heals, and refresh() reads
 * the state back into the widgets. It runs at the end of construction and on the heal mode, brush
 * size and stroke tick signals, so the model and not the button decides what is shown.
 */
#include "ui/layers/HealPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/layers/InpaintModelRow.h"
#include "ui/controls/BrushSizeBinding.h"
#include "ui/controls/StrokeSteps.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

HealPanel::HealPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* row = new QHBoxLayout;
    mode_ = new QToolButton(this);
    mode_->setCheckable(true);
    mode_->setFocusPolicy(Qt::NoFocus);
    mode_->setFont(theme::font(11));
    mode_->setIcon(symbolIcon(QStringLiteral("bandage")));
    mode_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mode_->setToolTip(
        qfTr("Bấm để bật cọ xóa, rồi tô kín vết bẩn hay vật thừa trên ảnh; nhả tay là máy lấp lại. Phím Q; [ ] đổi "
             "cỡ cọ."));
    // The button handlers keep this pointer, so the editor has to live as long as the panel does.
    EditorModel* e = &editor();
    // clicked, unlike toggled, is not emitted by setChecked(), so refresh() can set the button
    // without switching the mode again.
    connect(mode_, &QToolButton::clicked, this, [e](bool on) { e->setHealMode(on); });
    row->addWidget(mode_);
    row->addStretch(1);
    col->addLayout(row);
    // The steps and "Xóa hết" on a line of their own: beside the switch they
    // would widen the whole inspector past its column.
    row = new QHBoxLayout;
    row->addStretch(1);
    steps_ = new StrokeSteps(editor(), EditorModel::healKey(), true, this);
    steps_->setToolTip(qfTr("Bỏ chỗ xóa vừa tô gần nhất, trả lại vùng đó như cũ."));
    row->addWidget(steps_);
    clear_ = new QPushButton(qfTr("Xóa hết"), this);
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setFont(theme::font(11));
    clear_->setToolTip(qfTr("Bỏ mọi chỗ đã xóa bằng cọ trên ảnh này."));
    connect(clear_, &QPushButton::clicked, this, [e] {
        // The list is emptied in a copy and assigned once, so clearing many heals is a single
        // recipe write.
        Adjustments recipe = e->adjustments();
        recipe.heals.clear();
        e->setAdjustments(recipe);
    });
    row->addWidget(clear_);
    col->addLayout(row);

    // The mask brush's slider in LayerEditor uses the same binding but runs from 5 to 200, so a
    // size of 180 chosen there lies beyond the 150 of this one.
    size_ = new AdjustSlider({QT_TRANSLATE_NOOP("Quillframe", "Cỡ cọ"), 3, 150, 40, 1, 0, false, {}},
                             brushSizeBinding(editor()), this);
    col->addWidget(size_);
    note_ = panelNote(QString(), this);
    col->addWidget(note_);
    modelRow_ = new InpaintModelRow(editor(), this);
    col->addWidget(modelRow_);

    // The list compiles only while the three signals share one signature; a signal with other
    // parameters needs a connect of its own.
    for (auto signal : {&EditorModel::healModeChanged, &EditorModel::brushSizeChanged, &EditorModel::strokeTickChanged})
        connect(&editor(), signal, this, [this] { refresh(); });
    // Until this call the switch has no text and the note is empty.
    refresh();
}

// Every text and enabled state is worked out afresh from the model. With the brush off and three
// heals in the recipe, the note gives the count 3; with it on, the note explains the painting
// instead.
void HealPanel::refresh() {
    EditorModel& e = editor();
    const bool on = e.healMode();
    mode_->setChecked(on);
    mode_->setText(on ? qfTr("Đang bật cọ xóa") : qfTr("Bật cọ xóa"));
    mode_->setEnabled(e.source() != nullptr);
    clear_->setEnabled(!e.adjustments().heals.isEmpty());
    size_->refresh();
    note_->setText(on ? nativeKeyText(qfTr("Tô kín vật cần xóa (bụi, quạt, chân micro, dây điện, vết bẩn); nhả tay là "
                                           "máy lấp bằng vùng xung quanh. ⌘Z để hoàn tác."))
                      : fill(qfTr("Xóa bụi cảm biến, vết bẩn, vật thừa trong ảnh. %lld chỗ đã xóa."),
                             {QString::number(e.adjustments().heals.size())}));
}

}  // namespace qf::ui

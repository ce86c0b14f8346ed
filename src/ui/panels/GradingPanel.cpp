/*
 * Lays out four colour wheels and two sliders, each bound to its own field of the recipe. The
 * bindings carry the values, so the panel needs no handlers of its own. The base class calls
 * refresh() on model changes, and it passes the call to every control held in wheels_ and
 * sliders_; a control left out of those lists would not follow undo or a newly opened photo.
 */
#include "ui/panels/GradingPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/ColorWheel.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

GradingPanel::GradingPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    EditorModel& e = editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    // Each accessor returns a reference to the whole GradeWheel, so a wheel is bound to all of its
    // values as one unit.
    wheels_ << new ColorWheel(qfTr("Vùng tối"),
                              recipeBinding<GradeWheel>(e, [](auto& a) -> auto& { return a.gradeShadows; }), 84, this)
            << new ColorWheel(qfTr("Trung tính"),
                              recipeBinding<GradeWheel>(e, [](auto& a) -> auto& { return a.gradeMidtones; }), 84, this)
            << new ColorWheel(qfTr("Vùng sáng"),
                              recipeBinding<GradeWheel>(e, [](auto& a) -> auto& { return a.gradeHighlights; }), 84,
                              this);
    // Runs while wheels_ holds just the three tonal wheels. The global wheel is appended
    // afterwards, or it would land in this row too. The stretches on both sides keep the row
    // centred.
    for (ColorWheel* w : wheels_) row->addWidget(w, 0, Qt::AlignTop);
    row->addStretch(1);
    col->addLayout(row);
    col->addSpacing(6);
    wheels_ << new ColorWheel(qfTr("Toàn ảnh"),
                              recipeBinding<GradeWheel>(e, [](auto& a) -> auto& { return a.gradeGlobal; }), 100, this);
    col->addWidget(wheels_.last(), 0, Qt::AlignHCenter);
    col->addSpacing(6);
    // Blending runs from 0 to 100 and balance from -100 to 100, so only balance has its zero in
    // the middle.
    sliders_ << new AdjustSlider({QT_TRANSLATE_NOOP("Quillframe", "Hòa trộn"), 0, 100, 50, 1, 0, false, {}},
                                 fieldBinding(e, [](Adjustments& a) -> double& { return a.gradeBlending; }), this)
             << new AdjustSlider({QT_TRANSLATE_NOOP("Quillframe", "Cân bằng"), -100, 100, 0, 1, 0, true, {}},
                                 fieldBinding(e, [](Adjustments& a) -> double& { return a.gradeBalance; }), this);
    for (AdjustSlider* s : sliders_) col->addWidget(s);
}

void GradingPanel::refresh() {
    for (ColorWheel* w : wheels_) w->refresh();
    for (AdjustSlider* s : sliders_) s->refresh();
}

}  // namespace qf::ui

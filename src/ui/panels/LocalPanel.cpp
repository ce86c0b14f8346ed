/*
 * Edits people and background through one set of five sliders, bound to whichever part is chosen.
 * The picker only writes the setting; the settings signal then updates target_ and calls
 * rebuild(), so every live panel follows the same choice. Slider moves go to the recipe through
 * their bindings, and refresh() brings recipe values and the mask state back to the widgets.
 */
#include "ui/panels/LocalPanel.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/Tracks.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {
const QString kTargetKey = QStringLiteral("local.target");
}

// With nothing stored the answer is 0, people.
int LocalPanel::storedTarget() { return Settings::shared().intValue(kTargetKey, 0); }

LocalPanel::LocalPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent), target_(storedTarget()) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // Does not touch target_ or the sliders: the change comes back through the Settings::changed
    // connection below.
    picker_ = new SegmentedPicker({qfTr("Người"), qfTr("Nền")},
                                  [](int i) { Settings::shared().setInt(kTargetKey, i); }, this);
    picker_->setToolTip(qfTr("Chọn Người hoặc Nền; các thanh bên dưới chỉ chỉnh phần đang chọn"));
    col->addWidget(picker_);
    explanation_ = new QLabel(this);
    explanation_->setWordWrap(true);
    explanation_->setFont(theme::font(10));
    QPalette pal = explanation_->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    explanation_->setPalette(pal);
    col->addWidget(explanation_);
    sliderBox_ = new QVBoxLayout;
    sliderBox_->setSpacing(4);
    col->addLayout(sliderBox_);
    maskToggle_ = new QToolButton(this);
    maskToggle_->setCheckable(true);
    maskToggle_->setFocusPolicy(Qt::NoFocus);
    maskToggle_->setText(qfTr("Hiện vùng người"));
    maskToggle_->setIcon(symbolIcon(QStringLiteral("person.fill.viewfinder")));
    maskToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    maskToggle_->setToolTip(qfTr("Tô cam phần máy nhận là người, để kiểm tra vùng chọn"));
    EditorModel* e = &editor();
    // Flips the model's flag and not the button's. A checkable button also flips itself on a
    // click, so refresh() sets it again from the model.
    connect(maskToggle_, &QToolButton::clicked, this, [e] { e->setShowPersonMask(!e->showPersonMask()); });
    col->addWidget(maskToggle_, 0, Qt::AlignLeft);
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        // Other settings, and a write of the value already in use, cost no rebuild.
        if (key != kTargetKey || storedTarget() == target_) return;
        target_ = storedTarget();
        rebuild();
    });
    rebuild();
}

void LocalPanel::rebuild() {
    // The list is emptied before the loop, so refresh() cannot reach a slider that is waiting for
    // deletion. Hiding takes the old row off the screen at once, while deleteLater() waits for the
    // event loop.
    for (AdjustSlider* s : std::exchange(sliders_, {})) {
        s->hide();
        s->deleteLater();
    }
    // Any value but 0 means background: a stored 5 selects segment 1 and edits the background.
    picker_->setCurrent(target_ == 0 ? 0 : 1);
    explanation_->setText(target_ == 0 ? qfTr("Máy tự tách người trong ảnh (kể cả ảnh đông người). Chỉnh ở đây chỉ "
                                              "tác động lên người.")
                                       : qfTr("Mọi thứ trừ người: tường, trời, cảnh vật."));
    const bool background = target_ != 0;
    // Captures the choice by value, since the bindings outlive this call. A slider therefore stays
    // with the part it was built for, which is why a switch makes new ones.
    auto part = [background](Adjustments& a) -> LocalEdit& { return background ? a.background : a.people; };
    struct Row {
        SliderSpec spec;
        double LocalEdit::*field;
    };
    const Row rows[] = {
        {{QT_TRANSLATE_NOOP("Quillframe", "Phơi sáng"), -2, 2, 0, 0.05, 2, true, Tracks::exposure()},
         &LocalEdit::exposure},
        {{QT_TRANSLATE_NOOP("Quillframe", "Tương phản"), -100, 100, 0, 1, 0, true, {}}, &LocalEdit::contrast},
        {{QT_TRANSLATE_NOOP("Quillframe", "Nhiệt độ màu"), -100, 100, 0, 1, 0, true, Tracks::temperature()},
         &LocalEdit::temperature},
        {{QT_TRANSLATE_NOOP("Quillframe", "Độ bão hòa"), -100, 100, 0, 1, 0, true, Tracks::saturation()},
         &LocalEdit::saturation},
        {{QT_TRANSLATE_NOOP("Quillframe", "Độ rõ nét"), -100, 100, 0, 1, 0, true, {}}, &LocalEdit::clarity},
    };
    for (const Row& row : rows) {
        auto* s = new AdjustSlider(
            row.spec,
            fieldBinding(editor(), [part, field = row.field](Adjustments& a) -> double& { return part(a).*field; }),
            this);
        sliderBox_->addWidget(s);
        sliders_ << s;
    }
}

void LocalPanel::refresh() {
    maskToggle_->setChecked(editor().showPersonMask());
    for (AdjustSlider* s : sliders_) s->refresh();
}

}  // namespace qf::ui

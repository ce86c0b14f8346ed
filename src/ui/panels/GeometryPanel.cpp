/*
 * Builds the crop, straighten, rotate and perspective controls and wires each to the editor model.
 * Buttons call the model directly, while sliders go through bindings to fields of the recipe. No
 * handler updates a button itself: the model's signals reach refresh(), which sets texts, icons
 * and check marks from the model. The handlers hold a plain pointer to the model, so it must
 * outlive the panel.
 */
#include "ui/panels/GeometryPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/CropTool.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

// The ratio menu lists its entries in this order, and a ratio left out here cannot be picked from
// the menu.
constexpr CropAspect kAspects[] = {CropAspect::free, CropAspect::original, CropAspect::square, CropAspect::r4x5,
                                   CropAspect::r5x4, CropAspect::r2x3,     CropAspect::r3x2,   CropAspect::r3x4,
                                   CropAspect::r4x3, CropAspect::r9x16,    CropAspect::r16x9};

// The horizontal Expanding policy lets buttons in one row share its width. With NoFocus a click
// leaves the keyboard focus where it was, for instance in a text field.
QPushButton* wideButton(const QString& symbol, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(symbolIcon(symbol), text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// False when turning the ratio gives the same ratio back, in which case the orientation button
// would change nothing. 4:5 and 5:4 differ, so there it is true.
bool hasTransposed(CropAspect a) { return CropTool::transposed(a) != a; }

}  // namespace

GeometryPanel::GeometryPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    EditorModel* e = &editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    auto* cropRow = new QHBoxLayout;
    cropRow->setSpacing(6);
    crop_ = wideButton(QStringLiteral("crop"), qfTr("Cắt khung"),
                       qfTr("Cắt khung (R). Bấm đúp vào khung hoặc bấm Xong để kết thúc."), this);
    // The mode is read at the click, not when the button is made, so the same handler both starts
    // and ends cropping.
    connect(crop_, &QPushButton::clicked, this, [e] { e->setCropMode(!e->cropMode()); });
    ratio_ = new QToolButton(this);
    ratio_->setAutoRaise(true);
    ratio_->setFont(theme::font(11));
    ratio_->setFocusPolicy(Qt::NoFocus);
    ratio_->setPopupMode(QToolButton::InstantPopup);
    ratio_->setToolTip(qfTr("Chọn tỉ lệ khung cắt (1:1, 4:5…); chọn xong là bật chế độ cắt khung"));
    auto* menu = new QMenu(ratio_);
    for (CropAspect a : kAspects)
        menu->addAction(label(a), this, [e, a] {
            // The ratio is set before crop mode is switched on, so the mode starts with the chosen
            // ratio already in the recipe. When cropping is already on, only the ratio changes.
            e->setCropAspect(a);
            if (!e->cropMode()) e->setCropMode(true);
        });
    ratio_->setMenu(menu);
    orientation_ = new QToolButton(this);
    orientation_->setAutoRaise(true);
    orientation_->setFocusPolicy(Qt::NoFocus);
    orientation_->setIcon(symbolIcon(QStringLiteral("rectangle.portrait.rotate")));
    orientation_->setToolTip(qfTr("Đổi khung dọc ↔ ngang"));
    // The current ratio is read at each click, so a second click transposes the result of the
    // first.
    connect(orientation_, &QToolButton::clicked, this,
            [e] { e->setCropAspect(CropTool::transposed(e->adjustments().cropAspect)); });
    cropRow->addWidget(crop_, 1);
    cropRow->addWidget(ratio_);
    cropRow->addWidget(orientation_);
    col->addLayout(cropRow);
    col->addSpacing(4);

    // Keeps creation, layout and registration in one step: a slider missing from sliders_ would
    // not follow the model in refresh(). The order of calls gives both the order on screen and the
    // order in sliders(): rotation, vertical, then horizontal perspective. Capturing by reference
    // is fine because the helper is used only inside this constructor.
    auto addSlider = [&](const SliderSpec& spec, DoubleField field) {
        auto* s = new AdjustSlider(spec, fieldBinding(*e, std::move(field)), this);
        col->addWidget(s);
        sliders_ << s;
    };
    // QT_TRANSLATE_NOOP only marks the title for translation and leaves the literal as it is,
    // unlike qfTr() used for the labels around it.
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Nắn thẳng"), -45, 45, 0, 0.1, 1, true, {}},
              [](Adjustments& a) -> double& { return a.rotation; });

    auto* levelRow = new QHBoxLayout;
    levelRow->setSpacing(6);
    auto_ = wideButton(QStringLiteral("level"), qfTr("Tự động"),
                       withNativeShortcuts(qfTr("Tự nắn thẳng theo các đường đứng và ngang trong ảnh (⇧⌘L)")), this);
    connect(auto_, &QPushButton::clicked, this, [e] { e->autoStraighten(); });
    line_ = wideButton(QStringLiteral("line.diagonal"), qfTr("Thước nắn"),
                       qfTr("Kéo một đường dọc theo chân tường, mái nhà hoặc cột đứng để ảnh xoay theo"), this);
    // Qt flips the check mark itself on a click; refresh() then sets it from the model, so the
    // button also follows when the mode is ended elsewhere.
    line_->setCheckable(true);
    connect(line_, &QPushButton::clicked, this, [e] { e->setStraightenLineMode(!e->straightenLineMode()); });
    levelRow->addWidget(auto_);
    levelRow->addWidget(line_);
    col->addLayout(levelRow);
    col->addSpacing(4);

    auto* turnRow = new QHBoxLayout;
    turnRow->setSpacing(6);
    // The order matters: the connections below address these by index, 0 for left, 1 for right and
    // 2 for the mirror, and turnButtons() hands out the same order.
    turns_ << wideButton(QStringLiteral("rotate.left"), QString(), withNativeShortcuts(qfTr("Xoay trái 90° (⌘[)")), this)
           << wideButton(QStringLiteral("rotate.right"), QString(), withNativeShortcuts(qfTr("Xoay phải 90° (⌘])")), this)
           << wideButton(QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"), QString(),
                         qfTr("Lật gương ngang"), this);
    connect(turns_[0], &QPushButton::clicked, this, [e] { e->rotateQuarter(false); });
    connect(turns_[1], &QPushButton::clicked, this, [e] { e->rotateQuarter(true); });
    connect(turns_[2], &QPushButton::clicked, this, [e] { e->flipHorizontal(); });
    for (QPushButton* b : turns_) turnRow->addWidget(b);
    col->addLayout(turnRow);
    col->addSpacing(4);

    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Phối cảnh dọc"), -100, 100, 0, 1, 0, true, {}},
              [](Adjustments& a) -> double& { return a.perspectiveVertical; });
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Phối cảnh ngang"), -100, 100, 0, 1, 0, true, {}},
              [](Adjustments& a) -> double& { return a.perspectiveHorizontal; });
    auto* hint = new QLabel(qfTr("Phối cảnh dọc: dựng thẳng tường, cột bị chụm khi chụp ngước lên."), this);
    hint->setWordWrap(true);
    hint->setFont(theme::font(10));
    theme::setTextColor(hint, theme::tertiaryText());
    col->addWidget(hint);
    // Has to come last, since refresh() uses the buttons and sliders created above. It gives the
    // crop button, ratio text and check mark their first state.
    refresh();
}

void GeometryPanel::refresh() {
    const EditorModel& e = editor();
    const bool cropping = e.cropMode();
    crop_->setText(cropping ? qfTr("Xong") : qfTr("Cắt khung"));
    crop_->setIcon(symbolIcon(cropping ? QStringLiteral("checkmark") : QStringLiteral("crop")));
    // An empty style sheet takes the amber highlight away again and returns the button to its
    // inherited look.
    crop_->setStyleSheet(cropping ? QStringLiteral("QPushButton { background: rgb(242,178,64); color: black; }")
                                  : QString());
    ratio_->setText(label(e.adjustments().cropAspect));
    // Follows the ratio in the recipe, so the button is disabled as soon as a ratio without a
    // second orientation is chosen.
    orientation_->setEnabled(hasTransposed(e.adjustments().cropAspect));
    // setChecked() does not emit clicked(), so bringing the button in line with the model cannot
    // toggle the mode again.
    line_->setChecked(e.straightenLineMode());
    for (AdjustSlider* s : sliders_) s->refresh();
}

}  // namespace qf::ui

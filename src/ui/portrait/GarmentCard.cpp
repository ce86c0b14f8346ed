/*
 * Edits one recoloured garment of the recipe through a card of preset buttons, sliders, a pattern
 * check box and a brush row. The card keeps the garment's id and looks it up again for each read
 * or write, because the list in the recipe can change between them. Presets and the check box
 * write through change(), the sliders through onGarment(). refresh() brings the values back into
 * the controls and sets the title, and the owner must call it, as the constructor does not.
 */
#include "ui/portrait/GarmentCard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"
#include "ui/portrait/MaskBrushRow.h"
#include "ui/portrait/PortraitFields.h"
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

namespace {

using GarmentField = std::function<double&(ClothesRecolor&)>;

// A field of the garment with that id; a garment gone meanwhile reads and
// takes a spare value, so the write leaves the recipe as it was.
DoubleField onGarment(const QUuid& id, GarmentField field) {
    return [id, field](Adjustments& a) -> double& {
        for (ClothesRecolor& g : a.portrait.clothes)
            if (g.id == id) return field(g);
        static double spare;
        // Cleared on each use, so a value written for a lost garment is not read back later. Being
        // static, it outlives the call that returns a reference to it.
        spare = 0;
        return spare;
    };
}

// A circle of `side` points in the colour, with an inner white border.
QPixmap circle(const QColor& fill, int side, double borderOpacity, qreal ratio) {
    QPixmap pm(QSize(side, side) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, side, side));
    // The border fades together with the fill, so a faint swatch does not keep a strong ring.
    p.setOpacity(fill.alphaF());
    p.setPen(QPen(theme::white(borderOpacity), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    return pm;
}

}  // namespace

QColor GarmentCard::swatchColour(double hue, double saturation) {
    // The double fmod also wraps negative hues: -30 gives 330, or 0.917 of the circle, and 360
    // gives 0. A hue that is not finite counts as 0.
    const double h = std::isfinite(hue) ? std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0 : 0;
    QColor c = QColor::fromHsvF(float(h), 0.75f, 0.9f);
    // Used only to choose the opacity: saturation 0 gives 0.8, and the swatch turns faint below
    // -81.25, where the result drops under 0.15.
    const double s = std::clamp(0.8 * (1 + saturation / 100), 0.0, 1.0);
    // A garment drained to white, grey or black shows a faint swatch.
    c.setAlphaF(s < 0.15 ? 0.2f : 1.0f);
    return c;
}

QColor GarmentCard::presetColour(const LiturgicalColour& row) {
    const double s = std::clamp(0.8 * (1 + row.saturation / 100), 0.0, 1.0);
    // Puts the tone on a 2.2 gamma curve and brightens it by 15 percent, with 1 as the cap: tone
    // 0.5 gives 0.73, then 0.84.
    const double v = std::min(std::pow(row.tone, 1 / 2.2) * 1.15, 1.0);
    // 2s / (s + 1) turns an HSL saturation at half lightness into the HSV one, so 0.8 becomes
    // 0.89. The hue is not wrapped here and has to lie between 0 and 360.
    return QColor::fromHsvF(float(row.hue / 360), float(2 * s / (s + 1)), float(v));
}

GarmentCard::GarmentCard(EditorModel& editor, const QUuid& garment, QWidget* parent)
    : CardBox(parent), editor_(editor), garment_(garment) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(2);

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    swatchLabel_ = new QLabel(this);
    title_ = new QLabel(this);
    title_->setFont(theme::font(11, QFont::Medium));
    eyedropper_ = new QToolButton(this);
    eyedropper_->setAutoRaise(true);
    eyedropper_->setFocusPolicy(Qt::NoFocus);
    eyedropper_->setToolTip(
        qfTr("Lấy màu từ ảnh: bấm nút rồi bấm vào chỗ có màu muốn dùng (ví dụ áo lễ của người bên "
             "cạnh)."));
    // A click on the armed eyedropper passes a null id, which disarms it; otherwise picking moves
    // to this garment, even from another card.
    connect(eyedropper_, &QToolButton::clicked, this,
            [this] { editor_.setPickingClothesColor(editor_.pickingClothesColor() == garment_ ? QUuid() : garment_); });
    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setFocusPolicy(Qt::NoFocus);
    remove_->setIcon(QIcon(tintedSymbol(QStringLiteral("trash"), 14, theme::secondaryText(), 2)));
    remove_->setToolTip(qfTr("Bỏ đổi màu mảnh này"));
    // Undoable like any edit: no question asked; the pickers stay as they are.
    connect(remove_, &QToolButton::clicked, this, [this] {
        Adjustments a = editor_.adjustments();
        a.portrait.clothes.removeIf([this](const ClothesRecolor& g) { return g.id == garment_; });
        // ClothesPanel may drop this card in response; it uses deleteLater(), so the card lasts
        // until the handler has returned.
        editor_.setAdjustments(a);
    });
    header->addWidget(swatchLabel_);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(eyedropper_);
    header->addWidget(remove_);
    col->addLayout(header);

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(5);
    for (const LiturgicalColour& row : ClothesRecolor::liturgical()) {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        b->setIcon(QIcon(circle(presetColour(row), 16, 0.5, 2)));
        b->setToolTip(row.name);
        // The preset row is captured by copy, as the click comes after the loop has ended. The
        // inner lambda can use references because change() runs it before returning.
        connect(b, &QToolButton::clicked, this,
                [this, row] { change([&](ClothesRecolor& g) { g.applyLiturgical(row); }); });
        presetRow->addWidget(b);
        presets_ << b;
    }
    presetRow->addStretch(1);
    col->addLayout(presetRow);

    auto addSlider = [&](const SliderSpec& spec, GarmentField field) {
        auto* s = new AdjustSlider(spec, fieldBinding(editor_, onGarment(garment_, std::move(field))), this);
        col->addWidget(s);
        sliders_ << s;
    };
    addSlider(hueSpec(), [](ClothesRecolor& g) -> double& { return g.color.hue; });
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mức đổi")),
              [](ClothesRecolor& g) -> double& { return g.color.amount; });
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Độ tươi màu")),
              [](ClothesRecolor& g) -> double& { return g.saturation; });
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Sáng/tối")),
              [](ClothesRecolor& g) -> double& { return g.color.lightness; });
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Độ lan"), 40),
              [](ClothesRecolor& g) -> double& { return g.tolerance; });
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Nới vùng")),
              [](ClothesRecolor& g) -> double& { return g.grow; });
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mềm viền"), 30),
              [](ClothesRecolor& g) -> double& { return g.feather; });
    keepPattern_ = panelCheckBox(
        qfTr("Giữ hoa văn, chỉ thêu"),
        qfTr("Hoa văn, chỉ thêu vàng, thánh giá in trên áo khác màu vải thì giữ nguyên màu của "
             "chúng."),
        [this](bool on) { change([on](ClothesRecolor& g) { g.keepPattern = on; }); }, this);
    col->addWidget(keepPattern_);
    brush_ = new MaskBrushRow(editor_, PortraitBrushTarget::clothes(garment_), this);
    col->addWidget(brush_);
}

void GarmentCard::change(const std::function<void(ClothesRecolor&)>& edit) {
    // Works on a copy, so the editor gets the finished garment in one call. If the id is no longer
    // in the list, the editor's recipe is not touched.
    Adjustments a = editor_.adjustments();
    for (ClothesRecolor& g : a.portrait.clothes)
        if (g.id == garment_) {
            edit(g);
            editor_.setAdjustments(a);
            return;
        }
}

void GarmentCard::refresh(int position) {
    const QList<ClothesRecolor>& clothes = editor_.adjustments().portrait.clothes;
    const auto found =
        std::find_if(clothes.begin(), clothes.end(), [this](const ClothesRecolor& g) { return g.id == garment_; });
    // The garment can be gone before the owner removes its card; the controls then keep their last
    // values.
    if (found == clothes.end()) return;
    title_->setText(fill(qfTr("Mảnh %lld"), {QString::number(position + 1)}));
    const QColor swatch = swatchColour(found->color.hue, found->saturation);
    if (swatch != swatch_) {
        swatch_ = swatch;
        swatchLabel_->setPixmap(circle(swatch_, 10, 0.4, devicePixelRatioF()));
    }
    const bool armed = editor_.pickingClothesColor() == garment_;
    // The null check lets the first refresh draw the icon even when the armed state has not
    // changed.
    if (armed != eyedropperArmed_ || eyedropper_->icon().isNull()) {
        eyedropperArmed_ = armed;
        eyedropper_->setIcon(
            QIcon(tintedSymbol(QStringLiteral("eyedropper"), 14,
                               armed ? palette().color(QPalette::Highlight) : theme::secondaryText(), 2)));
    }
    for (AdjustSlider* s : sliders_) s->refresh();
    keepPattern_->setChecked(found->keepPattern);
}

}  // namespace qf::ui

/*
 * Builds the hair sliders, each bound to a field of the recipe's portrait, above the area toggle,
 * the hair brush and a note. The inherited refresh reloads the sliders, then the hue and lightness
 * rows are shown or hidden by the recolour amount.
 */
#include "ui/portrait/HairPanel.h"

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/portrait/MaskBrushRow.h"
#include "ui/portrait/PortraitFields.h"

#include <QVBoxLayout>

namespace qf::ui {

HairPanel::HairPanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Phủ tóc bạc")), PORTRAIT(greyCover));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Làm tóc đen")), PORTRAIT(blackHair));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Bóng tóc")), PORTRAIT(hairShine));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Đổi màu tóc")), PORTRAIT(hairColor.amount));
    hue_ = addHue(PORTRAIT(hairColor.hue));
    lightness_ = addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Sáng/tối")), PORTRAIT(hairColor.lightness));
    addAreaRow(PortraitArea::hair);
    brush_ = new MaskBrushRow(editor(), PortraitBrushTarget::hair(), this);
    column()->addWidget(brush_);
    note_ =
        addNote(qfTr("Tóc được nhận theo vị trí khuôn mặt và vùng người; tóc dài quá vai hoặc tóc trên nền tối có "
                     "thể chưa đủ: dùng Cọ sửa vùng."));
    // Runs last, because refresh uses hue_ and lightness_, which hold no valid pointer until the
    // rows above are built.
    refresh();
}

void HairPanel::refresh() {
    PortraitPanel::refresh();
    // The colour rows matter only while the hair is recoloured; their values stay.
    const bool recolour = editor().adjustments().portrait.hairColor.amount > 0;
    // At an amount of 0 both rows are hidden; at 1 both show.
    hue_->setVisible(recolour);
    lightness_->setVisible(recolour);
}

}  // namespace qf::ui

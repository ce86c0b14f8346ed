/*
 * Fills a portrait panel with the body reshaping sliders, each tied to one portrait setting, then
 * the protect switch and a note. All of it happens in the constructor; later updates are left to
 * the base class.
 */
#include "ui/portrait/BodyPanel.h"

#include "core/Localization.h"
#include "ui/portrait/PortraitFields.h"

namespace qf::ui {

BodyPanel::BodyPanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Gọn bụng")), PORTRAIT(belly));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Eo")), PORTRAIT(waist));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Vai")), PORTRAIT(shoulders));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Thon tay")), PORTRAIT(arms));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Dài chân")), PORTRAIT(legs));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Thu gọn người")), PORTRAIT(slim));
    addProtectToggle();
    note_ =
        addNote(qfTr("Nắn nhẹ theo dáng người máy nhận ra; khi áo lễ che khớp tay, chân, máy ước theo khuôn mặt. "
                     "Nên dùng mức thấp. Dài chân kéo giãn phần ảnh dưới hông."));
    // Runs last, when the rows it brings up to date exist.
    refresh();
}

}  // namespace qf::ui

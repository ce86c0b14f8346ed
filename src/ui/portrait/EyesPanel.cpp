/*
 * Lays out the sliders for eyes, teeth and lips with the open-eyes section under them, and shows
 * dependent rows only while their main setting is above zero. The constructor builds everything
 * once; refresh() then follows the recipe and passes the update on to the open-eyes section. The
 * face feed also triggers refresh() when its thumbnails change.
 */
#include "ui/portrait/EyesPanel.h"

#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/portrait/FaceThumbFeed.h"
#include "ui/portrait/OpenEyesSection.h"
#include "ui/portrait/PortraitFields.h"

namespace qf::ui {

EyesPanel::EyesPanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    // The quick face fixes are the first, fourth and last sliders here.
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Sáng mắt")), RETOUCH(eyes));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Lòng trắng mắt")), PORTRAIT(whites));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mống mắt rõ")), PORTRAIT(irisClarity));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Quầng thâm")), RETOUCH(underEyes));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Lông mày")), PORTRAIT(brows));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Lông mi")), PORTRAIT(lashes));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mắt to")), PORTRAIT(enlargeEyes));
    // Kept in a member, like the two hue rows and the two lightness rows below, because refresh()
    // shows and hides it.
    balance_ = addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Cân hai mắt")), PORTRAIT(eyeBalance));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Nhìn camera")), PORTRAIT(gaze));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Giảm lóa kính")), PORTRAIT(glare));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Ám màu kính")), PORTRAIT(lensCast));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Trắng răng")), RETOUCH(teeth));
    addAreaRow(PortraitArea::eyes);
    addDivider();
    addHeading(qfTr("Màu mắt"));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Đổi màu mắt")), PORTRAIT(eyeColor.amount));
    eyeHue_ = addHue(PORTRAIT(eyeColor.hue));
    eyeLightness_ = addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Sáng/tối")), PORTRAIT(eyeColor.lightness));
    addDivider();
    addHeading(qfTr("Môi"));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Độ tươi môi")), PORTRAIT(lipSaturation));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Đổi màu môi")), PORTRAIT(lipColor.amount));
    lipHue_ = addHue(PORTRAIT(lipColor.hue));
    lipLightness_ = addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Sáng/tối")), PORTRAIT(lipColor.lightness));
    addAreaRow(PortraitArea::lips);
    addDivider();
    // Made before the section, which takes a reference to it. As a child of this panel the feed is
    // deleted with it.
    feed_ = new FaceThumbFeed(editor(), 1.5, this);
    openEyes_ = new OpenEyesSection(editor(), *feed_, this);
    column()->addWidget(openEyes_);
    connect(feed_, &FaceThumbFeed::changed, this, [this] { refresh(); });
    // The feed announced its first request while being constructed, before the connection above
    // existed, so this call gives the first state. It also has to follow the five kept rows, whose
    // pointers have no initial value and are used unchecked.
    refresh();
}

void EyesPanel::refresh() {
    PortraitPanel::refresh();
    // Rows of a setting that is off are left out; their values stay.
    const Portrait& p = editor().adjustments().portrait;
    balance_->setVisible(p.enlargeEyes > 0);
    eyeHue_->setVisible(p.eyeColor.amount > 0);
    eyeLightness_->setVisible(p.eyeColor.amount > 0);
    lipHue_->setVisible(p.lipColor.amount > 0);
    lipLightness_->setVisible(p.lipColor.amount > 0);
    if (openEyes_) openEyes_->refresh();
}

}  // namespace qf::ui

/*
 * Fills a portrait panel with the face reshaping sliders, each tied to one portrait setting, and
 * the protect switch. The constructor does all the work; the base class handles later updates.
 */
#include "ui/portrait/FaceShapePanel.h"

#include "ui/portrait/PortraitFields.h"

namespace qf::ui {

FaceShapePanel::FaceShapePanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    // QT_TRANSLATE_NOOP only marks the label for translation and passes the literal on unchanged.
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mặt thon")), PORTRAIT(faceSlim));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Cằm")), PORTRAIT(chin));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Trán")), PORTRAIT(forehead));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Thon mũi")), PORTRAIT(nose));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Dài mũi")), PORTRAIT(noseLength));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Rộng miệng")), PORTRAIT(mouthWidth));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Khoảng mắt")), PORTRAIT(eyeDistance));
    addProtectToggle();
    refresh();
}

}  // namespace qf::ui

#include "ui/portrait/SkinPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/controls/Tracks.h"
#include "ui/panels/PanelRows.h"
#include "ui/portrait/MaskBrushRow.h"
#include "ui/portrait/PortraitFields.h"

namespace qf::ui {

SkinPanel::SkinPanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    auto* autoRow = new QHBoxLayout;
    // The key is the menu command's; the panel installs none.
    auto_ = panelButton(
        qfTr("Chân dung tự động"),
        withNativeShortcuts(qfTr(
            "Một bấm: mịn da, bớt nếp nhăn, đốm, bóng dầu, quầng thâm, mắt sáng, răng trắng, mức vừa phải (nhẹ hơn "
            "với ảnh đông người). Chỉnh tiếp từng thanh bên dưới. Phím ⌥⌘P.")),
        this);
    auto_->setIcon(symbolIcon(QStringLiteral("wand.and.stars")));
    connect(auto_, &QPushButton::clicked, this, [this] { editor().autoPortrait(); });
    autoRow->addWidget(auto_);
    autoRow->addStretch(1);
    column()->addLayout(autoRow);

    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mịn da")), PORTRAIT(smooth));
    pores_ = addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Giữ vân da"), 60), PORTRAIT(pores));
    keepNatural_ =
        addCheck(qfTr("Giữ nét tự nhiên (tàn nhang, nốt ruồi)"),
                 qfTr("Khi làm mịn, các đốm tàn nhang và nốt ruồi nhỏ vẫn được giữ, cho gương mặt tự nhiên."),
                 [](Adjustments& a) -> bool& { return a.portrait.keepNatural; });
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Đều màu da")),
              [](Adjustments& a) -> double& { return a.skinEven; });
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Xóa mụn")), RETOUCH(blemishes));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Xóa nếp nhăn")), PORTRAIT(wrinkles));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Tàn nhang")), PORTRAIT(freckles));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Nám, rám nắng")), PORTRAIT(melasma));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Bớt bóng dầu")), PORTRAIT(shine));
    addDivider();
    SliderSpec warmth = signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Ấm/lạnh da"));
    warmth.track = Tracks::temperature();
    addSlider(warmth, PORTRAIT(skinWarmth));
    addSlider(signedSpec(QT_TRANSLATE_NOOP("Quillframe", "Độ tươi da")), PORTRAIT(skinSaturation));
    addSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Tạo khối")), PORTRAIT(contour));
    bodySkin_ =
        addCheck(qfTr("Cả da tay, cổ (không chỉ khuôn mặt)"),
                 qfTr("Mịn da, tàn nhang, nám, màu da áp cho mọi chỗ có màu da trên người, không chỉ khuôn mặt."),
                 [](Adjustments& a) -> bool& { return a.portrait.bodySkin; });
    addAreaRow(PortraitArea::skin);
    brush_ = new MaskBrushRow(editor(), PortraitBrushTarget::skin(), this);
    column()->addWidget(brush_);
    refresh();
}

void SkinPanel::refresh() {
    PortraitPanel::refresh();
    // Pores and the natural look matter only while smoothing; their values stay.
    const bool smoothing = editor().adjustments().portrait.smooth > 0;
    pores_->setVisible(smoothing);
    keepNatural_->setVisible(smoothing);
}

}  // namespace qf::ui

/*
 * Shows eight colour sliders for one mode at a time and binds each to one entry of that mode's
 * list in the recipe. A pick is stored as a setting, and the settings signal updates mode_ and
 * rebuilds the sliders, because both their tracks and their bindings depend on the mode. Recipe
 * changes take the shorter path through refresh(), which keeps the sliders and rereads their
 * values.
 */
#include "ui/panels/MixerPanel.h"

#include <QVBoxLayout>

#include <utility>

#include "core/Localization.h"
#include "core/Settings.h"
#include "recipe/ColorBand.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {
const QString kModeKey = QStringLiteral("mixer.mode");

// The band labels as translation keys, in band order.
const char* const kBandLabels[] = {
    QT_TRANSLATE_NOOP("Quillframe", "Đỏ"),        QT_TRANSLATE_NOOP("Quillframe", "Cam"),
    QT_TRANSLATE_NOOP("Quillframe", "Vàng"),      QT_TRANSLATE_NOOP("Quillframe", "Lục"),
    QT_TRANSLATE_NOOP("Quillframe", "Xanh ngọc"), QT_TRANSLATE_NOOP("Quillframe", "Xanh dương"),
    QT_TRANSLATE_NOOP("Quillframe", "Tím"),       QT_TRANSLATE_NOOP("Quillframe", "Đỏ tía"),
};

// Returns a reference into the given recipe, so writing to the result changes the recipe.
// Luminance leaves the switch and uses the final return, which gives the function a result on
// every path.
QList<double>& listOf(Adjustments& a, MixerMode mode) {
    switch (mode) {
        case MixerMode::hue: return a.mixHue;
        case MixerMode::saturation: return a.mixSaturation;
        case MixerMode::luminance: break;
    }
    return a.mixLuminance;
}
}  // namespace

MixerMode MixerPanel::storedMode() {
    // Stored text that names no mode gives hue.
    return mixerModeFromRaw(Settings::shared().stringValue(kModeKey)).value_or(MixerMode::hue);
}

MixerPanel::MixerPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent), mode_(storedMode()) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    QStringList titles;
    for (MixerMode m : allMixerModes) titles << label(m);
    // The segment's position is turned into the mode's raw value, so the setting holds a mode and
    // not a position.
    picker_ = new SegmentedPicker(titles, [](int i) { Settings::shared().setString(kModeKey, rawValue(allMixerModes[i])); },
                                  this);
    picker_->setToolTip(qfTr("Chọn điều cần chỉnh cho từng màu: Sắc độ (đổi màu), Bão hòa (đậm/nhạt), Độ sáng "
                             "(sáng/tối)"));
    col->addWidget(picker_);
    col->addSpacing(4);
    sliderBox_ = new QVBoxLayout;
    sliderBox_->setSpacing(4);
    col->addLayout(sliderBox_);
    // Every tab's mixer follows the one setting.
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key != kModeKey || storedMode() == mode_) return;
        mode_ = storedMode();
        rebuild();
    });
    rebuild();
}

void MixerPanel::rebuild() {
    // The exchange leaves sliders_ empty before the old ones are discarded, ready for the new set
    // to be appended.
    for (AdjustSlider* s : std::exchange(sliders_, {})) {
        s->hide();
        s->deleteLater();
    }
    // Uses the enum value as a segment position, so the enum must keep the order of allMixerModes,
    // from which the titles were made.
    picker_->setCurrent(int(mode_));
    const MixerMode mode = mode_;
    for (ColorBand band : allColorBands) {
        // One number picks both the label and the list entry: raw value 2 gives the third label
        // and list[2]. The bands' raw values must therefore stay 0 to 7 in label order.
        const int index = rawValue(band);
        SliderSpec spec{kBandLabels[index], -100, 100, 0, 1, 0, true, Tracks::band(band, mode)};
        // Recipes always hold eight values per list; a shorter one reads as 0 and is never written past.
        auto* s = new AdjustSlider(spec,
                                   fieldBinding(editor(),
                                                [mode, index](Adjustments& a) -> double& {
                                                    QList<double>& list = listOf(a, mode);
                                                    // The test is for exactly eight, so a longer list is
                                                    // replaced too. A list of three loses its values and
                                                    // becomes zeros before index 7 could reach past its
                                                    // end.
                                                    if (list.size() != 8) list = Adjustments::mixerZeros();
                                                    return list[index];
                                                }),
                                   this);
        sliderBox_->addWidget(s);
        sliders_ << s;
    }
}

void MixerPanel::refresh() {
    for (AdjustSlider* s : sliders_) s->refresh();
}

}  // namespace qf::ui

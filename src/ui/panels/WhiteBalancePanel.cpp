/*
 * Edits the open photo's white balance through one of two pairs of recipe fields. A RAW photo uses
 * an optional temperature and tint, where nothing means as shot; other photos use plain amounts
 * around 0. The two kinds need different sliders, so refresh() compares the open photo and its
 * kind with those the sliders were built for and calls rebuild() when either differs. Menu,
 * eyedropper and sliders act on the editor, and refresh() then shows the editor's state.
 */
#include "ui/panels/WhiteBalancePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "core/Localization.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/Tracks.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {
// Rounded to a whole number, like the RAW slider that shows it; 0 when no photo is open.
double asShotTemperature(const EditorModel& e) { return e.source() ? std::round(e.source()->asShotTemperature()) : 0; }
double asShotTint(const EditorModel& e) { return e.source() ? std::round(e.source()->asShotTint()) : 0; }
}  // namespace

// Built on the first call, so the names are translated then and kept for the rest of the run. The
// first row holds no temperature and no tint, which is how choosing it clears both fields.
const std::vector<WhiteBalancePanel::RawPreset>& WhiteBalancePanel::rawPresets() {
    static const std::vector<RawPreset> rows{
        {qfTr("Như lúc chụp"), std::nullopt, std::nullopt}, {qfTr("Ánh nắng"), 5500, 10},
        {qfTr("Trời mây"), 6500, 10},                         {qfTr("Bóng râm"), 7500, 10},
        {qfTr("Đèn sợi đốt"), 2850, 0},                       {qfTr("Đèn huỳnh quang"), 3800, 21},
        {qfTr("Đèn flash"), 5500, 0},
    };
    return rows;
}

// Names the preset by comparing exact values, as the recipe does not store which one was chosen.
// For a RAW photo, 6500 with 10 gives "Trời mây" and 6500 with 11 gives "Tùy chỉnh". Both numbers
// must match, because 5500 is daylight with tint 10 but flash with tint 0. If only one field is
// set, no row fits and the name is "Tùy chỉnh".
QString WhiteBalancePanel::presetName(bool isRAW, const Adjustments& a) {
    if (!isRAW) return a.temperature == 0 && a.tint == 0 ? qfTr("Như lúc chụp") : qfTr("Tùy chỉnh");
    if (!a.rawTemperature && !a.rawTint) return qfTr("Như lúc chụp");
    for (const RawPreset& row : rawPresets())
        if (row.kelvin == a.rawTemperature && row.tint == a.rawTint) return row.name;
    return qfTr("Tùy chỉnh");
}

WhiteBalancePanel::WhiteBalancePanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(0, 0, 0, 2);
    eyedropper_ = new QToolButton(this);
    eyedropper_->setIcon(symbolIcon(QStringLiteral("eyedropper")));
    eyedropper_->setFixedSize(22, 18);
    eyedropper_->setCheckable(true);
    eyedropper_->setFocusPolicy(Qt::NoFocus);
    eyedropper_->setToolTip(
        qfTr("Chọn điểm trắng (W): bấm vào một chỗ lẽ ra có màu xám hoặc trắng trên ảnh"));
    EditorModel* e = &editor();
    // A click flips the editor's flag; the button's checked look is set from that flag in
    // refresh().
    connect(eyedropper_, &QToolButton::clicked, this, [e] { e->setWhitePickerActive(!e->whitePickerActive()); });
    presetMenu_ = new QToolButton(this);
    presetMenu_->setAutoRaise(true);
    presetMenu_->setFont(theme::font(11));
    presetMenu_->setFocusPolicy(Qt::NoFocus);
    presetMenu_->setPopupMode(QToolButton::InstantPopup);
    // A tool button does not take ownership of its menu, so the menu is parented to it explicitly.
    presetMenu_->setMenu(new QMenu(presetMenu_));
    // The items follow the photo's kind at the moment the menu opens.
    connect(presetMenu_->menu(), &QMenu::aboutToShow, this, [this, e] {
        QMenu* menu = presetMenu_->menu();
        // Removes the items of the last opening, which would otherwise pile up.
        menu->clear();
        if (isRAW()) {
            for (const RawPreset& row : rawPresets())
                menu->addAction(row.name, this, [e, row] {
                    // Temperature and tint in one assignment: one render, one undo step.
                    Adjustments a = e->adjustments();
                    // The as-shot row assigns nothing here, so the sliders fall back to the
                    // photo's own values.
                    a.rawTemperature = row.kelvin;
                    a.rawTint = row.tint;
                    e->setAdjustments(a);
                });
        } else {
            menu->addAction(qfTr("Như lúc chụp"), this, [e] {
                Adjustments a = e->adjustments();
                a.temperature = a.tint = 0;
                e->setAdjustments(a);
            });
            menu->addAction(qfTr("Tự động"), this, [e] { e->autoWhiteBalance(); });
        }
    });
    header->addWidget(eyedropper_);
    header->addWidget(presetMenu_);
    header->addStretch(1);
    col->addLayout(header);
    hint_ = new QLabel(qfTr("Bấm vào chỗ màu xám hoặc trắng trên ảnh."), this);
    hint_->setFont(theme::font(10));
    QPalette pal = hint_->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(0.95f, 0.75f, 0.30f));
    hint_->setPalette(pal);
    col->addWidget(hint_);
    // The sliders get a layout of their own, so rebuild() can replace them without touching the
    // header or the hint.
    sliderBox_ = new QVBoxLayout;
    sliderBox_->setSpacing(4);
    col->addLayout(sliderBox_);
    // The slider list is still empty, so this first refresh also builds the sliders.
    refresh();
}

// With no photo open this is false, and the panel shows the plain sliders.
bool WhiteBalancePanel::isRAW() const { return editor().source() && editor().source()->isRAW(); }

void WhiteBalancePanel::rebuild() {
    // Later: a slider may be inside one of its own event handlers.
    for (AdjustSlider* s : std::exchange(sliders_, {})) {
        // Deletion waits for the event loop; hiding now keeps the old sliders from showing beside
        // the new ones.
        s->hide();
        s->deleteLater();
    }
    // Remembered for the comparison in refresh().
    builtFor_ = editor().source().get();
    builtRAW_ = isRAW();
    EditorModel& e = editor();
    std::vector<std::pair<SliderSpec, Binding<double>>> rows;
    if (builtRAW_) {
        // Read live: the as-shot values belong to the photo open now.
        Binding<double> kelvin(
            [&e] { return e.adjustments().rawTemperature.value_or(asShotTemperature(e)); },
            [&e](const double& v) {
                Adjustments a = e.adjustments();
                // Only the temperature is set. With the tint still empty, moving this to 5200
                // leaves the tint as shot, and the preset name becomes "Tùy chỉnh".
                a.rawTemperature = v;
                e.setAdjustments(a);
            },
            openPhotoOf(e));
        Binding<double> tint(
            [&e] { return e.adjustments().rawTint.value_or(asShotTint(e)); },
            [&e](const double& v) {
                Adjustments a = e.adjustments();
                a.rawTint = v;
                e.setAdjustments(a);
            },
            openPhotoOf(e));
        // The default is fixed when the slider is made, while the binding reads live, so another
        // photo needs new sliders to get its own as-shot default.
        rows.push_back({{QT_TRANSLATE_NOOP("Quillframe", "Nhiệt độ màu"), 2000, 12000, asShotTemperature(e), 50, 0,
                         false, Tracks::temperature()},
                        kelvin});
        rows.push_back({{QT_TRANSLATE_NOOP("Quillframe", "Sắc thái"), -150, 150, asShotTint(e), 1, 0, true,
                         Tracks::tint()},
                        tint});
    } else {
        // These fields are plain doubles, so fieldBinding() can hand out a reference; the optional
        // RAW fields need the bindings written out above.
        rows.push_back({{QT_TRANSLATE_NOOP("Quillframe", "Nhiệt độ màu"), -100, 100, 0, 1, 0, true,
                         Tracks::temperature()},
                        fieldBinding(e, [](Adjustments& a) -> double& { return a.temperature; })});
        rows.push_back({{QT_TRANSLATE_NOOP("Quillframe", "Sắc thái"), -100, 100, 0, 1, 0, true, Tracks::tint()},
                        fieldBinding(e, [](Adjustments& a) -> double& { return a.tint; })});
    }
    for (auto& [spec, binding] : rows) {
        auto* s = new AdjustSlider(spec, binding, this);
        sliderBox_->addWidget(s);
        sliders_ << s;
    }
}

void WhiteBalancePanel::refresh() {
    // Comes before the rest, so that the loop at the end refreshes the sliders of the current
    // photo. Two RAW photos in a row still cause a rebuild, since the photo differs although the
    // kind does not.
    if (sliders_.isEmpty() || builtFor_ != editor().source().get() || builtRAW_ != isRAW()) rebuild();
    const bool picking = editor().whitePickerActive();
    // setChecked() does not emit `clicked`, so showing the state does not toggle the picker again.
    eyedropper_->setChecked(picking);
    hint_->setVisible(picking);
    presetMenu_->setText(presetName(isRAW(), editor().adjustments()));
    presetMenu_->setToolTip(isRAW() ? qfTr("Chọn kiểu ánh sáng lúc chụp (nắng, mây, bóng râm, đèn…) để đặt nhanh "
                                           "cân bằng trắng")
                                    : qfTr("Chọn Như lúc chụp để bỏ chỉnh cân bằng trắng, hoặc Tự động để máy tự cân"));
    for (AdjustSlider* s : sliders_) s->refresh();
}

}  // namespace qf::ui

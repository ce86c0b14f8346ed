/*
 * Lays out the controls for restoring an old print and keeps them in step with the recipe. A
 * control writes by copying the editor's recipe, changing one value under `restore` and assigning
 * the copy back; refresh() carries values the other way, into the widgets. The automatic button
 * instead measures the photo through the estimate row and replaces the whole `restore` group with
 * the suggestion. The order in which the constructor adds sliders matters, because refresh() finds
 * two of them by index.
 */
#include "ui/panels/RestorePanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "engine/heal/Healer.h"
#include "engine/render/Geometry.h"
#include "engine/render/LensCorrect.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "recipe/RecipeLimits.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/panels/AutoEstimateRow.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

// Gives a reference into whichever recipe it is handed, so one accessor serves both reading and
// writing.
#define RESTORE(name) [](Adjustments& a) -> double& { return a.restore.name; }

// The position here is the segment index of the tone picker, so the order must match the picker's
// labels: index 1 is grey and "Đen trắng". A new tone needs an entry here and a label there.
constexpr RestoreOld::Tone kTones[] = {RestoreOld::Tone::colour, RestoreOld::Tone::grey, RestoreOld::Tone::sepia};

SliderSpec amount(const char* label, double defaultValue = 0) { return {label, 0, 100, defaultValue, 1, 0, false, {}}; }

// The suggestion for the photo as the restoration stage would see it: lens
// corrected, turned, straightened, cropped and healed, nothing later. An
// outer nothing: the photo could not be decoded; an inner one: it could not
// be measured.
std::optional<std::optional<RestoreOld>> measurePrint(ImageSource& source, const Adjustments& recipe) {
    // An empty image ends the measurement before a later stage is given it.
    imaging::Image image = source.previewBase(recipe);
    if (!image) return std::nullopt;
    image = LensCorrect::apply(recipe.lens, image);
    image = Geometry::apply(recipe, image, true);
    // A recipe past the limits is not rendered, its heals included.
    if (!recipe.heals.isEmpty() && !RecipeLimits::excess(recipe))
        image = Healer::apply(recipe.heals, image);
    // The result is wrapped in the outer optional, so a photo that decoded but gave no suggestion
    // comes back as a filled outer value holding an empty inner one.
    return Restorer::suggest(image);
}

}  // namespace

RestorePanel::RestorePanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    // The callbacks below capture `e` by reference, which refers to the editor itself and not to
    // this local name. They stay valid after the constructor returns, as long as the editor lives.
    EditorModel& e = editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    auto_ = new AutoEstimateRow(e, qfTr("Phục hồi tự động"),
                                qfTr("Phân tích ảnh (độ phai, ám màu, hạt, bụi, ảnh đen trắng hay nâu sepia) rồi đặt "
                                     "sẵn các thanh bên dưới."),
                                this);
    connect(auto_->button(), &QPushButton::clicked, this, &RestorePanel::autoRestore);
    col->addWidget(auto_);

    // Adds the slider to the column and to sliders_, so the order of calls sets both the screen
    // order and the index. The second call, yellow, is sliders_[1] and the fifth, mark size, is
    // sliders_[4]. The check box between them is not in the list and shifts nothing. A slider
    // inserted earlier means changing the indexes in refresh().
    auto addSlider = [&](const SliderSpec& spec, DoubleField field, const QString& help) {
        auto* s = recipeSlider(e, spec, std::move(field), help, this);
        col->addWidget(s);
        sliders_ << s;
    };

    col->addWidget(groupHeading(qfTr("Màu và tương phản"), this));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Phục hồi màu")), RESTORE(amount),
              qfTr("Lấy lại màu phai: đen ra đen, trắng ra trắng, từng kênh màu."));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Bỏ ố vàng")), RESTORE(yellow),
              qfTr("Bỏ ám vàng còn lại ở vùng trung tính."));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Độ tương phản")), RESTORE(contrast),
              qfTr("Tăng tương phản cho ảnh còn nhạt."));

    auto* toneRow = new QHBoxLayout;
    toneRow->setSpacing(8);
    auto* toneLabel = new QLabel(qfTr("Ảnh gốc"), this);
    toneLabel->setFont(theme::font(11));
    // Its own width, not the sliders' 82 points: the three segments need the
    // rest of the column.
    theme::setTextColor(toneLabel, theme::secondaryText());
    tone_ = new SegmentedPicker({qfTr("Ảnh màu"), qfTr("Đen trắng"), qfTr("Nâu sepia")},
                                [&e](int index) {
                                    Adjustments a = e.adjustments();
                                    a.restore.tone = kTones[index];
                                    e.setAdjustments(a);
                                },
                                this);
    tone_->setToolTip(qfTr("Ảnh đen trắng bị ố: chọn Đen trắng để về xám trung tính, hoặc Nâu sepia để giữ tông nâu "
                           "cổ điển nhưng sạch. Ảnh màu: giữ màu."));
    toneRow->addWidget(toneLabel, 0, Qt::AlignVCenter);
    toneRow->addWidget(tone_, 1, Qt::AlignVCenter);
    col->addLayout(toneRow);

    col->addWidget(groupHeading(qfTr("Làm sạch"), this));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Xóa xước, bụi")), RESTORE(scratches),
              qfTr("Xóa vết xước mảnh và đốm bụi."));
    // Defaults to 30 while the other sliders here default to 0, so raising the scratch slider
    // alone already works with a mark size.
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Cỡ vết"), 30), RESTORE(markSize),
              qfTr("Nhỏ: chỉ bụi li ti. Lớn: cả đốm to và vết xước rộng."));
    protect_ = panelCheckBox(qfTr("Giữ chữ và chi tiết nhỏ"),
                             qfTr("Chỉ xóa vết dài mảnh (xước, sợi tóc) và đốm bụi đứng riêng, để yên chữ viết, chữ in "
                                  "và nét nhỏ nằm sát nhau. Bỏ chọn để xóa mạnh hơn."),
                             [&e](bool on) {
                                 Adjustments a = e.adjustments();
                                 a.restore.protectDetail = on;
                                 e.setAdjustments(a);
                             },
                             this);
    col->addWidget(protect_);
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Giảm hạt")), RESTORE(grain),
              qfTr("Làm mịn hạt phim và nhiễu scan."));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Làm rõ nét")), RESTORE(sharpen),
              qfTr("Làm sắc nét sau khi làm sạch."));
    addSlider(amount(QT_TRANSLATE_NOOP("Quillframe", "Rõ khuôn mặt")), RESTORE(faces),
              qfTr("Tăng độ rõ trên khuôn mặt."));

    col->addWidget(panelNote(qfTr("Vết gấp, rách, mất góc: dùng cọ trong mục \"Xóa vết, vật thừa\" (thẻ Sửa ảnh) để vá "
                                  "từng chỗ. Nên cắt bỏ viền máy scan trước khi phục hồi tự động."),
                             this));
    // Must come last: refresh() uses every control, and sliders_[4] exists only once the cleaning
    // group is built.
    refresh();
}

#undef RESTORE

// Measures with the recipe as it is at the click, then applies the suggestion to the recipe as it
// is when the result arrives. The callback returns the note for the row, and an empty string means
// there is nothing to say. It receives only the inner optional, so a photo that could not be
// decoded does not reach it.
void RestorePanel::autoRestore() {
    EditorModel& e = editor();
    if (!e.source()) return;
    auto_->start<std::optional<RestoreOld>>(
        e.adjustments(), measurePrint, [](EditorModel& editor, const std::optional<RestoreOld>& suggestion) {
            // Nothing could be measured: the recipe stays untouched and only the note says so.
            if (!suggestion) return Restorer::suggestionNote(suggestion);
            // The whole restoration is replaced; every other field stays as
            // it is now, including changes made while measuring.
            Adjustments a = editor.adjustments();
            a.restore = *suggestion;
            if (!editor.setAdjustments(a)) return QString();
            // An assignment only schedules its commit; flushing brings it forward, so the
            // comparison below looks at the recipe the editor ended up with.
            editor.flushCommit();
            // A recipe the editor did not take (it says why) keeps the
            // photo's own settings: no note may claim otherwise.
            if (!(editor.adjustments().restore == a.restore)) return QString();
            return Restorer::suggestionNote(a.restore);
        });
}

// Copies the recipe into every control and greys out those that have no use at the current
// settings. Disabled controls keep their values, so they come back unchanged when enabled again.
void RestorePanel::refresh() {
    const RestoreOld& r = editor().adjustments().restore;
    auto_->refresh();
    for (AdjustSlider* s : sliders_) s->refresh();
    // Yellow removal is offered only while the print's kind is colour; grey and sepia settle the
    // tint themselves.
    sliders_[1]->setEnabled(r.tone == RestoreOld::Tone::colour);
    // Mark size and detail protection only shape the removal of scratches, so both wait until that
    // amount is above 0.
    sliders_[4]->setEnabled(r.scratches != 0);
    protect_->setEnabled(r.scratches != 0);
    protect_->setChecked(r.protectDetail);
    // The distance from the start of the table is the segment index: sepia is found at 2, so the
    // third segment is selected.
    tone_->setCurrent(int(std::find(std::begin(kTones), std::end(kTones), r.tone) - std::begin(kTones)));
}

}  // namespace qf::ui

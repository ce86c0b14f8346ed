/*
 * Builds the lens controls and keeps them in step with the recipe. Sliders and hue bars write
 * single fields through bindings, the profile box sends back a changed copy of the adjustments,
 * and the automatic row measures the preview in one go, then writes four amounts and the profile
 * as one edit. The way back is refresh(), which reads the recipe, shows either the profile switch
 * or a sentence in its place, and greys out controls whose amount is 0. The constructor calls it
 * last, when every widget it touches exists.
 */
#include "ui/panels/LensPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/render/Defringe.h"
#include "engine/render/LensCorrect.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/HueRangeBar.h"
#include "ui/panels/AutoEstimateRow.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

// Makes a captureless accessor to one lens field. It returns a reference, so the same function can
// serve for reading and for writing the value.
#define LENS(name) [](Adjustments& a) -> double& { return a.lens.name; }

const QColor kGreen = QColor::fromRgbF(0.19f, 0.82f, 0.35f);

// The four amounts measured on the decoded photo.
struct LensReading {
    // All zeros is a valid reading: nothing was found. A failed measurement is an empty optional
    // instead.
    double red = 0, blue = 0, purple = 0, green = 0;
};

// The decoded preview before any stage of the render chain: manual lens
// corrections and defringing would hide what is being measured.
std::optional<LensReading> measureLens(ImageSource& source, const Adjustments& recipe) {
    const imaging::Image base = source.previewBase(recipe);
    // Without a decoded preview there is no reading at all, so the recipe's amounts are not
    // overwritten with zeros.
    if (!base) return std::nullopt;
    const LensCorrect::Aberration ca = LensCorrect::estimateCA(base, Restorer::context());
    // The fringe estimate also takes the recipe's lens settings, while the aberration estimate
    // above works from the image alone.
    const Defringe::Strengths fringe = Defringe::estimate(base, recipe.lens, Restorer::context());
    return LensReading{double(ca.red), double(ca.blue), double(fringe.purple), double(fringe.green)};
}

// True for an open RAW whose lens profile is supported. The source is tested first because the
// later calls go through its pointer. Both autoLens() and refresh() ask here, so the profile is
// switched on automatically only where its box is also shown.
bool hasProfile(const EditorModel& e) {
    return e.source() && e.source()->isRAW() && e.source()->lensProfileSupported();
}

}  // namespace

LensPanel::LensPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    EditorModel& e = editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    auto_ = new AutoEstimateRow(
        e, qfTr("Tự động sửa ống kính"),
        qfTr("Phân tích ảnh để đặt sửa quang sai màu và khử viền tím/xanh; với file RAW có thông số ống kính thì "
             "bật luôn hồ sơ ống kính."),
        this);
    connect(auto_->button(), &QPushButton::clicked, this, &LensPanel::autoLens);
    col->addWidget(auto_);

    col->addWidget(groupHeading(qfTr("Hồ sơ ống kính"), this));
    // A click stores a definite true or false. While the field is empty, refresh() shows the
    // source's own default instead.
    profile_ = panelCheckBox(qfTr("Sửa méo hình và tối góc theo ống kính"),
                             qfTr("Dùng thông số ống kính ghi trong file RAW: nắn đường cong do ống kính (méo thùng, "
                                  "méo gối) và làm sáng các góc tối."),
                             [&e](bool on) {
                                 Adjustments a = e.adjustments();
                                 a.lens.profile = on;
                                 e.setAdjustments(a);
                             },
                             this);
    col->addWidget(profile_);
    statusRow_ = new QWidget(this);
    statusRow_->setToolTip(qfTr("Hồ sơ ống kính do máy ảnh ghi kèm file RAW. Khi đã dùng, thường không cần sửa méo và "
                                "tối góc bằng tay."));
    auto* statusLine = new QHBoxLayout(statusRow_);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(4);
    statusIcon_ = new QLabel(statusRow_);
    status_ = new QLabel(statusRow_);
    status_->setFont(theme::font(10));
    status_->setWordWrap(true);
    statusLine->addWidget(statusIcon_, 0, Qt::AlignTop);
    statusLine->addWidget(status_, 1);
    col->addWidget(statusRow_);
    sentence_ = panelNote(QString(), this);
    col->addWidget(sentence_);

    // Adds to the layout and to sliders_ together, so list order equals screen order. refresh()
    // depends on that when it picks a slider by its index.
    auto addSlider = [&](const SliderSpec& spec, DoubleField field, const QString& help) {
        auto* s = recipeSlider(e, spec, std::move(field), help, this);
        col->addWidget(s);
        sliders_ << s;
    };
    // Each end of the band is a recipe field with its own binding. The bar is returned instead of
    // joining sliders_, because refresh() enables each bar by the amount it belongs to.
    auto addBand = [&](DoubleField lo, DoubleField hi, std::pair<double, double> span,
                       std::pair<double, double> defaults, const QString& help) {
        auto* bar = new HueRangeBar(fieldBinding(e, std::move(lo)), fieldBinding(e, std::move(hi)), span, defaults, this);
        bar->setToolTip(help);
        col->addWidget(bar);
        return bar;
    };

    col->addWidget(groupHeading(qfTr("Sửa tay"), this));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Méo ống kính"), -100, 100, 0, 1, 0, true, {}}, LENS(distortion),
              qfTr("Nắn méo thùng (kéo phải) hoặc méo gối (kéo trái)."));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Sửa tối góc"), -100, 100, 0, 1, 0, true, {}}, LENS(vignette),
              qfTr("Làm sáng góc tối do ống kính, tính trên khung ảnh gốc."));
    // Must stay the third slider added: refresh() reaches it as sliders_[2].
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Vùng tối góc"), 0, 100, 50, 1, 0, false, {}}, LENS(vignetteMid),
              qfTr("Tối góc lan vào tới đâu."));

    col->addWidget(groupHeading(qfTr("Quang sai màu"), this));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Đỏ / lục lam"), -100, 100, 0, 1, 0, true,
               {QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(0, 1, 1)}},
              LENS(caRed), qfTr("Kéo đến khi hết viền đỏ / lục lam gần mép ảnh."));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Lam / vàng"), -100, 100, 0, 1, 0, true,
               {QColor::fromRgbF(0, 0, 1), QColor::fromRgbF(1, 1, 0)}},
              LENS(caBlue), qfTr("Kéo đến khi hết viền xanh lam / vàng gần mép ảnh."));

    col->addWidget(groupHeading(qfTr("Khử viền màu"), this));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Khử viền tím"), 0, 100, 0, 1, 0, false, {}}, LENS(purple),
              qfTr("Bỏ viền tím/hồng dọc mép tương phản mạnh."));
    // The purple span 200 to 360 and the green span 30 to 200 touch at 200 without overlapping,
    // and each default band lies inside its span.
    purpleBand_ = addBand(LENS(purpleLo), LENS(purpleHi), {200, 360}, {250, 330},
                          qfTr("Dải màu được coi là viền tím: kéo hai đầu để mở rộng hoặc thu hẹp. Bấm đúp để đặt lại."));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Khử viền xanh"), 0, 100, 0, 1, 0, false, {}}, LENS(green),
              qfTr("Bỏ viền xanh lá dọc mép tương phản mạnh."));
    greenBand_ = addBand(LENS(greenLo), LENS(greenHi), {30, 200}, {75, 165},
                         qfTr("Dải màu được coi là viền xanh: kéo hai đầu để mở rộng hoặc thu hẹp. Bấm đúp để đặt lại."));
    refresh();
}

#undef LENS

// Measures on a copy of the recipe and writes nothing until the reading arrives in the callback.
// With no photo open it does nothing.
void LensPanel::autoLens() {
    EditorModel& e = editor();
    if (!e.source()) return;
    Adjustments copy = e.adjustments();
    // Set on the copy only; the recipe gets it together with the measured amounts. For a photo
    // without a usable profile the stored value is carried along unchanged, empty included.
    if (hasProfile(e)) copy.lens.profile = true;
    const std::optional<bool> profile = copy.lens.profile;
    // The profile value is captured by copy because the callback runs after the local adjustments
    // may be gone. The callback then starts from the editor's current adjustments, not from the
    // measured copy.
    auto_->start<LensReading>(copy, measureLens, [profile](EditorModel& editor, const LensReading& r) {
        // Only the measured amounts and the profile: the rest, including
        // changes made while measuring, stays as it is now.
        Adjustments a = editor.adjustments();
        a.lens.caRed = r.red;
        a.lens.caBlue = r.blue;
        a.lens.purple = r.purple;
        a.lens.green = r.green;
        a.lens.profile = profile;
        editor.setAdjustments(a);
        editor.flushCommit();
        // Refused by the editor (it says why): no note claims the amounts.
        if (!(editor.adjustments().lens == a.lens)) return QString();
        // Only four exact zeros count as nothing found; a single 0.5 gives the other note. The
        // zeros have been written by then, so amounts from an earlier run are cleared.
        const bool none = r.red == 0 && r.blue == 0 && r.purple == 0 && r.green == 0;
        return none ? qfTr("Không thấy quang sai màu hay viền màu rõ.")
                    : qfTr("Đã đặt quang sai màu và khử viền theo ảnh.");
    });
}

// Reads the recipe and writes only to widgets. The profile box with its status row and the plain
// sentence exclude each other: one of the two is shown.
void LensPanel::refresh() {
    const EditorModel& e = editor();
    const LensFix& lens = e.adjustments().lens;
    auto_->refresh();

    const bool withProfile = hasProfile(e);
    profile_->setVisible(withProfile);
    statusRow_->setVisible(withProfile);
    sentence_->setVisible(!withProfile);
    if (withProfile) {
        // A stored choice wins over the source's default: stored false stays unticked even if the
        // default is true, and an empty field with default true is ticked.
        const bool on = lens.profile.value_or(e.source()->lensProfileDefault());
        profile_->setChecked(on);
        status_->setText(on ? qfTr("Đang dùng hồ sơ ống kính trong file RAW.")
                            : qfTr("Không dùng hồ sơ ống kính: chỉnh tay bên dưới nếu cần."));
        const QColor colour = on ? kGreen : theme::secondaryText();
        theme::setTextColor(status_, colour);
        statusIcon_->setPixmap(tintedSymbol(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 12,
                                            colour, devicePixelRatioF()));
        // A pixmap does not tell which symbol it was drawn from; the object name keeps that
        // readable through profileStatusIcon().
        statusIcon_->setObjectName(on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    } else {
        // A RAW gets here only when its lens profile is not supported, as hasProfile() would
        // otherwise have been true.
        sentence_->setText(e.source() && e.source()->isRAW()
                               ? qfTr("File RAW này không có thông số ống kính: sửa tay bên dưới.")
                               : qfTr("Ảnh JPEG/TIFF không mang hồ sơ ống kính: sửa tay bên dưới."));
    }

    for (AdjustSlider* s : sliders_) s->refresh();
    // Index 0 is distortion, 1 vignetting and 2 its reach. The reach can be moved once vignetting
    // is not 0, so -20 enables it as well as 20.
    sliders_[2]->setEnabled(lens.vignette != 0);
    // Disabling touches the bar only. The band ends stay in the recipe and show again when the
    // amount is raised.
    purpleBand_->setEnabled(lens.purple != 0);
    greenBand_->setEnabled(lens.green != 0);
    purpleBand_->refresh();
    greenBand_->refresh();
}

}  // namespace qf::ui

/*
 * Builds the rows once in the constructor, then shows, hides and fills them from the editor's
 * state. A changed report goes to refreshReport, which replaces the report and style views where
 * needed and ends in refresh; the running and analysing signals go straight to refresh. The button
 * and the colour picker act on the editor, not on the rows.
 */
#include "ui/ai/AIPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

#include "core/Localization.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "recipe/ColorProfile.h"
#include "ui/ai/AIColors.h"
#include "ui/ai/AIRows.h"
#include "ui/ai/ReportView.h"
#include "ui/ai/StyleGrid.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

// The position here is also the picker's index. refresh relies on camera being 0 and apple being
// 1, so a new order or entry needs a change there too.
constexpr ColorProfile kProfiles[] = {ColorProfile::camera, ColorProfile::apple};

// A 6-point gap, then the row.
QWidget* spaced(QWidget* row, int above, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    // The gap is a margin inside the box, so hiding the returned box removes gap and row together.
    // That is why the members hold the box and not the inner row.
    col->setContentsMargins(0, above, 0, 0);
    col->setSpacing(0);
    col->addWidget(row);
    return box;
}

}  // namespace

AIPanel::AIPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    EditorModel& e = editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto_ = new QPushButton(symbolIcon(QStringLiteral("wand.and.stars")), qfTr("Sửa tự động"), this);
    auto_->setFocusPolicy(Qt::NoFocus);
    auto_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto_->setToolTip(withNativeShortcuts(
        qfTr("Sửa sáng tối, khuôn mặt, màu theo phân tích, giữ phong cách đang chọn (⇧⌘U)")));
    connect(auto_, &QPushButton::clicked, this, [this] { editor().autoAdjust(); });
    col->addWidget(auto_);

    // The expert's note on a faint rounded card.
    auto* card = new RoundedPanel(theme::white(0.05), this);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(8, 8, 8, 8);
    cardRow->setSpacing(6);
    auto* seal = new QLabel(card);
    seal->setPixmap(tintedSymbol(QStringLiteral("checkmark.seal"), 13, aicolor::warning(), devicePixelRatioF()));
    cardRow->addWidget(seal, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(textLabel(qfTr("Chuyên gia đã chỉnh"), theme::font(11, QFont::DemiBold), card));
    // Created empty; refresh fills in the note from the recipe.
    badgeNote_ = textLabel({}, theme::font(11), card);
    theme::setTextColor(badgeNote_, theme::secondaryText());
    words->addWidget(badgeNote_);
    cardRow->addLayout(words, 1);
    badge_ = spaced(card, 6, this);
    col->addWidget(badge_);

    auto* pickRow = new QWidget(this);
    auto* pickLine = new QHBoxLayout(pickRow);
    pickLine->setContentsMargins(0, 0, 0, 0);
    auto* pickLabel = new QLabel(qfTr("Màu gốc"), pickRow);
    pickLabel->setFont(theme::font(11));
    pickLine->addWidget(pickLabel);
    profile_ = new QComboBox(pickRow);
    profile_->setFont(theme::font(11));
    profile_->setFocusPolicy(Qt::NoFocus);
    for (ColorProfile p : kProfiles) profile_->addItem(label(p));
    pickLine->addWidget(profile_, 1);
    // activated fires only when the user picks an entry, not when refresh sets the index, so
    // showing a recipe never writes it back.
    connect(profile_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(std::size(kProfiles))) return;
        // The recipe is copied whole and one field changed, so every other setting survives the
        // write.
        Adjustments recipe = editor().adjustments();
        recipe.profile = kProfiles[index];
        editor().setAdjustments(recipe);
    });
    profileRow_ = spaced(pickRow, 6, this);
    col->addWidget(profileRow_);

    analysing_ = spaced(progressRow(qfTr("Đang phân tích ảnh…"), nullptr, this), 6, this);
    col->addWidget(analysing_);

    reportBox_ = new QWidget(this);
    auto* reportCol = new QVBoxLayout(reportBox_);
    reportCol->setContentsMargins(0, 10, 0, 0);
    reportCol->setSpacing(12);
    col->addWidget(reportBox_);

    connect(&e, &EditorModel::isAutoRunningChanged, this, &AIPanel::refresh);
    connect(&e, &EditorModel::isAnalyzingChanged, this, &AIPanel::refresh);
    connect(&e, &EditorModel::reportChanged, this, &AIPanel::refreshReport);
    // Runs last because it ends in refresh, which touches all the widgets made above; this one
    // call gives each row its first state.
    refreshReport();
}

// Reads everything anew from the editor and keeps no copy, so it may be called at any time and any
// number of times once the constructor has made the widgets.
void AIPanel::refresh() {
    const EditorModel& e = editor();
    const Adjustments& recipe = e.adjustments();
    // The analysis is stored with the report, so a new report enables the button too.
    auto_->setEnabled(!e.isAutoRunning() && e.reportAnalysis().has_value());
    badge_->setVisible(recipe.expertNote.has_value());
    badgeNote_->setText(recipe.expertNote.value_or(QString()));
    const ImageSource* src = e.source().get();
    // Without a photo the source is null, which counts as not RAW: the profile row is hidden and
    // src is not used further.
    const bool raw = src && src->isRAW();
    profileRow_->setVisible(raw);
    if (raw) {
        // Without a camera look there is nothing to choose between, so the picker stays visible
        // but disabled and its tooltip gives the reason.
        const bool hasLook = src->cameraLUT() != nullptr;
        profile_->setEnabled(hasLook);
        profile_->setToolTip(hasLook ? qfTr("Màu máy ảnh: giống ảnh máy chụp ra (Canon Picture Style). Màu trung tính: "
                                            "nhạt hơn, như bộ giải mã RAW cho ra.")
                                     : qfTr("File RAW này không có ảnh JPEG của máy để học màu"));
        const QSignalBlocker quiet(profile_);
        profile_->setCurrentIndex(recipe.profile == ColorProfile::apple ? 1 : 0);
    }
    // The progress row is only for a photo without a report. When a photo is analysed again, the
    // existing report stays on view instead.
    analysing_->setVisible(e.isAnalyzing() && !e.report());
}

// Three outcomes: an equal report keeps both views, a different one deletes and rebuilds them, and
// no report deletes them and hides the box. The two views are made and deleted as a pair, so both
// pointers are null or neither is.
void AIPanel::refreshReport() {
    const auto& report = editor().report();
    if (report_ && (!report || report_->report() != *report)) {
        // Deleting a widget also takes it out of its parent and layout. The pointers must be
        // cleared at once, since the next test uses report_ to decide whether to build.
        delete report_;
        delete styles_;
        report_ = nullptr;
        styles_ = nullptr;
    }
    if (report && !report_) {
        report_ = new ReportView(editor(), *report, reportBox_);
        styles_ = new StyleGrid(editor(), reportBox_);
        reportBox_->layout()->addWidget(report_);
        reportBox_->layout()->addWidget(styles_);
    }
    // Hiding the box also drops its 10-point top margin, so no gap is left at the end of the
    // panel.
    reportBox_->setVisible(report_ != nullptr);
    refresh();
}

}  // namespace qf::ui

#include "ui/library/ReviewBanner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

ReviewBanner::ReviewBanner(LibraryModel& library, QWidget* parent) : QWidget(parent), library_(library) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(8);
    auto* mark = new QLabel(this);
    mark->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), 14, kReportOrange));
    row->addWidget(mark);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(theme::font(11, QFont::Medium));
    row->addWidget(text_);
    row->addStretch(1);
    onlyThese_ = new QCheckBox(qfTr("Chỉ hiện các ảnh này"), this);
    onlyThese_->setFont(theme::font(11));
    onlyThese_->setToolTip(qfTr("Đánh dấu để lưới chỉ hiện các ảnh nên xem lại (có dấu tam giác cam)."));
    row->addWidget(onlyThese_);
    report_ = new QPushButton(qfTr("Xem báo cáo"), this);
    report_->setToolTip(qfTr("Bấm để mở báo cáo chi tiết của lần áp preset này."));
    row->addWidget(report_);
    close_ = new QPushButton(qfTr("Đóng"), this);
    close_->setToolTip(qfTr("Bấm để ẩn thông báo này và bỏ các dấu nên xem lại."));
    row->addWidget(close_);

    connect(onlyThese_, &QCheckBox::toggled, this, [this](bool on) {
        std::optional<PresetReview> review = library_.review();
        if (!review) return;
        review->onlyThese = on;
        library_.setReview(review);
    });
    connect(report_, &QPushButton::clicked, this, [this] { library_.setShowPresetReport(true); });
    connect(close_, &QPushButton::clicked, this, [this] { library_.setReview(std::nullopt); });
    connect(&library_, &LibraryModel::reviewChanged, this, &ReviewBanner::refresh);
    connect(&library_, &LibraryModel::presetRunChanged, this, &ReviewBanner::refresh);
    refresh();
}

void ReviewBanner::refresh() {
    const std::optional<PresetReview>& review = library_.review();
    setVisible(review.has_value());
    report_->setVisible(library_.presetRun() != nullptr);
    const QSignalBlocker block(onlyThese_);
    onlyThese_->setChecked(review && review->onlyThese);
    if (!review) return;
    text_->setText(fill(qfTr("“%@”: %n ảnh khác nhiều so với cả loạt, nên xem lại", nullptr, int(review->reasons.size())),
                        {review->preset}));
}

void ReviewBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withAlpha(kReportOrange, 0.15));
}

}  // namespace qf::ui

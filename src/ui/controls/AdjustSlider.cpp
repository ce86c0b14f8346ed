#include "ui/controls/AdjustSlider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "core/Localization.h"
#include "ui/common/LabelRoom.h"
#include "ui/common/Theme.h"
#include "ui/controls/SliderTips.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/ValueField.h"

namespace qf::ui {

AdjustSlider::AdjustSlider(const SliderSpec& spec, Binding<double> value, QWidget* parent)
    : QWidget(parent), label_(QString::fromUtf8(spec.label)), value_(value), defaultValue_(spec.defaultValue) {
    setFixedHeight(20);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    labelBox_ = new QLabel(qfTr(spec.label), this);
    labelBox_->setFont(theme::font(11));
    // A label a little longer than its 82 points ("Phối cảnh ngang") takes a
    // few points of the track, at the size of every other row.
    labelBox_->setFixedWidth(labelRoom(labelBox_->font(), labelBox_->text(), 82, labelBox_));
    labelBox_->setToolTip(SliderTips::tip(label_));
    labelBox_->installEventFilter(this);
    const SliderRange range{spec.lower, spec.upper, spec.step};
    track_ = new SliderTrack(value, range, spec.defaultValue, spec.track, this);
    track_->setFixedHeight(16);
    track_->setToolTip(SliderTips::trackTip(label_));
    field_ = new ValueField(value, range, spec.decimals, spec.showSign, this);
    field_->setFixedWidth(46);
    field_->setToolTip(qfTr("Bấm vào số để gõ giá trị chính xác."));
    row->addWidget(labelBox_);
    row->addWidget(track_, 1);
    row->addWidget(field_);
    refresh();
}

void AdjustSlider::setRowHelp(const QString& help) {
    // Each child carries a tip of its own, which Qt shows before its parent's:
    // without this the row's help would appear only over the gaps between them.
    setToolTip(help);
    for (QWidget* part : {static_cast<QWidget*>(labelBox_), static_cast<QWidget*>(track_),
                          static_cast<QWidget*>(field_)})
        part->setToolTip(help);
}

bool AdjustSlider::labelDimmed() const { return value_.get() == defaultValue_; }

void AdjustSlider::refresh() {
    QPalette pal = labelBox_->palette();
    pal.setColor(QPalette::WindowText, labelDimmed() ? theme::secondaryText() : theme::text());
    labelBox_->setPalette(pal);
    track_->refresh();
    field_->refresh();
}

bool AdjustSlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labelBox_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        value_.set(defaultValue_);
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qf::ui

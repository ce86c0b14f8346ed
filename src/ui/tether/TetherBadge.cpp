#include "ui/tether/TetherBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "core/Localization.h"
#include "model/tether/TetherModel.h"
#include "ui/common/Icons.h"
#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"
#include "ui/tether/StatusDot.h"

namespace qf::ui {

namespace {
const QColor kOrange(255, 159, 10);
const QColor kGreen(48, 209, 88);
}  // namespace

TetherBadge::TetherBadge(TetherModel& tether, QWidget* parent) : QWidget(parent), tether_(tether) {
    setToolTip(qfTr("Đang chụp nối máy: tên máy và số ảnh đã nhận. Bấm để mở bảng chụp nối."));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(5);
    dot_ = new StatusDot(7, this);
    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(theme::font(11));
    count_ = new QLabel(this);
    count_->setFont(theme::monospacedDigitsFont(11));
    warning_ = new QLabel(this);
    warning_->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), 11, kOrange, devicePixelRatioF()));
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addWidget(name_);
    row->addWidget(count_);
    row->addWidget(warning_);
    connect(&tether, &TetherModel::changed, this, &TetherBadge::refresh);
    refresh();
}

QString TetherBadge::nameText() const { return name_->text(); }
QString TetherBadge::countText() const { return count_->text(); }
QColor TetherBadge::dotColor() const { return dot_->color(); }

void TetherBadge::refresh() {
    dot_->setColor(tether_.lastError() ? kOrange : kGreen);
    if (tether_.cameraName())
        name_->setText(*tether_.cameraName());
    else
        name_->setText(tether_.source() == TetherSource::folder ? qfTr("Thư mục") : qfTr("Đang chờ máy"));
    count_->setText(qfTr("· %n ảnh", nullptr, int(tether_.received())));
    warning_->setVisible(tether_.lastWarning().has_value());
    // The warning is the camera's own text about a photo: shown as is.
    warning_->setToolTip(tether_.lastWarning() ? plainTip(*tether_.lastWarning()) : QString());
}

void TetherBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::white(0.08));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void TetherBadge::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace qf::ui

/*
 * Shows a card with a percentage and a stop button while the editor reports progress of an export
 * or a zoom render. Each connected signal runs refresh(), which reads the editor again and settles
 * visibility, text and position. An export appears at once, a zoom render only after the reveal_
 * timer has fired. stop() tests in the same order as refresh(), so the button acts on the task
 * being shown.
 */
#include "ui/canvas/RenderProgressCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"

namespace qf::ui {

RenderProgressCard::RenderProgressCard(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(theme::font(12));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(pal);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedSize(120, 6);
    stop_ = new QPushButton(qfTr("Dừng"), this);
    row->addWidget(label_);
    row->addWidget(bar_);
    row->addWidget(stop_);
    connect(stop_, &QPushButton::clicked, this, &RenderProgressCard::stop);
    reveal_.setSingleShot(true);
    reveal_.setInterval(500);
    connect(&reveal_, &QTimer::timeout, this, [this] {
        revealed_ = true;
        refresh();
    });
    for (auto signal : {&EditorModel::exportProgressChanged, &EditorModel::zoomProgressChanged,
                        &EditorModel::zoomedChanged})
        connect(&editor_, signal, this, &RenderProgressCard::refresh);
    refresh();
}

void RenderProgressCard::refresh() {
    const std::optional<double> exporting = editor_.exportProgress();
    const std::optional<double> zooming = editor_.zoomed() ? editor_.zoomProgress() : std::nullopt;
    // With no zoom render under way the wait starts over, so the next one has to last the full
    // delay again.
    if (!zooming) {
        reveal_.stop();
        revealed_ = false;
    } else if (!revealed_ && !reveal_.isActive()) {
        // A delay of 0 reveals within this call, without a turn of the event loop.
        if (reveal_.interval() > 0) reveal_.start();
        else revealed_ = true;
    }
    // An export hides a zoom render, and one not yet revealed counts as nothing to show.
    const std::optional<double> done = exporting ? exporting : revealed_ ? zooming : std::nullopt;
    if (!done) {
        hide();
        return;
    }
    const int percent = int(std::lround(*done * 100));
    label_->setText((exporting ? qfTr("Đang xuất ảnh… %1%") : qfTr("Đang dựng ảnh cỡ gốc… %1%"))
                        .arg(formatInteger(percent)));
    stop_->setToolTip(exporting ? qfTr("Dừng xuất ảnh, không lưu tệp nào.")
                                : qfTr("Dừng dựng ảnh cỡ gốc và trở về xem cả ảnh."));
    bar_->setValue(percent);
    // The new text can change the width, so the size is settled before centring: a card 300 wide
    // in a parent 800 wide goes to x 250.
    adjustSize();
    if (parentWidget()) {
        const QWidget* p = parentWidget();
        move((p->width() - width()) / 2, p->height() - height() - 56);
    }
    show();
    raise();
}

void RenderProgressCard::stop() {
    if (editor_.exportProgress()) editor_.stopExport();
    else if (editor_.zoomProgress()) editor_.setZoom(std::nullopt);
}

void RenderProgressCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.9f));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

}  // namespace qf::ui

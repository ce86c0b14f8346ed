/*
 * Turns each CameraDetails it is handed into freshly built label rows and switches the empty note
 * and the map button to match. The outer layout is fixed at construction as note, row column and
 * button, and setDetails() refills only the middle one. The details are kept as a copy, so the
 * button's handler reads the position of the latest set, not of the one shown when it was
 * connected.
 */
#include "ui/meta/CameraDetailsView.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

CameraDetailsView::CameraDetailsView(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    empty_ = new QLabel(qfTr("Ảnh không có thông tin máy ảnh."), this);
    empty_->setFont(theme::font(10));
    theme::setTextColor(empty_, theme::secondaryText());
    col->addWidget(empty_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(2);
    col->addLayout(rows_);
    map_ = new QPushButton(qfTr("Xem vị trí trên bản đồ"), this);
    map_->setFont(theme::font(10));
    map_->setToolTip(qfTr("Mở nơi chụp (theo GPS trong ảnh) bằng ứng dụng Bản đồ."));
    map_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(map_, &QPushButton::clicked, this, [this] {
        if (const auto url = details_.mapURL()) QDesktopServices::openUrl(*url);
    });
    col->addWidget(map_, 0, Qt::AlignLeft);
    // Runs the normal update once without details, so the note and the button get their first
    // visibility from the same code as later ones. It needs all three members above to exist.
    setDetails({});
}

void CameraDetailsView::setDetails(const CameraDetails& details) {
    details_ = details;
    // The old lines live on until the event loop runs again, so both lists are emptied at once and
    // valueLabels() never hands out labels about to go. Deleting a line takes its two child labels
    // with it.
    for (QWidget* w : lines_) w->deleteLater();
    lines_.clear();
    values_.clear();
    for (const CameraDetails::Row& row : details.rows) {
        auto* line = new QWidget(this);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto* label = new QLabel(row.label, line);
        label->setTextFormat(Qt::PlainText);
        label->setFont(theme::font(10));
        label->setFixedWidth(78);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        theme::setTextColor(label, theme::secondaryText());
        auto* value = new QLabel(row.value, line);
        // Without this QLabel guesses the format, and a value that looks like markup would be
        // rendered instead of shown as written.
        value->setTextFormat(Qt::PlainText);
        value->setFont(theme::font(10));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Two lines at most: a longer value is cut after the second.
        value->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(value->font()).lineSpacing())) + 1);
        h->addWidget(label, 0, Qt::AlignTop);
        h->addWidget(value, 1, Qt::AlignTop);
        rows_->addWidget(line);
        // A child made after its parent is on screen starts hidden, so it is shown explicitly.
        line->show();
        lines_ << line;
        values_ << value;
    }
    empty_->setVisible(details.rows.isEmpty());
    map_->setVisible(details.mapURL().has_value());
}

}  // namespace qf::ui

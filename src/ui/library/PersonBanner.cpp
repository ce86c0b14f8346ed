/*
 * Shows the active person filter above the grid and lets the user loosen it, select the photos
 * shown or drop it. The controls write to the library, and its personFilterChanged signal or a
 * reset of the list model brings refresh() back to redraw the strip from the current state. The
 * widget hides itself while no filter is set.
 */
#include "ui/library/PersonBanner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/library/FacePicture.h"
#include "ui/library/LibraryListModel.h"

namespace qf::ui {

namespace {
const QColor kTeal(48, 176, 199);

}  // namespace

PersonBanner::PersonBanner(LibraryListModel& list, QWidget* parent) : QWidget(parent), list_(list) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(8);
    face_ = new QLabel(this);
    face_->setFixedSize(26, 26);
    row->addWidget(face_);
    count_ = new QLabel(this);
    count_->setFont(theme::font(11, QFont::Medium));
    row->addWidget(count_);
    row->addStretch(1);
    loose_ = new QCheckBox(qfTr("Tìm rộng hơn"), this);
    loose_->setFont(theme::font(11));
    loose_->setToolTip(qfTr("Gồm cả ảnh nghiêng mặt, khác nét mặt — có thể lẫn vài người khác"));
    row->addWidget(loose_);
    selectAll_ = new QPushButton(qfTr("Chọn hết"), this);
    selectAll_->setToolTip(qfTr("Bấm để chọn mọi ảnh có người này, rồi xuất hoặc sửa tự động cùng lúc."));
    row->addWidget(selectAll_);
    clear_ = new QPushButton(qfTr("Bỏ lọc"), this);
    clear_->setToolTip(qfTr("Bấm để bỏ lọc theo người và hiện lại mọi ảnh trong thư mục."));
    row->addWidget(clear_);

    LibraryModel& library = list_.library();
    connect(loose_, &QCheckBox::toggled, this, [&library](bool on) {
        // Works on a copy of the filter: only the loose flag changes, the rest is handed back as
        // it was. With no filter set there is nothing to change, and the switch must not create
        // one.
        std::optional<PersonFilter> filter = library.personFilter();
        if (!filter) return;
        filter->loose = on;
        library.setPersonFilter(filter);
    });
    connect(selectAll_, &QPushButton::clicked, this, [this, &library] {
        // Takes the rows of the list model, so photos hidden by another filter are not selected.
        QSet<QString> all;
        for (const LibraryItem& item : list_.items()) all.insert(item.path);
        library.setSelection(all);
    });
    connect(clear_, &QPushButton::clicked, this, [&library] { library.setPersonFilter(std::nullopt); });
    connect(&library, &LibraryModel::personFilterChanged, this, &PersonBanner::refresh);
    // The count is the model's row count, which can change while the person filter stays the same,
    // for instance when a rating filter is set.
    connect(&list_, &QAbstractItemModel::modelReset, this, &PersonBanner::refresh);
    refresh();
}

void PersonBanner::refresh() {
    const std::optional<PersonFilter>& filter = list_.library().personFilter();
    setVisible(filter.has_value());
    if (!filter) return;
    // A filter without a face picture gets a generic person symbol of the same 26-point size.
    if (!filter->face.isNull()) face_->setPixmap(facePicture(filter->face, 26, 13, false));
    else face_->setPixmap(symbolIcon(QStringLiteral("person.crop.circle")).pixmap(26, 26));
    count_->setText(qfTr("Ảnh có người này: %n ảnh (gần giống nhất trước)", nullptr, list_.rowCount()));
    // Setting the box from the filter would otherwise emit toggled and write the filter again from
    // within its own change signal.
    const QSignalBlocker block(loose_);
    loose_->setChecked(filter->loose);
}

void PersonBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor wash = kTeal;
    // At 15 percent opacity the background still shows through the teal.
    wash.setAlphaF(0.15f);
    p.fillRect(rect(), wash);
}

}  // namespace qf::ui

#include "ui/controls/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include "ui/common/Theme.h"

namespace qf::ui {

SegmentedPicker::SegmentedPicker(const QStringList& titles, std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(titles[i]);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(theme::font(11));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_->addButton(b, i);
        row->addWidget(b);
    }
    connect(group_, &QButtonGroup::idClicked, this, [chosen](int id) { chosen(id); });
}

int SegmentedPicker::current() const { return group_->checkedId(); }

void SegmentedPicker::setCurrent(int index) {
    const QSignalBlocker block(group_);
    if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

}  // namespace qf::ui

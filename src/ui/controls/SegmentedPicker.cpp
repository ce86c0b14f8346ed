#include "ui/controls/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

SegmentedPicker::SegmentedPicker(const QStringList& titles, std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    setStyleSheet(segmentedLook());
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = new QToolButton(this);
        markEdge(b, i, int(titles.size()));
        b->setText(literalAmpersands(titles[i]));  // "Black & white" is no mnemonic
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(theme::font(11));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_->addButton(b, i);
        row->addWidget(b);
    }
    connect(group_, &QButtonGroup::idClicked, this, [chosen](int id) { chosen(id); });
}

QString SegmentedPicker::segmentedLook() {
    // The chosen segment stands out as a raised light plate with full-white
    // text; the others sit flat on the track in secondary text. Fusion's own
    // checked look is hardly visible on the dark theme.
    return QStringLiteral(
        "QToolButton { background: rgba(255,255,255,16); color: rgba(255,255,255,150); border: none;"
        " padding: 2px 6px; margin: 0px; }"
        "QToolButton:hover { background: rgba(255,255,255,28); }"
        "QToolButton:checked { background: rgba(255,255,255,92); color: white; border-radius: 4px; }"
        "QToolButton:disabled { color: rgba(255,255,255,60); }"
        "QToolButton[edge=\"first\"] { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
        "QToolButton[edge=\"last\"] { border-top-right-radius: 5px; border-bottom-right-radius: 5px; }");
}

void SegmentedPicker::markEdge(QAbstractButton* segment, int index, int count) {
    if (index == 0) segment->setProperty("edge", QStringLiteral("first"));
    if (index == count - 1) segment->setProperty("edge", QStringLiteral("last"));
}

int SegmentedPicker::current() const { return group_->checkedId(); }

void SegmentedPicker::setCurrent(int index) {
    const QSignalBlocker block(group_);
    if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

}  // namespace qf::ui

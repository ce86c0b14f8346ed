/*
 * Builds a row of exclusive buttons and breaks their titles over lines to fit the row's width.
 * Each button's id in the group is its index, which also picks its entry in ways_, the precomputed
 * ways to show its title. A resize or a new title leads to wrapTitles, which chooses one way per
 * segment by the widths widthFor works out. The least size is taken from the narrowest ways, so a
 * layout can shrink the row below its present width and let the titles wrap.
 */
#include "ui/controls/SegmentedPicker.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

// `chosen` must hold a function, since a click calls it without a test. No segment is checked
// until setCurrent or a click.
SegmentedPicker::SegmentedPicker(const QStringList& titles, std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The row's least width is the one minimumSizeHint gives (titles wrapped),
    // not the sum of the segments as they stand.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    group_->setExclusive(true);
    setStyleSheet(segmentedLook());
    for (int i = 0; i < titles.size(); ++i) {
        auto* b = new QToolButton(this);
        // Marked before the button is shown: a style sheet does not follow a property changed
        // after it has been applied, unless the widget is polished again.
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
    // Taken from the buttons' own text, ampersands already handled, so that wrapTitles can compare
    // the two directly. The group lists its buttons in the order added, which keeps ways_ in step
    // with the ids.
    for (QAbstractButton* b : group_->buttons()) ways_ << waysOf(b->text());
}

// Returns one to three ways, the title itself first. A single word gives one, two words usually
// two, as the split in two and a word a line are then the same and the repeat is dropped.
QStringList SegmentedPicker::waysOf(const QString& title) const {
    const QFontMetrics metrics(theme::font(11), this);
    QString two = title;
    int widest = metrics.horizontalAdvance(title);
    for (qsizetype at = title.indexOf(u' '); at > 0; at = title.indexOf(u' ', at + 1)) {
        const int longer =
            std::max(metrics.horizontalAdvance(title.left(at)), metrics.horizontalAdvance(title.mid(at + 1)));
        // Counting letters, "Blurred original background" has a longest line of 19 when split at
        // the first space and 16 at the second, so the second wins. A split no narrower than the
        // best so far is ignored.
        if (longer < widest) {
            widest = longer;
            two = title.left(at) + u'\n' + title.mid(at + 1);
        }
    }
    QStringList ways{title};
    for (const QString& way : {two, title.split(u' ', Qt::SkipEmptyParts).join(u'\n')})
        if (way != ways.last()) ways << way;
    return ways;
}

void SegmentedPicker::setTitle(int index, const QString& title) {
    QAbstractButton* b = group_->button(index);
    // An unknown index stops here, before it can reach ways_.
    if (!b) return;
    ways_[index] = waysOf(literalAmpersands(title));
    b->setText(ways_[index].first());
    // The least width depends on the new title, and wrapTitles announces a change only when it
    // alters a button's text.
    updateGeometry();
    wrapTitles(width());
}

int SegmentedPicker::widthFor(int index, const QString& text) const {
    // The segment's own size for its text, measured with the text it shows now.
    const QAbstractButton* b = group_->button(index);
    const QFontMetrics metrics(b->font(), b);
    auto widest = [&](const QString& t) {
        int w = 0;
        // Measured line by line, since horizontalAdvance takes no account of line breaks.
        for (const QString& line : t.split(u'\n')) w = std::max(w, metrics.horizontalAdvance(line));
        return w;
    };
    // What the hint adds around the text is kept and only the text's width exchanged: a hint of 70
    // around a text 50 wide gives 50 for a text 30 wide. The button itself is not touched.
    return b->sizeHint().width() - widest(b->text()) + widest(text);
}

// The width assumes the narrowest ways, but the height is that of the titles as they are wrapped
// now.
QSize SegmentedPicker::minimumSizeHint() const {
    int width = 0;
    int height = 0;
    for (int i = 0; i < ways_.size(); ++i) {
        width += widthFor(i, ways_[i].last());
        height = std::max(height, group_->button(i)->sizeHint().height());
    }
    return {width, height};
}

void SegmentedPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    wrapTitles(width());
}

// Starts from one line each time, so a row that grows wider gets its titles unwrapped again.
void SegmentedPicker::wrapTitles(int width) {
    // The widest segment that can wrap further wraps a step, until the row fits.
    QList<int> step(ways_.size(), 0);
    auto shown = [&](int i) { return widthFor(i, ways_[i][step[i]]); };
    auto total = [&] {
        int sum = 0;
        for (int i = 0; i < ways_.size(); ++i) sum += shown(i);
        return sum;
    };
    // Take titles of 60 and 50 that wrap to 40 and 30, in a width of 95: 110 is too much, the
    // first wraps, and 90 fits with the second still on one line.
    while (total() > width) {
        int widest = -1;
        for (int i = 0; i < ways_.size(); ++i)
            if (step[i] + 1 < ways_[i].size() && (widest < 0 || shown(i) > shown(widest))) widest = i;
        // No title can wrap further, so the row stays wider than asked and the loop has to end.
        if (widest < 0) break;
        ++step[widest];
    }
    bool changed = false;
    for (int i = 0; i < ways_.size(); ++i) {
        QAbstractButton* b = group_->button(i);
        // Unchanged titles are skipped, so the layout pass that updateGeometry causes does not set
        // off another at the same width.
        if (b->text() == ways_[i][step[i]]) continue;
        b->setText(ways_[i][step[i]]);
        changed = true;
    }
    // More lines are taller: the rows around take the new height.
    if (changed) updateGeometry();
}

QString SegmentedPicker::segmentedLook() {
    // The chosen segment stands out as a raised light plate with full-white
    // text; the others sit flat on the track in secondary text. Fusion's own
    // checked look is hardly visible on the dark theme.
    return QStringLiteral(
        "QToolButton { background: rgba(255,255,255,16); color: rgba(255,255,255,150); border: none;"
        " padding: 2px 4px; margin: 0px; }"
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

// Gives -1 while no segment is checked.
int SegmentedPicker::current() const { return group_->checkedId(); }

// An index without a button leaves the present choice as it is.
void SegmentedPicker::setCurrent(int index) {
    const QSignalBlocker block(group_);
    if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

// Null when there is no such segment; the button stays owned by the picker.
QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

}  // namespace qf::ui

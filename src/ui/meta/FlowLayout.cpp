/*
 * Breaks a list of item sizes into lines and places the items along them. Both measure(), which
 * answers the size hint and the height for a width, and setGeometry() take their lines from
 * arrange(), so the height promised for a width fits the lines laid out later.
 */
#include "ui/meta/FlowLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace qf::ui {

FlowLayout::FlowLayout(qreal spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QList<FlowLayout::Row> FlowLayout::arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing) {
    QList<Row> rows{Row{}};
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF s = sizes.at(i);
        const Row& last = rows.last();
        // With width 100 and spacing 4, items 40, 50 and 30 wide give 40 + 4 + 50 = 94 on the
        // first line; 94 + 4 + 30 = 128 passes 100, so the third opens a new line.
        if (!last.items.isEmpty() && last.width + spacing + s.width() > width)
            rows.append(Row{{}, last.y + last.height + spacing, 0, 0});
        // Looked up again because the append may have moved the rows and left `last` dangling.
        Row& line = rows.last();
        line.width += s.width() + (line.items.isEmpty() ? 0 : spacing);
        line.height = std::max(line.height, s.height());
        line.items.append(i);
    }
    // The starting line stays empty only when there are no sizes; dropping it makes measure()
    // answer height 0.
    rows.removeIf([](const Row& r) { return r.items.isEmpty(); });
    return rows;
}

QSizeF FlowLayout::measure(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing) {
    const QList<Row> rows = arrange(sizes, width.value_or(std::numeric_limits<qreal>::infinity()), spacing);
    qreal w = 0;
    if (width) w = *width;
    else
        for (const Row& r : rows) w = std::max(w, r.width);
    const qreal h = rows.isEmpty() ? 0 : rows.last().y + rows.last().height;
    return {w, h};
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    // Null past the end is what stops the destructor's loop. The caller owns an item it takes.
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QList<QSizeF> FlowLayout::sizes() const {
    QList<QSizeF> out;
    for (QLayoutItem* item : items_) out << QSizeF(item->sizeHint());
    return out;
}

int FlowLayout::heightForWidth(int width) const { return int(std::ceil(measure(sizes(), width, spacing_).height())); }

QSize FlowLayout::sizeHint() const { return measure(sizes(), std::nullopt, spacing_).toSize(); }

QSize FlowLayout::minimumSize() const {
    QSize largest;
    for (QLayoutItem* item : items_) largest = largest.expandedTo(item->minimumSize());
    return largest;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QList<QSizeF> s = sizes();
    for (const Row& row : arrange(s, rect.width(), spacing_)) {
        qreal x = rect.left();
        for (int i : row.items) {
            // Only the placed position is rounded; x keeps its fraction, so rounding errors do not
            // add up along a line.
            items_.at(i)->setGeometry(QRect(QPoint(int(std::lround(x)), int(std::lround(rect.top() + row.y))),
                                            s.at(i).toSize()));
            x += s.at(i).width() + spacing_;
        }
    }
}

}  // namespace qf::ui

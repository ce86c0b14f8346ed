/*
 * Paints the folder browser's tree and column rows, icon cells, filmstrip items and folder chips.
 * A row, cell or strip item looks its entry up by row number in the shared BrowserRows and asks
 * its owner's callbacks how to show it; a chip uses only the model's display text. The sizeHint
 * methods and the paint methods spell out the same paddings separately, so change them together.
 * Tinted symbols come from one cache, while photos are asked from the feed on each paint and may
 * not be ready.
 */
#include "ui/browser/BrowserDelegates.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "core/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

const QColor kFolderBlue = QColor::fromRgbF(0.36f, 0.62f, 0.95f);

// A symbol drawn in one colour, made once per size and scale: painting a
// row never renders an SVG.
const QPixmap& symbol(const QString& name, int side, const QColor& color, qreal pixelRatio) {
    // The key holds everything that changes the pixels, alpha included (HexArgb), so one symbol at
    // two opacities makes two entries. Entries are not evicted. The returned reference points into
    // the hash, and a later insertion can move its contents, so draw with it before calling
    // symbol() again.
    static QHash<QString, QPixmap> cache;
    const QString key = name + u'|' + QString::number(side) + u'|' + color.name(QColor::HexArgb) + u'|' +
                        QString::number(pixelRatio);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, tintedSymbol(name, side, color, pixelRatio));
    return *it;
}

// Symbols are rendered at the density of the screen the view is on; without a widget the
// application's ratio stands in.
qreal ratioOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->devicePixelRatioF() : qApp->devicePixelRatio();
}

void drawSymbol(QPainter* p, const QString& name, const QRectF& box, const QColor& color, qreal ratio) {
    // The side is rounded down to stay inside the box, with a floor of 1 for a collapsed box:
    // 41.04 gives 41, and 0.5 gives 1.
    const int side = std::max(1, int(std::floor(std::min(box.width(), box.height()))));
    const QPixmap& pm = symbol(name, side, color, ratio);
    // Centring needs the size in points; at ratio 2 the pixel size would be twice as large and
    // shift the symbol up and left.
    const QSizeF size = pm.deviceIndependentSize();
    p->drawPixmap(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), pm);
}

}  // namespace

// The palette is read on each call, so a changed highlight colour shows at the next repaint. The
// opacity replaces the palette colour's own alpha.
QColor accent(double opacity) {
    QColor c = qApp->palette().color(QPalette::Highlight);
    c.setAlphaF(float(opacity));
    return c;
}

void paintEntryPicture(QPainter* p, const QRectF& box, const FolderBrowserModel::Entry& entry, ThumbnailFeed& feed,
                       qreal pixelRatio) {
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    if (entry.isDir) {
        // A margin of 12% on each side leaves 76% for the symbol: in a 54-point picture it is 41
        // points wide.
        drawSymbol(p, QStringLiteral("folder.fill"), square.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12),
                   kFolderBlue, pixelRatio);
        return;
    }
    // The feed is asked in device pixels, so 54 points at ratio 2 become 108 by 108. A box that
    // rounds to nothing skips the feed and ends at the placeholder.
    const QSize boxPx = (square.size() * pixelRatio).toSize();
    const ThumbnailFeed::Thumb thumb = boxPx.isEmpty() ? ThumbnailFeed::Thumb{} : feed.thumbnail(entry.url, boxPx, pixelRatio);
    if (thumb.state == ThumbnailFeed::State::ready && !thumb.pixmap.isNull()) {
        const QSizeF size = thumb.pixmap.deviceIndependentSize();
        p->drawPixmap(QPointF(square.center().x() - size.width() / 2, square.center().y() - size.height() / 2),
                      thumb.pixmap);
        return;
    }
    // Reached while the thumbnail is not ready, and also when it is ready but holds no pixmap.
    // Only this branch changes pen, brush and hints, so only it saves the painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::white(0.06));
    p->drawRoundedRect(square, 3, 3);
    p->restore();
}

// ---- Entry rows

EntryRowDelegate::EntryRowDelegate(BrowserRows& rows, LookFor look, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), look_(std::move(look)) {}

// The left edge repeats the start of `x` in paint(); if the two drift apart, clicks miss the drawn
// chevron. Each level indents by 14 and a negative depth counts as 0: depth 2 in a row starting at
// 0 gives 4 + 28 = 32.
QRect EntryRowDelegate::chevronRect(const QRect& row, int depth) {
    const int left = row.left() + 4 + std::max(depth, 0) * 14;
    return QRect(left, row.center().y() - 10, 20, 20);
}

QSize EntryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {100, rowHeight}; }

void EntryRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // An index can outlast the row it was made for, so the row number is checked before
    // rows_.at().
    if (!index.isValid() || index.row() >= rows_.rowCount()) return;
    const BrowserRows::Row& row = rows_.at(index.row());
    const Look look = look_ ? look_(row) : Look{};
    const qreal ratio = ratioOf(option);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (look.selected) {
        p->setPen(Qt::NoPen);
        p->setBrush(accent(0.35));
        p->drawRoundedRect(QRectF(r), 4, 4);
    }
    qreal x = r.left() + 4 + std::max(row.depth, 0) * 14;
    // Leading slot: the chevron, or a blank of its size so names line up.
    if (look.expanded) {
        const QRect chevron = chevronRect(r, row.depth);
        const QPixmap& pm = symbol(QStringLiteral("chevron.right"), 10, theme::secondaryText(), ratio);
        p->save();
        // With the origin moved to the chevron's centre, the quarter turn for an unfolded folder
        // spins it in place, from pointing right to pointing down.
        p->translate(QRectF(chevron).center());
        if (*look.expanded) p->rotate(90);
        const QSizeF size = pm.deviceIndependentSize();
        p->drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), pm);
        p->restore();
    }
    // What matters is whether the optionals are set, not their values: a folded chevron or a count
    // of 0 still reserves the slot. At depth 2 the icon then starts at 32 + 24 = 56 and the name
    // at 78; with neither set, they start at 32 and 54.
    if (look.expanded || look.count) x += 20 + 4;
    // Icon, 18 points wide.
    const QRectF icon(x, r.center().y() - 8, 18, 16);
    if (row.entry.isDir) drawSymbol(p, QStringLiteral("folder.fill"), icon.adjusted(1, 1, -3, -1), kFolderBlue, ratio);
    else drawSymbol(p, QStringLiteral("photo"), icon.adjusted(2, 1, -2, -1), theme::secondaryText(), ratio);
    x += 18 + 4;
    // From here the row fills from its right edge inwards: each item drawn moves `right` left by
    // its width plus a gap, and the name gets what remains between `x` and `right`.
    qreal right = r.right() - 4;
    if (look.trailingChevron) {
        drawSymbol(p, QStringLiteral("chevron.right"), QRectF(right - 12, r.center().y() - 4, 8, 8),
                   theme::tertiaryText(), ratio);
        right -= 12 + 4;
    }
    if (look.count && *look.count > 0) {
        const QFont digits = theme::monospacedDigitsFont(10);
        const QString text = fill(qfTr("%lld"), {QString::number(*look.count)});
        const qreal w = QFontMetricsF(digits).horizontalAdvance(text);
        p->setFont(digits);
        p->setPen(theme::secondaryText());
        p->drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 4;
    }
    const QFont font = theme::font(12);
    p->setFont(font);
    p->setPen(theme::text());
    // In a narrow or deeply indented row `right` can fall left of `x`, so the width is held at 0.
    // Eliding in the middle keeps the start of the name and its ending readable.
    const QString name = QFontMetricsF(font).elidedText(entryName(row.entry.url), Qt::ElideMiddle, std::max(0.0, right - x));
    p->drawText(QRectF(x, r.top(), std::max(0.0, right - x), r.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    p->restore();
}

// ---- Icon cells

IconCellDelegate::IconCellDelegate(BrowserRows& rows, ThumbnailFeed& feed, std::function<qreal()> side,
                                   std::function<bool(const QString&)> selected, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), feed_(feed), side_(std::move(side)), selected_(std::move(selected)) {}

// From top to bottom: inset, picture, gap, name line, inset. A side of 64 gives 3 + 64 + 2 + 13 +
// 3 = 85.
qreal IconCellDelegate::cellHeight(qreal side) { return 3 + side + 2 + 13 + 3; }

QSize IconCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const qreal side = side_();
    // The height is rounded up so a fractional side does not cut the bottom of the cell: a side of
    // 64.5 needs 85.5 and gets 86.
    return QSize(int(side + 6), int(std::ceil(cellHeight(side))));
}

void IconCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rows_.rowCount()) return;
    const BrowserRows::Row& row = rows_.at(index.row());
    const qreal side = side_();
    const QRectF slot(option.rect);
    // The frame: picture and name inset by 3, centred in the grid slot.
    const QRectF frame(slot.center().x() - (side + 6) / 2, slot.top(), side + 6, cellHeight(side));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The highlight goes down before the picture and name, which would otherwise be tinted by it.
    if (selected_ && selected_(row.entry.url)) {
        p->setPen(Qt::NoPen);
        p->setBrush(accent(0.35));
        p->drawRoundedRect(frame, 5, 5);
    }
    const QRectF picture(frame.left() + 3, frame.top() + 3, side, side);
    paintEntryPicture(p, picture, row.entry, feed_, ratioOf(option));
    const QFont font = theme::font(9);
    p->setFont(font);
    p->setPen(theme::text());
    const QRectF nameBox(frame.left() + 3, picture.bottom() + 2, side, 13);
    p->drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
                QFontMetricsF(font).elidedText(entryName(row.entry.url), Qt::ElideMiddle, side));
    p->restore();
}

// ---- Filmstrip items

StripItemDelegate::StripItemDelegate(BrowserRows& rows, ThumbnailFeed& feed, std::function<bool(const QString&)> current,
                                     QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), feed_(feed), current_(std::move(current)) {}

// The extra 4 points of width become the gap between neighbouring pictures, as paint() centres the
// picture in the item.
QSize StripItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {side + 4, side}; }

void StripItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rows_.rowCount()) return;
    const BrowserRows::Row& row = rows_.at(index.row());
    const QRectF box(QPointF(option.rect.center()) - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    paintEntryPicture(p, box, row.entry, feed_, ratioOf(option));
    if (current_ && current_(row.entry.url)) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(accent(), 2));
        p->setBrush(Qt::NoBrush);
        // The 2-point pen straddles its path, so moving the path in by 1 puts the outer edge of
        // the frame on the picture's edge.
        p->drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        p->restore();
    }
}

// ---- Folder chips

QSize FolderChipDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    const int text = int(std::ceil(QFontMetricsF(theme::font(10)).horizontalAdvance(name)));
    // Padding, symbol, gap, text, padding, then the space to the next chip. A name 40 points wide
    // gives 76, of which paint() fills 72 with the capsule and leaves 25 to 65 for the text,
    // exactly its 40.
    return {7 + 14 + 4 + text + 7 + 4, 22};
}

void FolderChipDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRectF chip = QRectF(option.rect).adjusted(0, 1, -4, -1);  // 4 points between chips
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::white(0.08));
    // A radius of half the height rounds both ends into a capsule.
    p->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    drawSymbol(p, QStringLiteral("folder.fill"), QRectF(chip.left() + 7, chip.center().y() - 6, 14, 12), theme::text(),
               ratioOf(option));
    p->setFont(theme::font(10));
    p->setPen(theme::text());
    p->drawText(chip.adjusted(7 + 14 + 4, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft,
                index.data(Qt::DisplayRole).toString());
    p->restore();
}

}  // namespace qf::ui

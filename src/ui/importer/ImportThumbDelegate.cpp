/*
 * Paints a cell in layers: a rounded grey box, the thumbnail, the mark, the badge, then the file
 * name below the box. What to draw comes from the index's roles and from the feed, which is asked
 * again on each paint; the sizes come from the view. A thumbnail that is neither ready nor failed
 * leaves the box plain grey.
 */
#include "ui/importer/ImportThumbDelegate.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/Localization.h"
#include "core/PrintableText.h"
#include "ui/common/Theme.h"
#include "ui/importer/ImportPickerGrid.h"
#include "ui/library/CellGlyphs.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

// Everything is placed from the box's top left corner. For a box at 0,0 the dark plate spans 3 to
// 20 and the square in it 6 to 17; the plate keeps the white lines readable on a bright picture.
void drawMark(QPainter* p, const QRectF& box, bool on, const QColor& accent) {
    const QRectF back(box.left() + 3, box.top() + 3, 17, 17);
    QPainterPath round;
    round.addRoundedRect(back, 3, 3);
    p->fillPath(round, theme::black(0.4));
    const QRectF square = back.adjusted(3, 3, -3, -3);
    if (on) {
        QPainterPath filled;
        filled.addRoundedRect(square, 2, 2);
        p->fillPath(filled, accent);
        QPen pen(Qt::white, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p->setPen(pen);
        // For a square from 6 to 17 the tick runs from (8.5, 11.5) down to (11, 14.5) and up to
        // (14.8, 8.5).
        const QPointF a(square.left() + 2.5, square.center().y()), b(square.center().x() - 0.5, square.bottom() - 2.5),
            c(square.right() - 2.2, square.top() + 2.5);
        p->drawPolyline(QPolygonF(QList<QPointF>{a, b, c}));
    } else {
        p->setPen(QPen(Qt::white, 1.2));
        // Without this the outline would be filled with whatever brush the painter carries.
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(square, 2, 2);
    }
}

void drawTakenBadge(QPainter* p, const QRectF& box) {
    const QFont font = theme::font(8, QFont::Bold);
    const QString text = qfTr("Đã nhập");
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
    // Anchored on the right, so a longer translation grows to the left. A text 40 wide makes a
    // badge of 46, which in a box ending at 120 starts at 71.
    const QRectF badge(box.right() - 3 - size.width(), box.top() + 3, size.width(), size.height());
    QPainterPath round;
    round.addRoundedRect(badge, 2, 2);
    p->fillPath(round, theme::black(0.65));
    p->setFont(font);
    p->setPen(Qt::white);
    p->drawText(badge, Qt::AlignCenter, text);
}

}  // namespace

// The view is also the parent and deletes the delegate; the feed is only referenced and must
// outlive the painting.
ImportThumbDelegate::ImportThumbDelegate(ImportGridView& view, ThumbnailFeed& feed)
    : QStyledItemDelegate(&view), view_(view), feed_(feed) {}

QSize ImportThumbDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return view_.cellSize(); }

void ImportThumbDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString path = index.data(ImportThumbModel::PathRole).toString();
    const bool on = index.data(ImportThumbModel::OnRole).toBool();
    const bool isNew = index.data(ImportThumbModel::NewRole).toBool();
    const QRect cell = option.rect;
    // A thumb width of 100 gives a box 72 high; the name is drawn under it.
    const int boxHeight = qRound(view_.thumbWidth() * 0.72);
    const QRectF box(cell.left(), cell.top(), cell.width(), boxHeight);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, 3, 3);
    p->setOpacity(on ? 1.0 : 0.45);
    p->fillPath(clip, theme::grey(0.16));
    const qreal dpr = p->device()->devicePixelRatioF();
    // The feed is asked in device pixels: a box of 100 by 72 at a ratio of 2 asks for 200 by 144,
    // so the picture stays sharp.
    const QSize device(qRound(box.width() * dpr), qRound(box.height() * dpr));
    const ThumbnailFeed::Thumb thumb = feed_.thumbnail(path, device, dpr);
    if (thumb.state == ThumbnailFeed::State::ready && !thumb.pixmap.isNull()) {
        const QSizeF shown = thumb.pixmap.deviceIndependentSize();
        // Centred at the pixmap's own logical size, not stretched: 90 by 60 in a box of 100 by 72
        // starts 5 in and 6 down.
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                            shown.height());
        p->setClipPath(clip);
        p->drawPixmap(target, thumb.pixmap, thumb.pixmap.rect());
        // The clip must be lifted here, as the name lies outside the box and would not show.
        p->setClipping(false);
    } else if (thumb.state == ThumbnailFeed::State::failed) {
        // Empty, damaged or not a photo: the library grid's "cannot read" cell.
        glyphs::photo(*p, QRectF(box.center().x() - 9, box.center().y() - 9, 18, 18), theme::white(0.3));
    }
    // The marks lie over the dimmed picture, never dimmed themselves.
    p->setOpacity(1.0);
    drawMark(p, box, on, option.palette.color(QPalette::Highlight));
    if (!isNew) drawTakenBadge(p, box);

    const QFont nameFont = theme::font(9);
    p->setFont(nameFont);
    p->setPen(theme::secondaryText());
    // A card's file name as printed: no control or bidirectional character
    // may reverse or break it. On the line's whole room below the picture,
    // so its underscores and marks are not cut.
    const QFontMetricsF fm(nameFont);
    const QString name = fm.elidedText(printableText(QFileInfo(path).fileName()), Qt::ElideMiddle, cell.width());
    // drawText at a point takes the baseline, not the top, so the room above it is added to the
    // gap of 2.
    const double baseline = box.bottom() + 2 + theme::lineRoom(nameFont).above;
    p->drawText(QPointF(cell.left() + (cell.width() - fm.horizontalAdvance(name)) / 2, baseline), name);
    p->restore();
}

}  // namespace qf::ui

#include "ui/library/ThumbCellDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Theme.h"
#include "ui/library/CellGlyphs.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/MarksBadge.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

constexpr qreal kMargin = 4, kRowGap = 3, kMarksHeight = 9, kNameHeight = 12;
constexpr qreal kStar = 7, kStarGap = 1;

const QColor& amber() {
    static const QColor c = QColor::fromRgbF(0.95f, 0.70f, 0.25f);
    return c;
}
const QColor& flagRed() {
    static const QColor c = QColor::fromRgbF(1.0f, 0.4f, 0.35f);
    return c;
}
QColor backing() { return theme::black(0.6); }

const QFont& nameFont() {
    static const QFont f = theme::font(9);
    return f;
}
const QFont& rawFont() {
    static const QFont f = theme::font(7, QFont::Bold);
    return f;
}

QString rawText() { return QStringLiteral("RAW"); }

qreal rawWidth() {
    static const qreal w = QFontMetricsF(rawFont()).horizontalAdvance(rawText()) + 6;
    return w;
}

// The symbols of the culling pill, in drawing order.
struct PillSymbol {
    bool best = false;
    CullInfo::Flag flag{};
};
QList<PillSymbol> pillSymbols(const CullInfo& info) {
    QList<PillSymbol> out;
    if (info.best && info.flags.empty()) out.append(PillSymbol{true, {}});
    for (CullInfo::Flag f : info.flags) out.append(PillSymbol{false, f});
    return out;
}
constexpr qreal kPillSymbol = 9, kPillGap = 3, kPillPad = 3;

}  // namespace

ThumbCellDelegate::ThumbCellDelegate(LibraryModel& library, ThumbnailFeed& feed, QObject* parent)
    : QStyledItemDelegate(parent), library_(library), feed_(feed) {}

qreal ThumbCellDelegate::cellHeight(qreal imageHeight) {
    return kMargin + imageHeight + kRowGap + kMarksHeight + kRowGap + kNameHeight + kMargin;
}

ThumbCellDelegate::Layout ThumbCellDelegate::layout(const QRectF& rowRect, const QString& path, bool isRAW) const {
    Layout l;
    l.cell = rowRect.adjusted(gapX_, gapY_, -gapX_, -gapY_);
    const QRectF inner = l.cell.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    l.box = QRectF(inner.left(), inner.top(), inner.width(), imageHeight_);
    l.marksY = l.box.bottom() + kRowGap + kMarksHeight / 2;
    l.name = QRectF(inner.left(), l.box.bottom() + kRowGap + kMarksHeight + kRowGap, inner.width(), kNameHeight);

    // Top-right: the edited badge, then RAW, the row ending 4 points in.
    qreal right = l.box.right() - 4;
    const qreal top = l.box.top() + 4;
    if (isRAW) {
        l.raw = QRectF(right - rawWidth(), top, rawWidth(), 7 + 4);
        right -= rawWidth() + 3;
    }
    if (library_.edited().contains(path)) l.edited = QRectF(right - 14, top, 14, 14);
    if (l.raw.isValid() && l.edited.isValid()) l.raw.moveTop(top + (14 - l.raw.height()) / 2);
    if (const auto& review = library_.review(); review && review->reasons.contains(path))
        l.review = QRectF(l.box.left() + 4, top, 18, 18);
    if (auto info = library_.cullInfo(path)) {
        const auto symbols = pillSymbols(*info);
        const qreal w = symbols.size() * kPillSymbol + std::max<qsizetype>(0, symbols.size() - 1) * kPillGap;
        const qreal h = kPillSymbol + 2 * kPillPad;
        l.pill = QRectF(l.box.left() + 4, l.box.bottom() - 4 - h, std::max(h, w + 2 * kPillPad), h);
    }
    return l;
}

QSize ThumbCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(int(imageHeight_ / 0.72 + 2 * gapX_), int(cellHeight(imageHeight_) + 2 * gapY_));
}

void ThumbCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString path = index.data(LibraryListModel::PathRole).toString();
    const bool isRAW = index.data(LibraryListModel::RawRole).toBool();
    const Layout l = layout(option.rect, path, isRAW);
    const bool selected = library_.selection().contains(path);
    const bool current = library_.current() == path;
    const std::optional<PhotoFlag> flag = library_.flag(path);
    const bool rejected = flag == PhotoFlag::rejected;

    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    if (selected) {
        p->setPen(Qt::NoPen);
        p->setBrush(theme::white(0.08));
        p->drawRoundedRect(l.cell, 6, 6);
    }

    // The image box and its badges, dimmed together for a rejected photo.
    // No clip path (costly per cell): the box is a rounded fill and a
    // picture that reaches its corners comes with them rounded.
    p->save();
    if (rejected) p->setOpacity(0.4);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::grey(0.17));
    p->drawRoundedRect(l.box, 4, 4);
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QSize boxPx = (l.box.size() * dpr).toSize();
    const ThumbnailFeed::Thumb thumb = boxPx.isEmpty() ? ThumbnailFeed::Thumb{} : feed_.thumbnail(path, boxPx, dpr);
    const QRectF mark(l.box.center().x() - 9, l.box.center().y() - 9, 18, 18);
    switch (thumb.state) {
    case ThumbnailFeed::State::ready: {
        const QSizeF size = thumb.pixmap.deviceIndependentSize();
        const QRectF target(l.box.center().x() - size.width() / 2, l.box.center().y() - size.height() / 2,
                            size.width(), size.height());
        p->drawPixmap(target, thumb.pixmap, QRectF(thumb.pixmap.rect()));
        break;
    }
    case ThumbnailFeed::State::loading: glyphs::spinner(*p, mark, theme::white(0.6), phase_); break;
    case ThumbnailFeed::State::failed: glyphs::photo(*p, mark, theme::white(0.3)); break;
    }
    if (l.edited.isValid()) {
        p->setPen(Qt::NoPen);
        p->setBrush(backing());
        p->drawEllipse(l.edited);
        glyphs::sliders(*p, l.edited.adjusted(3, 3, -3, -3), amber());
    }
    if (l.raw.isValid()) {
        p->setPen(Qt::NoPen);
        p->setBrush(backing());
        p->drawRoundedRect(l.raw, 2, 2);
        p->setPen(theme::text());
        p->setFont(rawFont());
        p->drawText(l.raw, Qt::AlignCenter, rawText());
    }
    if (l.review.isValid()) {
        p->setPen(Qt::NoPen);
        p->setBrush(backing());
        p->drawEllipse(l.review);
        glyphs::warning(*p, l.review.adjusted(4, 4, -4, -4), QColor(255, 149, 0));
    }
    if (l.pill.isValid()) {
        p->setPen(Qt::NoPen);
        p->setBrush(backing());
        p->drawRoundedRect(l.pill, l.pill.height() / 2, l.pill.height() / 2);
        qreal x = l.pill.left() + kPillPad;
        for (const PillSymbol& s : pillSymbols(*library_.cullInfo(path))) {
            const QRectF r(x, l.pill.top() + kPillPad, kPillSymbol, kPillSymbol);
            if (s.best) glyphs::seal(*p, r, QColor(52, 199, 89));
            else switch (s.flag) {
                case CullInfo::Flag::eyesClosed: glyphs::eyeSlash(*p, r, flagRed()); break;
                case CullInfo::Flag::blurry: glyphs::meteringUnknown(*p, r, flagRed()); break;
                case CullInfo::Flag::tooDark: glyphs::moon(*p, r, flagRed()); break;
                case CullInfo::Flag::tooBright: glyphs::sun(*p, r, flagRed()); break;
                }
            x += kPillSymbol + kPillGap;
        }
    }
    p->restore();

    // The border, never dimmed: current wins over selected.
    if (current || selected) {
        const qreal w = current ? 2.5 : 1.5;
        p->setPen(QPen(current ? amber() : theme::white(0.8), w));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(l.box.adjusted(w / 2, w / 2, -w / 2, -w / 2), 4, 4);
    }

    // Marks row: badge, 3 points, five stars 1 point apart, centred.
    const MarksBadge badge(flag, library_.colorLabel(path));
    const qreal starsWidth = 5 * kStar + 4 * kStarGap;
    const qreal rowWidth = badge.width() > 0 ? badge.width() + 3 + starsWidth : starsWidth;
    qreal x = l.box.center().x() - rowWidth / 2;
    if (badge.width() > 0) {
        badge.paint(*p, x, l.marksY);
        x += badge.width() + 3;
    }
    const int stars = library_.rating(path);
    for (int n = 1; n <= 5; ++n) {
        glyphs::star(*p, QRectF(x, l.marksY - kStar / 2, kStar, kStar), n <= stars, n <= stars ? amber() : theme::white(0.18));
        x += kStar + kStarGap;
    }

    // The file name, cut in the middle.
    p->setFont(nameFont());
    p->setPen(theme::secondaryText());
    p->drawText(l.name, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                elidedName(index.data(Qt::DisplayRole).toString(), l.name.width()));
    p->restore();
}

QString ThumbCellDelegate::elidedName(const QString& name, qreal width) const {
    // Names are cut once per width, not on every frame.
    if (width != elidedWidth_) {
        elided_.clear();
        elidedWidth_ = width;
    }
    auto it = elided_.constFind(name);
    if (it != elided_.constEnd()) return *it;
    if (elided_.size() > 20000) elided_.clear();
    const QString cut = QFontMetricsF(nameFont()).elidedText(name, Qt::ElideMiddle, width);
    elided_.insert(name, cut);
    return cut;
}

bool ThumbCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip || !index.isValid()) return false;
    const QString path = index.data(LibraryListModel::PathRole).toString();
    const Layout l = layout(option.rect, path, index.data(LibraryListModel::RawRole).toBool());
    const QPointF at = event->pos();
    QString tip;
    if (l.edited.contains(at)) tip = qfTr("Đã chỉnh");
    else if (l.review.contains(at)) tip = qfTr("Nên xem lại: ") + library_.review()->reasons.value(path);
    else if (l.pill.contains(at)) {
        qreal x = l.pill.left() + kPillPad;
        const CullInfo info = *library_.cullInfo(path);
        for (const PillSymbol& s : pillSymbols(info)) {
            if (at.x() >= x - 1.5 && at.x() < x + kPillSymbol + 1.5)
                tip = s.best ? qfTr("Tấm tốt nhất của loạt %n ảnh", nullptr, int(info.groupSize))
                             : CullInfo::label(s.flag);
            x += kPillSymbol + kPillGap;
        }
    } else if (std::abs(at.y() - l.marksY) <= 6) {
        const MarksBadge badge(library_.flag(path), library_.colorLabel(path));
        const qreal starsWidth = 5 * kStar + 4 * kStarGap;
        const qreal rowWidth = badge.width() > 0 ? badge.width() + 3 + starsWidth : starsWidth;
        tip = badge.toolTipAt(at, l.box.center().x() - rowWidth / 2, l.marksY);
    }
    if (tip.isEmpty()) tip = cellTip_;
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Shown escaped: reasons and names are outside text.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip), view->viewport());
    return true;
}

}  // namespace qf::ui

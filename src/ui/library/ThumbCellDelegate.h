#pragma once
// The thumbnail cell of one photo, painted whole for each row of the grid and
// the filmstrip (never a widget per photo): the image box with the thumbnail
// or a spinner, its badges (edited, RAW, review warning, culling pill), the
// current/selected border, the marks row (flag, label dot, five stars) and
// the middle-elided file name. It reads the tab's library and the thumbnail
// feed while painting; it loads nothing itself and keeps no photo state.
//
// Badge tooltips come from helpEvent; elsewhere the host's tooltip shows.
// File names and reasons are drawn and shown as plain text.
#include <QHash>
#include <QStyledItemDelegate>

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class ThumbnailFeed;

class ThumbCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The parts of one cell, for painting and for hit tests.
    struct Layout {
        QRectF cell;    // the padded cell (the selected background)
        QRectF box;     // the image box
        qreal marksY;   // centre line of the marks row
        QRectF name;
        QRectF edited, raw, review, pill;  // empty when the badge is not drawn
    };

    ThumbCellDelegate(LibraryModel& library, ThumbnailFeed& feed, QObject* parent = nullptr);

    // The height of the image box in points.
    void setImageHeight(qreal height) { imageHeight_ = height; }
    qreal imageHeight() const { return imageHeight_; }
    // Blank space kept around each cell inside its row rectangle (half the gap between cells).
    void setGap(qreal horizontal, qreal vertical) { gapX_ = horizontal, gapY_ = vertical; }
    // The host's tooltip for the cell outside its badges.
    void setCellToolTip(const QString& text) { cellTip_ = text; }
    // Advances the spinners of cells still waiting for their thumbnail.
    void setSpinnerPhase(int phase) { phase_ = phase; }

    // The cell's total height for the image height: margins, box, marks row and name.
    static qreal cellHeight(qreal imageHeight);
    Layout layout(const QRectF& rowRect, const QString& path, bool isRAW) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QString elidedName(const QString& name, qreal width) const;

    LibraryModel& library_;
    ThumbnailFeed& feed_;
    qreal imageHeight_ = 108;
    qreal gapX_ = 3, gapY_ = 3;
    QString cellTip_;
    int phase_ = 0;
    mutable QHash<QString, QString> elided_;  // file name → cut to elidedWidth_
    mutable qreal elidedWidth_ = -1;
};

}  // namespace qf::ui

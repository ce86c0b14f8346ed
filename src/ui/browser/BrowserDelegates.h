#pragma once
// The painting delegates of the folder browser (never a widget per entry):
// the entry row of the tree and the columns (chevron, icon, name, count), the
// icon cell, the filmstrip item and the gallery's folder chip, and the square
// picture of one entry they share: a tinted folder symbol for a folder, else
// the photo's thumbnail from the feed, else a faint placeholder. They read
// the browser model and the feed while painting and load nothing themselves.
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

#include "ui/browser/BrowserRows.h"

namespace qf::ui {

class ThumbnailFeed;

// The square picture of an entry in `box` (its side is the smaller edge).
void paintEntryPicture(QPainter* p, const QRectF& box, const FolderBrowserModel::Entry& entry, ThumbnailFeed& feed,
                       qreal pixelRatio);
// The accent colour of the window at an opacity.
QColor accent(double opacity = 1);

class EntryRowDelegate : public QStyledItemDelegate {
public:
    struct Look {
        std::optional<bool> expanded;  // chevron: none, folded, unfolded
        bool selected = false;
        std::optional<int> count;      // shown when above 0
        bool trailingChevron = false;  // the columns' mark of a folder
    };
    using LookFor = std::function<Look(const BrowserRows::Row&)>;

    EntryRowDelegate(BrowserRows& rows, LookFor look, QObject* parent = nullptr);

    static constexpr int rowHeight = 26;
    // The chevron's clickable frame inside a row's rectangle.
    static QRect chevronRect(const QRect& row, int depth);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BrowserRows& rows_;
    LookFor look_;
};

// One icon cell: picture of `side()` points, the name under it, the
// selection behind both.
class IconCellDelegate : public QStyledItemDelegate {
public:
    IconCellDelegate(BrowserRows& rows, ThumbnailFeed& feed, std::function<qreal()> side,
                     std::function<bool(const QString&)> selected, QObject* parent = nullptr);
    static qreal cellHeight(qreal side);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BrowserRows& rows_;
    ThumbnailFeed& feed_;
    std::function<qreal()> side_;
    std::function<bool(const QString&)> selected_;
};

// One filmstrip item: a 54-point picture, framed in the accent colour when current.
class StripItemDelegate : public QStyledItemDelegate {
public:
    StripItemDelegate(BrowserRows& rows, ThumbnailFeed& feed, std::function<bool(const QString&)> current,
                      QObject* parent = nullptr);
    static constexpr int side = 54;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BrowserRows& rows_;
    ThumbnailFeed& feed_;
    std::function<bool(const QString&)> current_;
};

// One folder button of the gallery: folder symbol and name on a faint capsule.
class FolderChipDelegate : public QStyledItemDelegate {
public:
    explicit FolderChipDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace qf::ui

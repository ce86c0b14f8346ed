#pragma once
// Paints one photo of the import picker from the feed's cache: the picture
// letterboxed on grey (dimmed when not marked), the mark square at the top
// left, "Đã nhập" at the top right for photos taken before, the file name
// shortened in the middle below. Never loads anything itself.
#include <QStyledItemDelegate>

namespace qf::ui {

class ImportGridView;
class ThumbnailFeed;

class ImportThumbDelegate : public QStyledItemDelegate {
public:
    ImportThumbDelegate(ImportGridView& view, ThumbnailFeed& feed);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ImportGridView& view_;
    ThumbnailFeed& feed_;
};

}  // namespace qf::ui

#include "ui/common/ListViewRows.h"

#include <QListView>

namespace qf::ui {

QList<int> rowsInView(const QListView& view) {
    QList<int> out;
    const QAbstractItemModel* model = view.model();
    const int n = model ? model->rowCount() : 0;
    if (n == 0 || !view.isVisible()) return out;
    const QRect area = view.viewport()->rect();
    // The first cell in view: probe the top edge.
    int first = n;
    const QSize step = view.gridSize().isValid() ? view.gridSize() : view.visualRect(model->index(0, 0)).size();
    const int dy = std::max(1, step.height() / 4), dx = std::max(1, step.width() / 2);
    for (int y = 0; y <= std::min(area.height(), step.height()) && first == n; y += dy)
        for (int x = 0; x < area.width() && first == n; x += dx) {
            const QModelIndex i = view.indexAt(QPoint(x, y));
            if (i.isValid()) first = i.row();
        }
    if (first == n) first = 0;
    const bool columnFlow = view.flow() == QListView::TopToBottom || view.isWrapping();
    for (int row = first; row < n; ++row) {
        const QRect r = view.visualRect(model->index(row, 0));
        if (r.intersects(area)) out << row;
        else if (columnFlow ? r.top() > area.bottom() : r.left() > area.right())
            break;
    }
    return out;
}

}  // namespace qf::ui

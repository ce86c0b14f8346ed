#pragma once
// The rows of a list view whose cells intersect its viewport, in order: found
// by probing the top edge for the first one and walking on until the cells
// leave the viewport (rows or cells of one size, in list or wrapping flow).
#include <QList>

class QListView;

namespace qf::ui {

QList<int> rowsInView(const QListView& view);

}  // namespace qf::ui

/*
 * Caches the library's filtered photo list for Qt views and turns the library's signals into a
 * model reset or row repaints. Signals that can change the list end in refresh(), which compares
 * before it resets. Selection and current photo are compared with the copies kept from the last
 * change, to find the rows to repaint. The index rows_ must match items_, since those repaints
 * look their rows up in it.
 */
#include "ui/library/LibraryListModel.h"

#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

namespace qf::ui {

LibraryListModel::LibraryListModel(LibraryModel& library, QObject* parent)
    : QAbstractListModel(parent), library_(library) {
    // Whatever may change which photos pass the filters, or their order.
    for (auto signal :
         {&LibraryModel::itemsChanged, &LibraryModel::pairedJPEGsChanged, &LibraryModel::captureTimesChanged,
          &LibraryModel::searchTextChanged, &LibraryModel::kindFilterChanged, &LibraryModel::editFilterChanged,
          &LibraryModel::minRatingChanged, &LibraryModel::ratingOpChanged, &LibraryModel::flagFilterChanged,
          &LibraryModel::labelFiltersChanged, &LibraryModel::labelNoneChanged, &LibraryModel::sortOrderChanged,
          &LibraryModel::sortDescendingChanged, &LibraryModel::hidePairedJPEGChanged, &LibraryModel::cullFilterChanged,
          &LibraryModel::personFilterChanged})
        connect(&library_, signal, this, &LibraryListModel::refresh);
    // Marks and verdicts may move rows (a filter or sort on them) or only change their look.
    for (auto signal : {&LibraryModel::ratingsChanged, &LibraryModel::flagsChanged, &LibraryModel::labelsChanged,
                        &LibraryModel::editedChanged, &LibraryModel::cullChanged, &LibraryModel::reviewChanged})
        connect(&library_, signal, this, [this] {
            // A reset already makes the views redraw, so the repaint is needed only when the list
            // came out unchanged.
            if (!refresh()) repaintAll();
        });
    // The search reads the photos' metadata.
    connect(&library_.editor(), &EditorModel::metaTickChanged, this, [this] {
        if (!library_.searchText().trimmed().isEmpty()) refresh();
    });
    connect(&library_, &LibraryModel::selectionChanged, this, &LibraryListModel::selectionMoved);
    connect(&library_, &LibraryModel::currentChanged, this, &LibraryListModel::currentMoved);
    connect(&library_, &LibraryModel::thumbVersionBumped, this,
            [this](const QString& path) { repaintPaths({path}); });
    refresh();
    // The starting state counts as painted, so the first change is compared with it and not with
    // an empty selection.
    selection_ = library_.selection();
    current_ = library_.current();
}

int LibraryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant LibraryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    const LibraryItem& it = items_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return it.fileName().toString();
    case PathRole: return it.path;
    case RawRole: return it.isRAW;
    default: return {};
    }
}

bool LibraryListModel::refresh() {
    QList<LibraryItem> now = library_.visible();
    if (now == items_) return false;
    beginResetModel();
    items_ = std::move(now);
    // Rebuilt inside the reset, so slots on modelReset already find rowOf() in step with the
    // items.
    rows_.clear();
    rows_.reserve(items_.size());
    for (int i = 0; i < items_.size(); ++i) rows_.insert(items_.at(i).path, i);
    endResetModel();
    return true;
}

void LibraryListModel::repaintAll() {
    if (!items_.isEmpty()) emit dataChanged(index(0), index(int(items_.size()) - 1));
}

void LibraryListModel::repaintPaths(const QSet<QString>& paths) {
    for (const QString& p : paths) {
        const int row = rowOf(p);
        if (row >= 0) emit dataChanged(index(row), index(row));
    }
}

void LibraryListModel::selectionMoved() {
    const QSet<QString>& now = library_.selection();
    // Only the photos whose selected state flipped.
    QSet<QString> changed = now;
    changed.unite(selection_);
    // Leaves what is in one set but not both: {a, b} before and {b, c} now give {a, b, c} without
    // {b}, so {a, c}. intersect() alters its set, hence the copy.
    changed.subtract(QSet<QString>(now).intersect(selection_));
    selection_ = now;
    // Of 10 rows, 6 changes repaint the whole range with one signal, while 5 go row by row.
    // Changed photos that are not shown count here too; repaintPaths() skips them.
    if (changed.size() > items_.size() / 2) repaintAll();
    else repaintPaths(changed);
}

// Repaints the photo that was current as well as the new one, or the old cell would keep its look.
void LibraryListModel::currentMoved() {
    QSet<QString> changed;
    if (current_) changed.insert(*current_);
    current_ = library_.current();
    if (current_) changed.insert(*current_);
    repaintPaths(changed);
}

}  // namespace qf::ui

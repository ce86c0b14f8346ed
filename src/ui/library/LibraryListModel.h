#pragma once
// The photos one tab shows, as a list model for the grid and the filmstrip:
// LibraryModel::visible() cached once per change, with a path → row index.
// The rows are reset only when the visible list itself changes; a change of
// marks, selection, current photo, edited set or one photo's thumbnail
// repaints only the rows it touches (all rows where the model names none).
//
// Main thread only; lives as long as its tab's library.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

#include "model/library/LibraryItem.h"

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, RawRole };

    explicit LibraryListModel(LibraryModel& library, QObject* parent = nullptr);

    LibraryModel& library() const { return library_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<LibraryItem>& items() const { return items_; }
    const LibraryItem& item(int row) const { return items_.at(row); }
    // The row of a photo, or -1 when it is not shown.
    int rowOf(const QString& path) const { return rows_.value(path, -1); }

    // Reads the visible list again; resets (and answers true) only when it differs.
    bool refresh();

private:
    void repaintAll();
    void repaintPaths(const QSet<QString>& paths);
    void selectionMoved();
    void currentMoved();

    LibraryModel& library_;
    QList<LibraryItem> items_;
    QHash<QString, int> rows_;
    QSet<QString> selection_;          // as last painted
    std::optional<QString> current_;   // as last painted
};

}  // namespace qf::ui

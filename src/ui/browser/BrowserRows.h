#pragma once
// The rows one folder-browser list shows: entries of the shared browser model
// (with their depth in the tree), as a flat list model for a QListView. A new
// list with the same entries only repaints; another list resets the model,
// and the view keeps its scroll position across the reset.
//
// Main thread only.
#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>

#include "model/browser/FolderBrowserModel.h"

namespace qf::ui {

class BrowserRows : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        FolderBrowserModel::Entry entry;
        int depth = 0;
        bool operator==(const Row&) const = default;
    };
    enum Role { UrlRole = Qt::UserRole + 1 };

    explicit BrowserRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(QList<Row> rows);
    static QList<Row> fromEntries(const QList<FolderBrowserModel::Entry>& entries);
    const QList<Row>& rows() const { return rows_; }
    const Row& at(int row) const { return rows_[row]; }
    // The row of an entry, or -1.
    int rowOf(const QString& url) const { return byUrl_.value(url, -1); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Row> rows_;
    QHash<QString, int> byUrl_;
};

// The folder's listing for a view to show, or nothing while a refresh reads
// again the folder the view already shows (`shown`, the folder its rows came
// from): the view keeps its rows, and its place, until the listing lands.
std::optional<QList<FolderBrowserModel::Entry>> listingToShow(FolderBrowserModel& browser, const QString& folder,
                                                               QString& shown);

// The last path component, as shown under an entry.
QString entryName(const QString& url);

}  // namespace qf::ui

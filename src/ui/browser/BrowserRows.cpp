/*
 * Turns a folder's listing into flat rows for a list view. listingToShow() decides whether there
 * is something new to show, fromEntries() wraps the entries as rows, and setRows() stores them,
 * keeping rows_ and the URL index byUrl_ in step.
 */
#include "ui/browser/BrowserRows.h"

namespace qf::ui {

QString entryName(const QString& url) {
    // "/a/b/" and "/a/b" both give "b", while "/" comes back whole instead of as an empty name.
    const QString clean = url.endsWith(u'/') && url.size() > 1 ? url.chopped(1) : url;
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash < 0 || clean.size() == 1 ? clean : clean.mid(slash + 1);
}

std::optional<QList<FolderBrowserModel::Entry>> listingToShow(FolderBrowserModel& browser, const QString& folder,
                                                               QString& shown) {
    QList<FolderBrowserModel::Entry> entries = browser.entries(folder);
    if (!browser.isListed(folder) && shown == folder) return std::nullopt;
    shown = folder;
    return entries;
}

QList<BrowserRows::Row> BrowserRows::fromEntries(const QList<FolderBrowserModel::Entry>& entries) {
    QList<Row> rows;
    rows.reserve(entries.size());
    for (const auto& e : entries) rows.append({e, 0});
    return rows;
}

void BrowserRows::setRows(QList<Row> rows) {
    if (rows == rows_) {
        // Same entries: counts, marks and highlights may have changed.
        if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    byUrl_.clear();
    byUrl_.reserve(rows_.size());
    // Should a URL occur twice, the later row wins, because insert() replaces the earlier value.
    for (int i = 0; i < rows_.size(); ++i) byUrl_.insert(rows_[i].entry.url, i);
    endResetModel();
}

QVariant BrowserRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& r = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole: return entryName(r.entry.url);
    case UrlRole: return r.entry.url;
    default: return {};
    }
}

}  // namespace qf::ui

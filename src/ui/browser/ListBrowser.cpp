/*
 * Shows the model's folder tree as one flat list of rows with a depth each. The model's signals
 * lead to rebuild(), which takes the rows from listRows() or keeps the old ones while folders are
 * being read again. Fold state, highlight and counts are not stored in the rows: the delegate's
 * callback asks the model for them on painting. Scrolling leads to keepReadsInView(), which tells
 * the model which queued reads still matter.
 */
#include "ui/browser/ListBrowser.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "ui/browser/BrowserDelegates.h"
#include "ui/browser/BrowserListView.h"
#include "ui/common/Theme.h"

namespace qf::ui {

ListBrowser::ListBrowser(FolderBrowserModel& browser, BrowserActions actions, QWidget* parent)
    : QWidget(parent), b_(browser), actions_(std::move(actions)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    empty_ = new QLabel(qfTr("Không có thư mục con"), this);
    empty_->setFont(theme::font(11));
    theme::setTextColor(empty_, theme::secondaryText());
    empty_->setContentsMargins(8, 8, 8, 8);
    empty_->hide();
    col->addWidget(empty_);

    rows_ = new BrowserRows(this);
    list_ = new BrowserListView(*rows_, nullptr, this);
    list_->setMargins(4, 4, 4, 4);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setToolTip(qfTr("Bấm vào thư mục để xem bên trong; bấm đúp để mở ảnh của thư mục vào Quillframe. Số bên "
                           "phải là số ảnh."));
    FolderBrowserModel* b = &b_;
    list_->setItemDelegate(new EntryRowDelegate(
        *rows_,
        [b](const BrowserRows::Row& row) {
            EntryRowDelegate::Look look;
            // Painting a row asks for its folder's listing: only rows in view are read.
            const auto s = b->summary(row.entry.url);
            // Left unset only when the summary is known and has no sub-folders, which means no
            // chevron; a folder not yet read still gets one. A summary of {0, 12} gives no chevron
            // and the count 12.
            if (!(s && s->first < 1)) look.expanded = b->expanded().contains(FolderBrowserModel::standardized(row.entry.url));
            look.selected = FolderBrowserModel::same(b->folder(), row.entry.url);
            look.count = s ? s->second : 0;
            return look;
        },
        list_));
    // True only when the press folded or unfolded the row. The test matches the one used for
    // painting, so a folder without a chevron does not toggle.
    list_->onPress = [b](const BrowserRows::Row& row, const QRect& rect, const QPoint& pos) {
        if (!EntryRowDelegate::chevronRect(rect, row.depth).contains(pos)) return false;
        const auto s = b->summary(row.entry.url);
        if (s && s->first < 1) return false;  // no chevron there: a click on the row
        b->toggle(row.entry.url);
        return true;
    };
    // An empty text away from the chevron or where there is none; on it, the text names what a
    // click would do now.
    list_->tipFor = [b](const BrowserRows::Row& row, const QRect& rect, const QPoint& pos) {
        const auto s = b->summary(row.entry.url);
        if ((s && s->first < 1) || !EntryRowDelegate::chevronRect(rect, row.depth).contains(pos)) return QString();
        return b->expanded().contains(FolderBrowserModel::standardized(row.entry.url)) ? qfTr("Gập thư mục")
                                                                                      : qfTr("Mở thư mục để xem bên trong");
    };
    list_->onClick = [b](const BrowserRows::Row& row) { b->pick(row.entry.url); };
    list_->onDoubleClick = [this](const BrowserRows::Row& row) {
        if (actions_.open) actions_.open(row.entry.url);
    };
    list_->menuFor = [this](const BrowserRows::Row& row, QWidget* parent) {
        return makeBrowserMenu(row.entry, b_, actions_, parent);
    };
    col->addWidget(list_, 1);

    connect(list_, &BrowserListView::inViewChanged, this, &ListBrowser::keepReadsInView);
    for (auto signal : {&FolderBrowserModel::revisionChanged, &FolderBrowserModel::expandedChanged,
                        &FolderBrowserModel::rootChanged, &FolderBrowserModel::folderChanged})
        connect(&b_, signal, this, &ListBrowser::rebuild);
}

void ListBrowser::rebuild() {
    // A hidden tree (another mode, another tab) catches up when shown.
    if (!isVisible()) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    QList<BrowserRows::Row> rows;
    const auto pairs = b_.listRows();
    rows.reserve(pairs.size());
    // Fewer rows are believed only when the root and the unfolded folders are listed. If 40 rows
    // are shown and a refresh yields 25 with a listing still outstanding, the 40 stay; once all
    // are listed, the 25 replace them. A different root takes its new rows at once.
    bool partial = !b_.isListed(b_.root());
    for (const auto& [entry, depth] : pairs) {
        rows.append({entry, depth});
        if (!partial && b_.expanded().contains(entry.url) && !b_.isListed(entry.url)) partial = true;
    }
    // While a refresh reads the folders again, the tree keeps its rows (and
    // so its place) instead of emptying and filling up again.
    if (partial && rowsRoot_ == b_.root() && rows.size() < rows_->rowCount()) {
        rows_->setRows(rows_->rows());
    } else {
        // Recorded only with rows that were accepted, so it names the root of what is on show.
        rowsRoot_ = b_.root();
        rows_->setRows(std::move(rows));
    }
    // While the root is still loading, an empty list does not yet mean there are no sub-folders.
    empty_->setVisible(rows_->rowCount() == 0 && !b_.isLoading(b_.root()));
}

void ListBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (dirty_) rebuild();
    // Comes after the rebuild, so the selection is looked for among the current rows.
    if (const auto& selection = b_.selection()) list_->centreOn(*selection);
}

void ListBrowser::keepReadsInView() {
    if (!isVisible()) return;
    // The walk of the tree needs the root and every unfolded folder; the
    // pane's footer needs the current folder; the rest only while in view.
    QSet<QString> wanted = b_.expanded();
    // The set is a copy, so adding to it leaves the model's unfolded folders unchanged.
    wanted << b_.root() << b_.folder();
    for (int row : list_->rowsInView()) wanted << rows_->at(row).entry.url;
    b_.dropQueuedReads(wanted);
}

}  // namespace qf::ui

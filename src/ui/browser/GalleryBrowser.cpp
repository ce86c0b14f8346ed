/*
 * Splits the current folder's listing into a strip of folder chips and a strip of photos, with one
 * photo large between them. rebuild() derives everything from the model, including current_, the
 * photo shown large, which is the selection where possible and the first photo otherwise. Clicks
 * only change the model, and its signals lead back to rebuild(). tellInView() reports to the
 * thumbnail feed which photos are needed, after a rebuild and whenever the strip's visible rows
 * change.
 */
#include "ui/browser/GalleryBrowser.h"

#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "ui/browser/BrowserDelegates.h"
#include "ui/browser/BrowserListView.h"
#include "ui/browser/EntryPicture.h"
#include "ui/common/Theme.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {
constexpr int kStripHeight = 62;

BrowserListView* makeStrip(BrowserRows& rows, QWidget* parent) {
    auto* v = new BrowserListView(rows, nullptr, parent);
    v->setFlow(QListView::LeftToRight);
    // Left-to-right flow without wrapping keeps the items in a single line, so there is nothing to
    // scroll vertically.
    v->setWrapping(false);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setMargins(8, 0, 8, 0);
    return v;
}
}  // namespace

GalleryBrowser::GalleryBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent)
    : QWidget(parent), b_(browser), feed_(feed), actions_(std::move(actions)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(6);

    dirs_ = new BrowserRows(this);
    folders_ = makeStrip(*dirs_, this);
    folders_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folders_->setFixedHeight(24);
    folders_->setUniformItemSizes(false);  // each chip as wide as its name
    folders_->setItemDelegate(new FolderChipDelegate(folders_));
    folders_->tipFor = [](const BrowserRows::Row&, const QRect&, const QPoint&) { return qfTr("Bấm để vào thư mục này"); };
    FolderBrowserModel* b = &b_;
    folders_->onClick = [b](const BrowserRows::Row& row) { b->go(row.entry.url, true); };
    col->addWidget(folders_);

    picture_ = new EntryPicture(feed_, this);
    picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    picture_->setToolTip(qfTr("Bấm đúp để mở ảnh này"));
    // current_ is read at the moment of the double click, so the handler is set once and needs no
    // update when the photo changes.
    picture_->onDoubleClick = [this] {
        if (current_ && actions_.open) actions_.open(*current_);
    };
    col->addWidget(picture_, 1);
    name_ = new QLabel(this);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(theme::font(10));
    name_->setAlignment(Qt::AlignHCenter);
    theme::setTextColor(name_, theme::secondaryText());
    col->addWidget(name_);

    photos_ = new BrowserRows(this);
    strip_ = makeStrip(*photos_, this);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_->horizontalScrollBar()->setFixedHeight(6);
    strip_->setFixedHeight(kStripHeight);
    // The delegate asks for the current photo through the lambda instead of storing it, which is
    // why rebuild() has to repaint the strip after current_ changes.
    strip_->setItemDelegate(new StripItemDelegate(
        *photos_, feed_, [this](const QString& url) { return current_ && *current_ == url; }, strip_));
    strip_->onClick = [b](const BrowserRows::Row& row) { b->setSelection(row.entry.url); };
    strip_->onDoubleClick = [this](const BrowserRows::Row& row) {
        if (actions_.open) actions_.open(row.entry.url);
    };
    col->addWidget(strip_);

    empty_ = new QLabel(qfTr("Thư mục này không có ảnh"), this);
    empty_->setFont(theme::font(11));
    empty_->setAlignment(Qt::AlignCenter);
    theme::setTextColor(empty_, theme::secondaryText());
    col->addWidget(empty_, 1);

    strip_->followThumbnails(feed_);
    connect(strip_, &BrowserListView::inViewChanged, this, &GalleryBrowser::tellInView);
    for (auto signal : {&FolderBrowserModel::folderChanged, &FolderBrowserModel::revisionChanged})
        connect(&b_, signal, this, &GalleryBrowser::rebuild);
    // The rebuild comes first, so the strip already has its new rows when it is asked to centre on
    // the selection.
    connect(&b_, &FolderBrowserModel::selectionChanged, this, [this] {
        rebuild();
        // The strip follows a new selection, once it has been shown.
        if (shown_ && b_.selection()) strip_->centreOn(*b_.selection());
    });
}

void GalleryBrowser::rebuild() {
    if (!isVisible()) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    // While the folder already shown is being read again this gives nothing, and the old rows, the
    // large photo and the labels all stay until the listing lands.
    const auto entries = listingToShow(b_, b_.folder(), rowsFolder_);
    if (!entries) return;
    QList<FolderBrowserModel::Entry> dirs, photos;
    // Both lists keep the order of the listing.
    for (const auto& e : *entries) (e.isDir ? dirs : photos) << e;
    dirs_->setRows(BrowserRows::fromEntries(dirs));
    photos_->setRows(BrowserRows::fromEntries(photos));
    folders_->setVisible(!dirs.isEmpty());

    // With 1.jpg and 2.jpg in the folder, selecting 2.jpg shows 2.jpg; selecting a subfolder, or
    // nothing, falls back to 1.jpg. The fallback does not change the model's selection. Without
    // photos current_ stays empty and the `empty_` label takes the place of the picture.
    current_.reset();
    if (const auto& selection = b_.selection())
        for (const auto& p : photos)
            if (p.url == *selection) current_ = p.url;
    if (!current_ && !photos.isEmpty()) current_ = photos.first().url;

    picture_->setVisible(current_.has_value());
    name_->setVisible(current_.has_value());
    strip_->setVisible(current_.has_value());
    empty_->setVisible(!current_);
    picture_->setEntry(current_ ? std::optional(FolderBrowserModel::Entry{*current_, false}) : std::nullopt);
    name_->setText(current_ ? QFileInfo(*current_).fileName() : QString());
    // The highlight may have moved while the rows stayed the same, so the strip is repainted in
    // any case.
    strip_->viewport()->update();
    tellInView();
}

void GalleryBrowser::tellInView() {
    if (!isVisible()) return;
    QSet<QString> paths;
    for (int row : strip_->rowsInView()) paths << photos_->at(row).entry.url;
    // The large photo needs its thumbnail even when its item is scrolled out of the strip; if it
    // is in view as well, the set holds it once.
    if (current_) paths << *current_;
    feed_.setInView(paths);
}

void GalleryBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes that arrived while the view was hidden are made up for in one rebuild. isVisible()
    // is already true inside showEvent(), so rebuild() gets past its own check.
    if (dirty_) rebuild();
    // Set after the rebuild; from here on a new selection also centres the strip.
    shown_ = true;
}

}  // namespace qf::ui

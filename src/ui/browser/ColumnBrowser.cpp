/*
 * Shows the path from the root to the current folder as a row of lists, with a preview after them.
 * Clicks do not touch the columns: they change the shared browser model, whose signals lead to
 * rebuild(), and that compares the model's folder chain with the columns it has and replaces only
 * the part that differs. rebuild() then refreshes the rows and the preview, fits the inner
 * widget's width and scrolls if the folder is a new one. While the view is hidden nothing is
 * rebuilt; showEvent() catches up.
 */
#include "ui/browser/ColumnBrowser.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "core/Localization.h"
#include "core/PathText.h"
#include "ui/browser/BrowserDelegates.h"
#include "ui/browser/BrowserListView.h"
#include "ui/browser/EntryPicture.h"
#include "ui/common/Theme.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {
constexpr int kDivider = 1;
constexpr int kPreviewSide = 170;

QString parentFolder(const QString& path) {
    // "/a/b" gives "/a"; "/a" and a name without a slash both give "/".
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}
}  // namespace

ColumnBrowser::ColumnBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent)
    : QScrollArea(parent), b_(browser), feed_(feed), actions_(std::move(actions)), first_(std::make_shared<FirstClick>()) {
    setFrameShape(QFrame::NoFrame);
    // The inner widget's size is set by hand in fitInner(), so the scroll area must not resize it
    // too.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    inner_ = new QWidget;
    inner_->setAutoFillBackground(false);
    row_ = new QHBoxLayout(inner_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);

    preview_ = new QWidget(inner_);
    preview_->setFixedWidth(columnWidth);
    auto* pcol = new QVBoxLayout(preview_);
    pcol->setContentsMargins(8, 8, 8, 8);
    pcol->setSpacing(6);
    pcol->addStretch(1);
    auto* picture = new EntryPicture(feed_, preview_);
    picture->setFixedSize(kPreviewSide, kPreviewSide);
    previewPicture_ = picture;
    pcol->addWidget(picture, 0, Qt::AlignHCenter);
    previewName_ = new QLabel(preview_);
    previewName_->setTextFormat(Qt::PlainText);
    previewName_->setFont(theme::font(10));
    previewName_->setAlignment(Qt::AlignHCenter);
    previewName_->setWordWrap(true);
    theme::setTextColor(previewName_, theme::secondaryText());
    pcol->addWidget(previewName_);
    previewOpen_ = new QPushButton(qfTr("Mở ảnh"), preview_);
    previewOpen_->setFont(theme::font(11));
    previewOpen_->setToolTip(qfTr("Mở ảnh này (và thư mục chứa nó) vào Quillframe"));
    connect(previewOpen_, &QPushButton::clicked, this, [this] {
        if (const auto photo = previewPhoto(); photo && actions_.open) actions_.open(*photo);
    });
    pcol->addWidget(previewOpen_, 0, Qt::AlignHCenter);
    pcol->addStretch(1);
    preview_->hide();
    // The preview and the stretch stay at the end of the layout; rebuild() inserts the columns by
    // index in front of them.
    row_->addWidget(preview_);
    row_->addStretch(1);
    setWidget(inner_);

    for (auto signal : {&FolderBrowserModel::folderChanged, &FolderBrowserModel::selectionChanged,
                        &FolderBrowserModel::revisionChanged, &FolderBrowserModel::rootChanged})
        connect(&b_, signal, this, &ColumnBrowser::rebuild);
}

ColumnBrowser::Column ColumnBrowser::makeColumn(const QString& url) {
    Column c;
    c.url = url;
    c.rows = new BrowserRows(inner_);
    c.list = new BrowserListView(*c.rows, first_, inner_);
    c.list->setFixedWidth(columnWidth);
    c.list->setMargins(4, 4, 4, 4);
    c.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.list->setProperty("folder", url);
    FolderBrowserModel* b = &b_;
    // The delegate looks its column up by URL whenever it needs a row's look, because `next` is
    // set by rebuild() after the column has been made and changes as the user walks. A row is
    // highlighted if it leads to the next column or is the selection itself.
    c.list->setItemDelegate(new EntryRowDelegate(
        *c.rows,
        [this, b, url](const BrowserRows::Row& row) {
            EntryRowDelegate::Look look;
            QString next;
            for (const Column& col : columns_)
                if (col.url == url) next = col.next;
            look.selected = (!next.isEmpty() && FolderBrowserModel::same(row.entry.url, next)) ||
                            FolderBrowserModel::same(b->selection(), row.entry.url);
            look.trailingChevron = row.entry.isDir;
            return look;
        },
        c.list));
    // A folder's click walks into that folder, a photo's click returns to the folder of its
    // column. With /a, /a/b and /a/b/c side by side, a click on a photo in /a makes /a current,
    // and rebuild() drops the other two columns.
    c.list->onClick = [b, url](const BrowserRows::Row& row) {
        b->setSelection(row.entry.url);
        b->go(row.entry.isDir ? row.entry.url : url, true);
    };
    c.list->onDoubleClick = [this](const BrowserRows::Row& row) {
        if (actions_.open) actions_.open(row.entry.url);
    };
    c.list->menuFor = [this](const BrowserRows::Row& row, QWidget* parent) {
        return makeBrowserMenu(row.entry, b_, actions_, parent);
    };
    c.divider = new QWidget(inner_);
    c.divider->setFixedWidth(kDivider);
    c.divider->setAutoFillBackground(true);
    QPalette pal = c.divider->palette();
    pal.setColor(QPalette::Window, theme::white(0.1));
    c.divider->setPalette(pal);
    return c;
}

// Gives the selection only if it exists, is not a folder and lies directly in the current folder;
// a failed file system query counts as no photo.
std::optional<QString> ColumnBrowser::previewPhoto() const {
    const auto& selection = b_.selection();
    // Listed folders carry no trailing separator: a folder is told by the file
    // system, asked with the path's own bytes (a name that is not UTF-8).
    if (!selection || selection->endsWith(u'/')) return std::nullopt;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(pathOf(*selection), ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
    // With /a/b/1.jpg still selected and /a current, the parent /a/b differs from /a, so there is
    // no preview.
    if (!FolderBrowserModel::same(parentFolder(*selection), b_.folder())) return std::nullopt;
    return selection;
}

void ColumnBrowser::rebuild() {
    // Work for a hidden view is skipped; showEvent() calls rebuild() each time the view appears.
    if (!isVisible()) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    const QStringList chain = b_.chain(b_.folder());
    // Columns whose folder stays keep their list and scroll position.
    qsizetype keep = 0;
    while (keep < columns_.size() && keep < chain.size() && columns_[keep].url == chain[keep]) ++keep;
    // Drops the columns past the common start of both lists. With /a, /a/b and /a/b/c shown and
    // /a/d now current, `keep` is 1: the last two go, /a stays, and the next loop adds /a/d.
    while (columns_.size() > keep) {
        // Later: the click or menu that moved the folder may still be running inside the list.
        Column c = columns_.takeLast();
        for (QWidget* w : {static_cast<QWidget*>(c.list), c.divider}) {
            row_->removeWidget(w);
            // Hidden at once, since deleteLater() leaves the widget alive until control is back in
            // the event loop.
            w->hide();
            w->deleteLater();
        }
        c.rows->deleteLater();
    }
    for (qsizetype i = keep; i < chain.size(); ++i) {
        Column c = makeColumn(chain[i]);
        // Each column takes two layout places, the list and its divider: column 2 goes to places 4
        // and 5.
        row_->insertWidget(int(2 * i), c.list);
        row_->insertWidget(int(2 * i + 1), c.divider);
        columns_.append(c);
    }
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        // The last column has no next folder, so its `next` is empty and highlights nothing.
        columns_[i].next = i + 1 < chain.size() ? chain[i + 1] : QString();
        const QList<FolderBrowserModel::Entry> entries = b_.entries(columns_[i].url);
        // A folder read again keeps its rows (and the scroll) until the listing lands.
        if (b_.isListed(columns_[i].url) || columns_[i].rows->rowCount() == 0)
            columns_[i].rows->setRows(BrowserRows::fromEntries(entries));
        else
            columns_[i].list->viewport()->update();
    }
    const auto photo = previewPhoto();
    preview_->setVisible(photo.has_value());
    // The cast relies on the constructor, which stores an EntryPicture in previewPicture_.
    static_cast<EntryPicture*>(previewPicture_)->setEntry(
        photo ? std::optional(FolderBrowserModel::Entry{*photo, false}) : std::nullopt);
    if (photo) {
        previewName_->setText(QFileInfo(*photo).fileName());
        feed_.setInView({*photo});
    }
    // Has to come before scrollToCurrent(), because the scroll bar's range follows the inner
    // widget's width.
    fitInner();
    // Only a new folder moves the scroll position; a changed selection or a refresh of the same
    // folder leaves it where the user put it.
    if (shownFolder_ != b_.folder()) {
        shownFolder_ = b_.folder();
        scrollToCurrent();
    }
}

void ColumnBrowser::fitInner() {
    // Three columns and the preview need 3 * 191 + 190 = 763. isVisibleTo() asks whether the
    // preview itself is shown, whatever the state of the widgets above inner_. In a wider viewport
    // the inner widget fills the full width.
    const int width = int(columns_.size()) * (columnWidth + kDivider) + (preview_->isVisibleTo(inner_) ? columnWidth : 0);
    inner_->resize(std::max(width, viewport()->width()), viewport()->height());
}

void ColumnBrowser::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitInner();
}

void ColumnBrowser::scrollToCurrent() {
    // The current folder's column with its trailing edge at the visible trailing edge.
    const int index = int(columns_.size()) - 1;
    // Three columns end at 3 * 191 = 573, so a viewport 400 wide scrolls to 173. If the columns
    // fit, the difference is negative and clamps to the bar's minimum. The preview is not counted.
    const int trailing = (index + 1) * (columnWidth + kDivider);
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(trailing - viewport()->width(), bar->minimum(), bar->maximum()));
}

void ColumnBrowser::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    shownFolder_.clear();  // shown again: scroll to the current folder's column
    rebuild();
}

}  // namespace qf::ui

/*
 * Paints at most one entry, or nothing without one, leaving the drawing to paintEntryPicture(). A
 * new entry or the arrival of its thumbnail schedules a repaint.
 */
#include "ui/browser/EntryPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/browser/BrowserDelegates.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

EntryPicture::EntryPicture(ThumbnailFeed& feed, QWidget* parent) : QWidget(parent), feed_(feed) {
    connect(&feed_, &ThumbnailFeed::arrived, this, [this](const QString& path) {
        if (entry_ && entry_->url == path) update();
    });
}

void EntryPicture::setEntry(std::optional<FolderBrowserModel::Entry> entry) {
    // Lets callers pass the same entry on each of their rebuilds without causing a repaint.
    if (entry_ == entry) return;
    entry_ = std::move(entry);
    update();
}

void EntryPicture::paintEvent(QPaintEvent*) {
    if (!entry_) return;
    QPainter p(this);
    paintEntryPicture(&p, QRectF(rect()), *entry_, feed_, devicePixelRatioF());
}

void EntryPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

}  // namespace qf::ui

#pragma once
// One entry's square picture as a widget (the column preview, the gallery's
// large photo): the side is the smaller of its width and height, centred.
// Repaints when the feed brings the photo's thumbnail; a double click runs
// `onDoubleClick`, a single click nothing.
#include <QWidget>

#include <functional>
#include <optional>

#include "model/browser/FolderBrowserModel.h"

namespace qf::ui {

class ThumbnailFeed;

class EntryPicture : public QWidget {
    Q_OBJECT
public:
    EntryPicture(ThumbnailFeed& feed, QWidget* parent = nullptr);
    void setEntry(std::optional<FolderBrowserModel::Entry> entry);
    const std::optional<FolderBrowserModel::Entry>& entry() const { return entry_; }
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ThumbnailFeed& feed_;
    std::optional<FolderBrowserModel::Entry> entry_;
};

}  // namespace qf::ui

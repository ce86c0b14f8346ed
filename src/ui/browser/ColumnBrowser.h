#pragma once
// The column presentation of the folder browser: the folders from the root
// down to the current folder side by side, 190 points each, in a horizontal
// scroll area, and a preview column while the selected entry is a photo of
// the current folder. A click selects and walks (into a folder, or back to a
// photo's column); a double click opens the entry its first click hit.
//
// Columns whose folder stays are kept with their scroll positions; each
// change of the current folder scrolls its column to the trailing edge.
// Main thread only.
#include <QScrollArea>

#include <memory>

#include "ui/browser/BrowserMenu.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace qf::ui {

class BrowserListView;
class BrowserRows;
class ThumbnailFeed;
struct FirstClick;

class ColumnBrowser : public QScrollArea {
    Q_OBJECT
public:
    ColumnBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent = nullptr);

    static constexpr int columnWidth = 190;

    int columnCount() const { return int(columns_.size()); }
    BrowserListView* column(int i) const { return columns_[i].list; }
    QString columnFolder(int i) const { return columns_[i].url; }
    // The preview column (shown while a photo of the current folder is selected).
    QWidget* preview() const { return preview_; }
    QPushButton* previewOpen() const { return previewOpen_; }
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Column {
        QString url, next;
        BrowserRows* rows = nullptr;
        BrowserListView* list = nullptr;
        QWidget* divider = nullptr;
    };
    Column makeColumn(const QString& url);
    void scrollToCurrent();
    void fitInner();
    std::optional<QString> previewPhoto() const;

    FolderBrowserModel& b_;
    ThumbnailFeed& feed_;
    BrowserActions actions_;
    std::shared_ptr<FirstClick> first_;
    QWidget* inner_;
    QHBoxLayout* row_;
    QList<Column> columns_;
    QWidget* preview_;
    QWidget* previewPicture_;
    QLabel* previewName_;
    QPushButton* previewOpen_;
    QString shownFolder_;  // the folder the view last scrolled to
    bool dirty_ = true;
};

}  // namespace qf::ui

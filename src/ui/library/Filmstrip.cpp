/*
 * Hosts the shared photo list as a single row and keeps its cells centred in the height the scroll
 * bar leaves free. Cell geometry is recomputed on each resize and showing, as it depends on the
 * viewport's height. The current photo is followed through the library's signal while the strip is
 * visible; on showing, the strip catches up with whatever became current in the meantime.
 */
#include "ui/library/Filmstrip.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/PhotoListView.h"
#include "ui/library/ThumbCellDelegate.h"

namespace qf::ui {

namespace {
constexpr int kHeight = 104, kCellWidth = 104, kGap = 2, kEnds = 6, kImageHeight = 62;
}

Filmstrip::Filmstrip(LibraryListModel& list, ThumbnailFeed& feed, QWidget* parent) : QWidget(parent), list_(list) {
    setFixedHeight(kHeight);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    strip_ = new PhotoListView(PhotoListView::Kind::filmstrip, list, feed, this);
    strip_->cellDelegate()->setImageHeight(kImageHeight);
    strip_->cellDelegate()->setCellToolTip(withNativeShortcuts(
        qfTr("Bấm để mở ảnh này. ⌘ + bấm hoặc ⇧ + bấm để chọn nhiều ảnh. Bấm phải để xuất hoặc tìm người.")));
    // A slim bar keeps the 62-point image box and the name inside the
    // 104-point strip. The scroll area sizes its bar from the style, not from
    // a fixed height: the bar's own look says how thick it is.
    strip_->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 6px; background: transparent; border: none; margin: 0px; }"
        "QScrollBar::handle:horizontal { background: rgba(255,255,255,70); border-radius: 3px; min-width: 24px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; border: none; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }"));
    QPalette pal = strip_->palette();
    // Matches the colour that paintEvent fills behind the strip, so the list and its surroundings
    // look like one surface.
    pal.setColor(QPalette::Base, theme::grey(0.12));
    strip_->setPalette(pal);
    col->addWidget(strip_);
    LibraryModel& library = list.library();
    connect(&library, &LibraryModel::currentChanged, this, [this, &library] {
        // A hidden strip does not scroll; showEvent centres the current photo when it appears.
        if (const auto current = library.current(); current && isVisible()) strip_->centreOn(*current, true);
    });
}

void Filmstrip::layoutCells() {
    const int inner = strip_->viewport()->height();
    const qreal cellH = ThumbCellDelegate::cellHeight(kImageHeight);
    // Half the gap goes on each side of a cell, and the spare height is split above and below. If
    // the cell is taller than the viewport, the spare height counts as 0.
    strip_->cellDelegate()->setGap(kGap / 2.0, std::max<qreal>(0, (inner - cellH) / 2));
    // The cell's own half gap is taken off the end margins: 6 - 1 = 5, plus the cell's 1, puts the
    // first cell 6 points from the edge.
    strip_->setMargins(QMargins(kEnds - kGap / 2, 0, kEnds - kGap / 2, 0));
    // A grid step is 104 + 2 = 106 points wide. The floor of 1 keeps the grid size from being
    // empty while the viewport has no height yet.
    strip_->setGridSize(QSize(kCellWidth + kGap, std::max(1, inner)));
}

void Filmstrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCells();
}

void Filmstrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutCells();
    if (const auto current = list_.library().current()) {
        const QString path = *current;
        // Centring waits for the event loop, so that pending layout work can settle first. The
        // path is copied into the callback, and with this as context the callback is dropped if
        // the strip is destroyed before it runs.
        QTimer::singleShot(0, this, [this, path] { strip_->centreOn(path, false); });
    }
}

void Filmstrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.12));
}

}  // namespace qf::ui

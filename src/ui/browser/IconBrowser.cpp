/*
 * Shows the entries of the current folder as a wrapping grid whose cell size follows a slider. The
 * model's folder and revision signals lead to rebuild(), which fills the rows that the grid and
 * its delegate read; slider, show and resize events lead to layoutGrid(), which derives the slot
 * size from side_ and the viewport. A change that arrives while the widget is hidden only sets
 * dirty_, and the next show event catches up.
 */
#include "ui/browser/IconBrowser.h"

#include <QSlider>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/Settings.h"
#include "ui/browser/BrowserDelegates.h"
#include "ui/browser/BrowserListView.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {
const QString kSizeKey = QStringLiteral("browser.iconSize");
constexpr int kColumnGap = 6, kRowGap = 8, kPadding = 8;
}  // namespace

// The stored size is clamped to the slider's range, so a stored 300 gives a side of 200.
IconBrowser::IconBrowser(FolderBrowserModel& browser, ThumbnailFeed& feed, BrowserActions actions, QWidget* parent)
    : QWidget(parent), b_(browser), feed_(feed), actions_(std::move(actions)),
      side_(std::clamp(Settings::shared().doubleValue(kSizeKey, defaultSize), 56.0, 200.0)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    rows_ = new BrowserRows(this);
    grid_ = new BrowserListView(*rows_, nullptr, this);
    grid_->setViewMode(QListView::ListMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMargins(kPadding, kPadding, kPadding, kPadding);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // a steady width for the columns
    FolderBrowserModel* b = &b_;
    // The delegate gets the side and the selection through callbacks, so it reads the current
    // values when it asks and needs no replacing when they change.
    grid_->setItemDelegate(new IconCellDelegate(
        *rows_, feed_, [this] { return side_; },
        [b](const QString& url) { return FolderBrowserModel::same(b->selection(), url); }, grid_));
    grid_->onClick = [b](const BrowserRows::Row& row) { b->setSelection(row.entry.url); };
    grid_->onDoubleClick = [this](const BrowserRows::Row& row) {
        if (row.entry.isDir) b_.go(row.entry.url, true);
        else if (actions_.open) actions_.open(row.entry.url);
    };
    grid_->tipFor = [](const BrowserRows::Row& row, const QRect&, const QPoint&) {
        return row.entry.isDir ? qfTr("Bấm đúp để vào thư mục") : qfTr("Bấm đúp để mở ảnh");
    };
    grid_->menuFor = [this](const BrowserRows::Row& row, QWidget* parent) {
        return makeBrowserMenu(row.entry, b_, actions_, parent);
    };
    col->addWidget(grid_, 1);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(56, 200);
    // Set before valueChanged is connected, so restoring the size neither writes the setting nor
    // lays out the grid.
    slider_->setValue(int(std::lround(side_)));
    slider_->setToolTip(qfTr("Kéo để đổi cỡ ảnh nhỏ"));
    auto* sliderRow = new QVBoxLayout;
    sliderRow->setContentsMargins(10, 4, 10, 4);
    sliderRow->addWidget(slider_);
    col->addLayout(sliderRow);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        side_ = value;
        Settings::shared().setDouble(kSizeKey, side_);
        layoutGrid();
    });

    grid_->followThumbnails(feed_);
    connect(grid_, &BrowserListView::inViewChanged, this, [this] {
        // Built anew on each change, so photos scrolled out of view drop from the set; folders are
        // left out.
        QSet<QString> paths;
        for (int row : grid_->rowsInView())
            if (!rows_->at(row).entry.isDir) paths << rows_->at(row).entry.url;
        feed_.setInView(paths);
    });
    for (auto signal : {&FolderBrowserModel::folderChanged, &FolderBrowserModel::revisionChanged})
        connect(&b_, signal, this, &IconBrowser::rebuild);
    connect(&b_, &FolderBrowserModel::selectionChanged, grid_->viewport(), qOverload<>(&QWidget::update));
}

void IconBrowser::rebuild() {
    if (!isVisible()) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    // Without a listing to show, the present rows stay.
    if (const auto entries = listingToShow(b_, b_.folder(), rowsFolder_)) rows_->setRows(BrowserRows::fromEntries(*entries));
}

void IconBrowser::layoutGrid() {
    // Columns at least `side` (+ the cell's frame) wide, as many as fit,
    // sharing the row's width; 6 points between columns, 8 between rows.
    const int width = std::max(1, grid_->viewport()->width());
    // With side 84 and a width of 400, a cell is 90 and int(406 / 96) gives 4 columns, each slot
    // max(90, 100) = 100 wide. A width of 50 gives 0 columns, raised to 1, and the slot keeps the
    // cell's 90.
    const double cell = side_ + 6;
    const int n = std::max(1, int((width + kColumnGap) / (cell + kColumnGap)));
    const int slot = std::max(int(cell), width / n);
    grid_->setGridSize(QSize(slot, int(std::ceil(IconCellDelegate::cellHeight(side_))) + kRowGap));
    grid_->doItemsLayout();
}

void IconBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible here, so rebuild() passes its hidden check.
    if (dirty_) rebuild();
    layoutGrid();
}

void IconBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGrid();
}

}  // namespace qf::ui

/*
 * Shows the session's photos in three layers: a list model holding their paths, a view that lays
 * them out in columns, and a widget that adds the tool row. A new item list resets the model; the
 * view then recomputes its cells and tells the feed which paths are on screen, and each arriving
 * thumbnail repaints its own cell through the path-to-row table. Marks travel the other way: a
 * click or button calls the session, whose chosenChanged signal repaints the cells and the count.
 * Model and view rely on the path list and that table changing together.
 */
#include "ui/importer/ImportPickerGrid.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/importer/ImportSession.h"
#include "ui/common/Theme.h"
#include "ui/importer/ImportThumbDelegate.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

const QString kThumbSize = QStringLiteral("import.thumbSize");
constexpr int kGap = 6;
constexpr int kPadding = 4;
// Used both as the view's preferred height and as its maximum, so the grid may shrink but not grow
// past it.
constexpr int kGridHeight = 440;

}  // namespace

// ---- Model -----------------------------------------------------------------

ImportThumbModel::ImportThumbModel(ImportSession& session, QObject* parent) : QAbstractListModel(parent), session_(session) {
    connect(&session, &ImportSession::itemsChanged, this, &ImportThumbModel::itemsChanged);
    // Marks are not stored per row, so a change repaints all rows for OnRole. The empty check
    // avoids building an index for row -1.
    connect(&session, &ImportSession::chosenChanged, this, [this] {
        if (!paths_.isEmpty()) emit dataChanged(index(0), index(int(paths_.size()) - 1), {OnRole});
    });
    itemsChanged();
}

// Compares the new paths, order included, with the rows shown. An equal list needs only a repaint,
// which spares the view a reset and a full layout; any added, removed or moved photo takes the
// reset path.
void ImportThumbModel::itemsChanged() {
    QStringList paths;
    paths.reserve(session_.items().size());
    for (const Importer::Item& item : session_.items()) paths << item.url;
    if (paths == paths_) {
        // Only the new-photo marks changed.
        if (!paths_.isEmpty()) emit dataChanged(index(0), index(int(paths_.size()) - 1), {NewRole, Qt::ToolTipRole});
        return;
    }
    beginResetModel();
    paths_ = std::move(paths);
    rows_.clear();
    rows_.reserve(paths_.size());
    // Filled before endResetModel, because slots of the reset signal may already call rowOf.
    for (int i = 0; i < paths_.size(); ++i) rows_.insert(paths_[i], i);
    endResetModel();
}

// A flat list: a valid parent is itself a photo and has no children.
int ImportThumbModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(paths_.size()); }

// Only the paths are cached here. Marked and new are looked up in the session on each call, so a
// dataChanged signal is enough to show their latest state.
QVariant ImportThumbModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= paths_.size()) return {};
    const QString& path = paths_[index.row()];
    switch (role) {
    case PathRole: return path;
    case Qt::DisplayRole: return QFileInfo(path).fileName();
    case OnRole: return session_.chosen().contains(path);
    case NewRole: return session_.fresh().contains(path);
    case Qt::ToolTipRole:
        return session_.fresh().contains(path)
                   ? qfTr("Bấm để đánh dấu hoặc bỏ đánh dấu ảnh này.")
                   : qfTr("Ảnh này đã nhập trước đây. Bấm để đánh dấu nếu vẫn muốn chép lại.");
    default: return {};
    }
}

// ---- View ------------------------------------------------------------------

ImportGridView::ImportGridView(ImportThumbModel& model, ThumbnailFeed& feed, QWidget* parent)
    : QListView(parent), model_(model), feed_(feed) {
    setModel(&model);
    setItemDelegate(new ImportThumbDelegate(*this, feed));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // rowsInView divides the scroll bar's value by a cell height in pixels, so scrolling has to be
    // counted in pixels too.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that came and went would change the viewport width, and with it the cell width
    // relayout computes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setViewportMargins(kPadding, kPadding, kPadding, kPadding);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(&feed, &ThumbnailFeed::arrived, this, [this](const QString& path) {
        // The feed reports by path; one that is no longer in the list gives -1 and is ignored.
        const int row = model_.rowOf(path);
        if (row >= 0) update(model_.index(row));
    });
    // Connected after setModel, so the view's own reset handling has already run. relayout goes
    // first because rowsInView reads the grid size it sets.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        relayout();
        tellInView();
    });
    relayout();
}

void ImportGridView::setThumbWidth(double width) {
    if (thumb_ == width) return;
    thumb_ = width;
    relayout();
}

void ImportGridView::relayout() {
    const int available = std::max(1, viewport()->width());
    columns_ = std::max(1, (available + kGap) / int(std::ceil(thumb_) + kGap));
    const double fitted = double(available - kGap * (columns_ - 1)) / columns_;
    const int width = int(std::floor(std::clamp(fitted, thumb_, thumb_ * 1.3)));
    // Based on the nominal width, not the fitted one, so resizing the window leaves the cell
    // height alone. At 96 it is 69 + 2 plus one line of text.
    const int height = int(std::lround(thumb_ * 0.72)) + 2 + theme::lineRoom(theme::font(9)).height();
    cell_ = QSize(width, height);
    setGridSize(QSize(width + kGap, height + kGap));
    doItemsLayout();
    viewport()->update();
}

std::pair<int, int> ImportGridView::rowsInView() const {
    const int rows = model_.rowCount();
    if (rows == 0) return {0, -1};
    const int step = gridSize().height();
    const int top = verticalScrollBar()->value();
    const int firstLine = std::max(0, top / std::max(1, step));
    const int lastLine = (top + viewport()->height()) / std::max(1, step);
    const int perLine = std::max(1, (viewport()->width()) / std::max(1, gridSize().width()));
    return {std::min(rows - 1, firstLine * perLine), std::min(rows - 1, (lastLine + 1) * perLine - 1)};
}

// Sends the whole set of visible paths each time, not the difference; for an empty grid the set is
// empty.
void ImportGridView::tellInView() {
    QSet<QString> shown;
    const auto [first, last] = rowsInView();
    for (int row = first; row <= last; ++row) shown.insert(model_.index(row).data(ImportThumbModel::PathRole).toString());
    feed_.setInView(shown);
}

QSize ImportGridView::sizeHint() const { return {QListView::sizeHint().width(), kGridHeight}; }

void ImportGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
    tellInView();
}

// The scroll bar already holds its new value here, so the rows reported are those scrolled to.
void ImportGridView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    tellInView();
}


// ---- Picker ----------------------------------------------------------------

ImportPickerGrid::ImportPickerGrid(ImportSession& session, ThumbnailFeed& feed, Settings& store, QWidget* parent)
    : QWidget(parent), session_(session), store_(store) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    auto small = [this](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->setFont(theme::font(11));
        return b;
    };
    all_ = small(qfTr("Chọn tất cả"), qfTr("Đánh dấu mọi ảnh trên thẻ."));
    none_ = small(qfTr("Bỏ chọn"), qfTr("Bỏ đánh dấu mọi ảnh."));
    fresh_ = small(QString(), qfTr("Chỉ đánh dấu các ảnh chưa từng nhập (chưa có trong kho và chưa nhập lần nào trên "
                                   "máy này)."));
    count_ = new QLabel(this);
    count_->setFont(theme::monospacedDigitsFont(11));
    theme::setTextColor(count_, theme::secondaryText());
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(64, 160);
    slider_->setFixedWidth(80);
    slider_->setToolTip(qfTr("Kéo để phóng to hoặc thu nhỏ ảnh xem trước."));
    tools->addWidget(all_);
    tools->addWidget(none_);
    tools->addWidget(fresh_);
    tools->addStretch(1);
    tools->addWidget(count_);
    tools->addWidget(slider_);
    col->addLayout(tools);

    model_ = new ImportThumbModel(session, this);
    view_ = new ImportGridView(*model_, feed, this);
    view_->setMaximumHeight(kGridHeight);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    col->addWidget(view_);
    // A child of the view outside any layout, so it floats over the cells and refresh has to place
    // it. The range 0 to 0 makes it a moving bar without a percentage.
    busy_ = new QProgressBar(view_);
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedWidth(120);

    // The stored size may lie outside the slider's range: 200 becomes 160. Slider and view are set
    // before valueChanged is connected, so opening the picker does not write the setting back.
    const double thumb = std::clamp(store.doubleValue(kThumbSize, 96), 64.0, 160.0);
    slider_->setValue(int(std::lround(thumb)));
    view_->setThumbWidth(thumb);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        view_->setThumbWidth(value);
        store_.setDouble(kThumbSize, value);
    });
    connect(all_, &QPushButton::clicked, &session, &ImportSession::chooseAll);
    connect(none_, &QPushButton::clicked, &session, &ImportSession::chooseNone);
    connect(fresh_, &QPushButton::clicked, &session, &ImportSession::chooseFresh);
    // Only the session is changed here; the repaint and the new count come back through
    // chosenChanged.
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        session_.toggle(index.data(ImportThumbModel::PathRole).toString());
    });
    connect(&session, &ImportSession::itemsChanged, this, &ImportPickerGrid::refresh);
    connect(&session, &ImportSession::chosenChanged, this, &ImportPickerGrid::refresh);
    refresh();
}

// Also called on resize, since the busy bar's place depends on the view's size: in a view 600 wide
// the 120 wide bar sits at x = 240.
void ImportPickerGrid::refresh() {
    fresh_->setText(fill(qfTr("Chỉ ảnh mới (%lld)"), {formatInteger(session_.fresh().size())}));
    count_->setText(fill(qfTr("Đã chọn %lld/%lld"),
                         {formatInteger(session_.chosen().size()), formatInteger(session_.items().size())}));
    busy_->setVisible(session_.scanning());
    busy_->move((view_->width() - busy_->width()) / 2, (view_->height() - busy_->height()) / 2);
}

// Draws the rounded backdrop behind the grid. It shows through because the view and its viewport
// do not fill their own background.
void ImportPickerGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::grey(0.09));
    p.drawRoundedRect(QRectF(view_->geometry()), 6, 6);
}

void ImportPickerGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

}  // namespace qf::ui

#include "ui/library/GridView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/presets/PresetBatchRun.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/SidewaysScroll.h"
#include "ui/common/Theme.h"
#include "ui/library/FilterBar.h"
#include "ui/library/LabelNamesSheet.h"
#include "ui/library/LibraryBar.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/PersonBanner.h"
#include "ui/library/PhotoListView.h"
#include "ui/library/ReviewBanner.h"
#include "ui/library/ThumbCellDelegate.h"
#include "ui/meta/MetaBatchSheet.h"
#include "ui/presets/PresetMatchSheet.h"

namespace qf::ui {

namespace {
constexpr double kMinSize = 100, kMaxSize = 280, kDefaultSize = 150;
constexpr int kGap = 6, kPad = 10;


class FilledRow : public QWidget {
public:
    FilledRow(QColor color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color_);
    }

private:
    QColor color_;
};
}  // namespace

double GridView::cellSize() {
    const double v = Settings::shared().doubleValue(QString::fromLatin1(sizeKey), kDefaultSize);
    return std::isfinite(v) ? std::clamp(v, kMinSize, kMaxSize) : kDefaultSize;
}

GridView::GridView(LibraryListModel& list, ThumbnailFeed& feed, QWidget* parent)
    : QWidget(parent), list_(list), library_(list.library()) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    libraryBar_ = new LibraryBar(list, this);
    filterBar_ = new FilterBar(library_, this);
    col->addWidget(libraryBar_);
    // The filters keep their widths: a narrow window scrolls them sideways.
    col->addWidget(new SidewaysScroll(filterBar_, this));

    QColor orangeWash(255, 149, 0);
    orangeWash.setAlphaF(0.15f);
    cullBanner_ = new FilledRow(orangeWash, this);
    auto* banner = new QHBoxLayout(cullBanner_);
    banner->setContentsMargins(12, 5, 12, 5);
    banner->setSpacing(8);
    auto* funnel = new QLabel(cullBanner_);
    funnel->setPixmap(symbolIcon(QStringLiteral("line.3.horizontal.decrease.circle.fill")).pixmap(14, 14));
    banner->addWidget(funnel);
    cullText_ = new QLabel(cullBanner_);
    cullText_->setTextFormat(Qt::PlainText);
    cullText_->setFont(theme::font(11, QFont::Medium));
    banner->addWidget(cullText_);
    banner->addStretch(1);
    auto* clearCull = new QPushButton(qfTr("Bỏ lọc"), cullBanner_);
    clearCull->setToolTip(qfTr("Bấm để bỏ lọc ảnh tự động và hiện lại mọi ảnh trong thư mục."));
    connect(clearCull, &QPushButton::clicked, this, [this] { library_.setCullFilter(CullFilter::all); });
    banner->addWidget(clearCull);
    col->addWidget(cullBanner_);

    banners_ = new QWidget(this);
    auto* bannerCol = new QVBoxLayout(banners_);
    bannerCol->setContentsMargins(0, 0, 0, 0);
    bannerCol->setSpacing(0);
    col->addWidget(banners_);
    bannerCol->addWidget(new PersonBanner(list, banners_));
    reviewBanner_ = new ReviewBanner(library_, banners_);
    bannerCol->addWidget(reviewBanner_);

    grid_ = new PhotoListView(PhotoListView::Kind::grid, list, feed, this);
    grid_->cellDelegate()->setCellToolTip(withNativeShortcuts(
        qfTr("Bấm để chọn, ⌘/⇧ + bấm để chọn nhiều, bấm đúp để mở sửa. Bấm phải để xuất hoặc tìm người.")));
    grid_->installEventFilter(this);
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Base, theme::grey(0.11));
    pal.setColor(QPalette::Window, theme::grey(0.11));
    grid_->setPalette(pal);
    grid_->setAutoFillBackground(true);
    col->addWidget(grid_, 1);

    footer_ = new FilledRow(theme::grey(0.13), this);
    footer_->setFixedHeight(26);
    auto* foot = new QHBoxLayout(footer_);
    foot->setContentsMargins(12, 0, 12, 0);
    // The hint shortens with "…" in a narrow window rather than widening it.
    auto* hint = new ElidedLabel(Qt::ElideRight, footer_);
    hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hint->setText(withNativeShortcuts(qfTr("Bấm đúp để sửa ảnh · ⌘/⇧ chọn nhiều · 1–5 sao · P chọn, X loại, U "
                                           "bỏ cờ · 6–9 nhãn màu · ⌘F tìm")));
    hint->setFont(theme::font(10));
    theme::setTextColor(hint, theme::secondaryText());
    foot->addWidget(hint);
    foot->addStretch(1);
    auto* small = new QLabel(footer_);
    small->setPixmap(symbolIcon(QStringLiteral("photo")).pixmap(9, 9));
    foot->addWidget(small);
    slider_ = new QSlider(Qt::Horizontal, footer_);
    slider_->setFixedWidth(120);
    slider_->setRange(int(kMinSize), int(kMaxSize));
    slider_->setValue(int(std::lround(cellSize())));
    slider_->setToolTip(qfTr("Kéo để phóng to hoặc thu nhỏ ảnh trong lưới."));
    foot->addWidget(slider_);
    auto* large = new QLabel(footer_);
    large->setPixmap(symbolIcon(QStringLiteral("photo")).pixmap(13, 13));
    foot->addWidget(large);
    col->addWidget(footer_);
    connect(slider_, &QSlider::valueChanged, this,
            [](int v) { Settings::shared().setDouble(QString::fromLatin1(sizeKey), v); });
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key != QLatin1String(sizeKey)) return;
        const QSignalBlocker block(slider_);
        slider_->setValue(int(std::lround(cellSize())));
        layoutCells();
    });

    for (auto signal : {&LibraryModel::cullFilterChanged})
        connect(&library_, signal, this, &GridView::refreshBanner);
    connect(&list_, &QAbstractItemModel::modelReset, this, &GridView::refreshBanner);
    connect(&library_, &LibraryModel::showLabelNamesChanged, this, &GridView::presentSheets);
    connect(&library_, &LibraryModel::showMetaSheetChanged, this, &GridView::presentSheets);
    connect(&library_, &LibraryModel::showPresetReportChanged, this, &GridView::presentSheets);
    refreshBanner();
    layoutCells();
}

void GridView::addBanner(QWidget* banner) {
    banner->setParent(banners_);
    banners_->layout()->addWidget(banner);
}

void GridView::refreshBanner() {
    const CullFilter f = library_.cullFilter();
    cullBanner_->setVisible(f != CullFilter::all);
    cullText_->setText(fill(qfTr("Đang hiện: %@ — %n ảnh", nullptr, list_.rowCount()), {label(f)}));
}

void GridView::layoutCells() {
    const double size = cellSize();
    // The width the cells may use: the list's inside, less the padding (each
    // cell keeps half the gap on each side, so the padding shrinks by that).
    const QMargins m = grid_->margins();
    const int inside = grid_->viewport()->width() + m.left() + m.right();
    // One pixel stays free at the right: the list wraps a cell that would end
    // exactly on the viewport's edge, which left a column's width empty there.
    const int avail = std::max(1, inside - 2 * (kPad - kGap / 2) - 1);
    const int step = int(std::floor(size)) + kGap;
    const int cols = std::max(1, avail / step);
    const int colWidth = std::min(int(std::floor(1.4 * size)), avail / cols - kGap);
    const int cellW = std::max(int(size), colWidth) + kGap;
    const int imageH = int(std::lround(0.72 * size));
    const int cellH = int(std::ceil(ThumbCellDelegate::cellHeight(imageH))) + kGap;
    const int leftover = std::max(0, avail - cols * cellW);
    const int left = kPad - kGap / 2 + leftover / 2;
    const int right = kPad - kGap / 2 + (leftover - leftover / 2);
    grid_->cellDelegate()->setImageHeight(imageH);
    grid_->cellDelegate()->setGap(kGap / 2.0, kGap / 2.0);
    grid_->setMargins(QMargins(left, kPad - kGap / 2, right, kPad - kGap / 2));
    if (grid_->gridSize() != QSize(cellW, cellH)) grid_->setGridSize(QSize(cellW, cellH));
    grid_->viewport()->update();
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize) layoutCells();
    return QWidget::eventFilter(watched, event);
}

void GridView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutCells();
    // Each time the grid comes up it centres the current photo, once, at once.
    if (const auto current = library_.current()) {
        const QString path = *current;
        QTimer::singleShot(0, this, [this, path] { grid_->centreOn(path, false); });
    }
    presentSheets();
}

void GridView::presentSheets() {
    if (!isVisible()) return;
    if (library_.showLabelNames() && !labelSheet_) {
        auto* sheet = new LabelNamesSheet(this);
        labelSheet_ = sheet;
        // However it closes, the flag goes down with it.
        connect(sheet, &QDialog::finished, this, [this] {
            labelSheet_ = nullptr;
            library_.setShowLabelNames(false);
        });
        sheet->open();
    } else if (!library_.showLabelNames() && labelSheet_) {
        static_cast<QDialog*>(labelSheet_.data())->reject();
    }
    if (library_.showMetaSheet() && !metaSheet_) {
        QStringList urls;
        for (const LibraryItem& item : list_.items())
            if (library_.selection().contains(item.path)) urls << item.path;
        EditorModel* editor = &library_.editor();
        auto* sheet = new MetaBatchSheet(urls, editor->book(), this);
        metaSheet_ = sheet;
        connect(sheet, &QDialog::finished, this, [this, editor](int result) {
            metaSheet_ = nullptr;
            library_.setShowMetaSheet(false);
            // The sheet's own buttons end it; only then do readers of the open photo read again.
            if (result == MetaBatchSheet::Finished) editor->setMetaTick(editor->metaTick() + 1);
        });
        sheet->open();
    } else if (!library_.showMetaSheet() && metaSheet_) {
        static_cast<QDialog*>(metaSheet_.data())->done(MetaBatchSheet::Dismissed);
    }
    if (library_.showPresetReport() && !reportSheet_) {
        const std::shared_ptr<PresetBatchRun>& run = library_.presetRun();
        if (!run) {
            // Nothing to report on: the request lapses.
            library_.setShowPresetReport(false);
            return;
        }
        auto* sheet = new PresetMatchSheet(library_, run->preset(), run, this);
        reportSheet_ = sheet;
        connect(sheet, &QDialog::finished, this, [this] {
            reportSheet_ = nullptr;
            library_.setShowPresetReport(false);
        });
        sheet->open();
    } else if (!library_.showPresetReport() && reportSheet_) {
        static_cast<QDialog*>(reportSheet_.data())->reject();
    }
}

void GridView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.11));
}

}  // namespace qf::ui

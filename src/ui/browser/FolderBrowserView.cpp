/*
 * Lays out the browser pane and ties its controls to the shared folder model. Buttons and the mode
 * picker only call the model; its signals come back to refreshHeader() and refreshFooter(), which
 * read the whole state again and set the widgets from it. The four presentations live in one
 * stack, share the same model and get copies of the same actions; the three that show pictures
 * also share one thumbnail feed. The mode picker, its icons and the pages of the stack are matched
 * by position alone.
 */
#include "ui/browser/FolderBrowserView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/browser/ColumnBrowser.h"
#include "ui/browser/GalleryBrowser.h"
#include "ui/browser/IconBrowser.h"
#include "ui/browser/ListBrowser.h"
#include "ui/common/HomePath.h"
#include "ui/common/Icons.h"
#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

using Mode = FolderBrowserModel::Mode;
// The order here is a contract: the same index picks the mode, its symbol in kModeSymbols, its
// segment in the picker and its page in area_. A new mode needs the same position in all of them,
// and the literal 4 in the constructor has to grow.
const Mode kModes[] = {Mode::list, Mode::columns, Mode::icons, Mode::gallery};
const char* const kModeSymbols[] = {"list.bullet.indent", "rectangle.split.3x1", "square.grid.2x2",
                                    "rectangle.on.rectangle"};

// One line, shortened at its head when too long: the end of a path matters most.
class HeadElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The whole text is kept in full_, since QLabel holds only the shortened one. Each resize cuts
    // from the full text again, so a widened label gets its lost part back.
    void setFullText(const QString& text) {
        full_ = text;
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    // A minimum width of zero lets the pane become narrower than the path; the label's text would
    // otherwise hold it open.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    // Clamped at zero, as the margins can leave no width in a very narrow label.
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideLeft, std::max(0, contentsRect().width()))); }
    QString full_;
};

// The mini spinner of the footer while the current folder is read.
class Spinner : public QWidget {
public:
    // Twelve steps of 80 ms make one turn in 960 ms.
    explicit Spinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
        setFixedSize(12, 12);
        timer_->setInterval(80);
        connect(timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is shown, so refreshFooter() starts and stops it
    // through setVisible() alone.
    void showEvent(QShowEvent*) override { timer_->start(); }
    void hideEvent(QHideEvent*) override { timer_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(rect().center() + QPointF(0.5, 0.5));
        for (int i = 0; i < 12; ++i) {
            QColor c = theme::secondaryText();
            // The opacity runs from 0.15 to 1. With phase_ at 3, spoke 3 gets 0.15 + 0 and spoke 2
            // gets 0.15 + 0.85 * 11 / 11 = 1, so the brightest spoke moves on by one per step.
            // Adding 12 keeps the left side of the modulo from going negative.
            c.setAlphaF(float(0.15 + 0.85 * ((i + 12 - phase_) % 12) / 11.0));
            p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -3), QPointF(0, -5.5));
            // Each spoke is drawn at the same coordinates; turning the painter by 30 degrees
            // twelve times spreads them over the circle.
            p.rotate(30);
        }
    }

private:
    QTimer* timer_;
    int phase_ = 0;
};

QToolButton* navButton(const char* symbol, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(symbolIcon(QString::fromLatin1(symbol)));
    b->setIconSize(QSize(14, 14));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for example in the list being browsed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

FolderBrowserView::FolderBrowserView(FolderBrowserModel& browser, WorkspaceManager& manager, LibraryModel& library,
                                     QWidget* parent)
    : QWidget(parent), b_(browser), manager_(manager), library_(library), feed_(new ThumbnailFeed(nullptr, this)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header: navigation, mode picker, path.
    auto* header = new QVBoxLayout;
    header->setContentsMargins(8, 8, 8, 8);
    header->setSpacing(6);
    auto* nav = new QHBoxLayout;
    nav->setSpacing(4);
    back_ = navButton("chevron.left", qfTr("Lùi về thư mục trước"), this);
    forward_ = navButton("chevron.right", qfTr("Tiến tới thư mục vừa rời"), this);
    up_ = navButton("arrow.up", qfTr("Lên thư mục chứa thư mục này"), this);
    places_ = navButton("externaldrive", qfTr("Bắt đầu duyệt từ thư mục nhà, Tài liệu, Ảnh… hoặc thẻ nhớ, ổ cứng ngoài "
                                              "đang cắm."),
                        this);
    places_->setText(qfTr("Vị trí"));
    places_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    places_->setPopupMode(QToolButton::InstantPopup);
    places_->setFont(theme::font(11));
    places_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // never shrinks in a narrow pane
    auto* placesMenu = new QMenu(places_);
    places_->setMenu(placesMenu);
    // The places are read each time the menu is about to open, so the list is not left over from
    // when the pane was built.
    connect(placesMenu, &QMenu::aboutToShow, this, &FolderBrowserView::fillPlaces);
    refresh_ = navButton("arrow.clockwise", qfTr("Đọc lại thư mục (khi vừa chép thêm ảnh vào)"), this);
    for (QWidget* w : {static_cast<QWidget*>(back_), static_cast<QWidget*>(forward_), static_cast<QWidget*>(up_),
                       static_cast<QWidget*>(places_)})
        nav->addWidget(w);
    nav->addStretch(1);
    nav->addWidget(refresh_);
    header->addLayout(nav);
    connect(back_, &QToolButton::clicked, this, [this] { b_.goBack(); });
    connect(forward_, &QToolButton::clicked, this, [this] { b_.goForward(); });
    connect(up_, &QToolButton::clicked, this, [this] { b_.goUp(); });
    connect(refresh_, &QToolButton::clicked, this, [this] { b_.refresh(); });

    // The four labels are empty because the segments show icons; the loop below gives each its
    // icon and the mode's name as tooltip.
    modes_ = new SegmentedPicker(QStringList(4, QString()), [this](int i) { b_.setMode(kModes[i]); }, this);
    modes_->setToolTip(qfTr("Cách xem: danh sách (cây thư mục), cột, biểu tượng, thư viện (ảnh lớn)"));
    for (int i = 0; i < 4; ++i) {
        modes_->segment(i)->setIcon(symbolIcon(QString::fromLatin1(kModeSymbols[i])));
        modes_->segment(i)->setIconSize(QSize(14, 14));
        modes_->segment(i)->setToolTip(FolderBrowserModel::label(kModes[i]));
    }
    header->addWidget(modes_);

    auto* path = new HeadElidedLabel(this);
    path->setTextFormat(Qt::PlainText);
    path->setFont(theme::font(10));
    theme::setTextColor(path, theme::secondaryText());
    path_ = path;
    header->addWidget(path_);
    col->addLayout(header);

    auto divider = [this] {
        auto* d = new QWidget(this);
        d->setFixedHeight(1);
        d->setAutoFillBackground(true);
        QPalette pal = d->palette();
        pal.setColor(QPalette::Window, theme::white(0.1));
        d->setPalette(pal);
        return d;
    };
    col->addWidget(divider());

    // The browser area.
    BrowserActions actions;
    WorkspaceManager* m = &manager_;
    LibraryModel* lib = &library_;
    // The handlers capture plain pointers to the manager and the library, not this pane or the
    // local `actions`. Each presentation keeps its own copy of them, so both objects have to
    // outlive the presentations.
    actions.open = [m](const QString& url) { m->openPhotos(url); };
    actions.reveal = [lib](const QString& url) { lib->reveal(url); };
    area_ = new QStackedWidget(this);
    list_ = new ListBrowser(b_, actions, area_);
    columns_ = new ColumnBrowser(b_, *feed_, actions, area_);
    icons_ = new IconBrowser(b_, *feed_, actions, area_);
    gallery_ = new GalleryBrowser(b_, *feed_, actions, area_);
    // Pages are added in the order of kModes, because refreshHeader() uses one index for the
    // picker and the stack.
    for (QWidget* w : {static_cast<QWidget*>(list_), static_cast<QWidget*>(columns_), static_cast<QWidget*>(icons_),
                       static_cast<QWidget*>(gallery_)})
        area_->addWidget(w);
    col->addWidget(area_, 1);
    col->addWidget(divider());

    // Footer: spinner, count, open button.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->setSpacing(6);
    spinner_ = new Spinner(this);
    footer->addWidget(spinner_);
    count_ = new QLabel(this);
    count_->setFont(theme::font(10));
    theme::setTextColor(count_, theme::secondaryText());
    footer->addWidget(count_);
    footer->addStretch(1);
    open_ = new QPushButton(this);
    open_->setFont(theme::font(11));
    open_->setToolTip(qfTr("Mở mọi ảnh trong thư mục này vào Quillframe (bấm đúp vào thư mục cũng được)."));
    connect(open_, &QPushButton::clicked, this, [this] { manager_.openPhotos(b_.folder()); });
    footer->addWidget(open_);
    col->addLayout(footer);

    // The mode affects only the header's refresh, which also switches the page in area_.
    connect(&b_, &FolderBrowserModel::modeChanged, this, &FolderBrowserView::refreshHeader);
    for (auto signal : {&FolderBrowserModel::folderChanged, &FolderBrowserModel::backChanged,
                        &FolderBrowserModel::forwardChanged})
        connect(&b_, signal, this, &FolderBrowserView::refreshHeader);
    // A revision can change the photo count or the loading state while the folder stays the same,
    // so the footer listens to both signals.
    for (auto signal : {&FolderBrowserModel::folderChanged, &FolderBrowserModel::revisionChanged})
        connect(&b_, signal, this, &FolderBrowserView::refreshFooter);
    // The open button also depends on which folder the library has, and that can change without
    // any move in the browser.
    connect(&library_, &LibraryModel::folderChanged, this, &FolderBrowserView::refreshFooter);
    // The signals report later changes only, so the first state is filled in by hand.
    refreshHeader();
    refreshFooter();
}

QWidget* FolderBrowserView::currentBrowser() const { return area_->currentWidget(); }

void FolderBrowserView::fillPlaces() {
    QMenu* menu = places_->menu();
    menu->clear();
    // Each action takes its own copy of the place's URL, as the list from places() ends with this
    // loop while the menu lives on.
    for (const FolderBrowserModel::Place& place : b_.places()) {
        // Volume names come from outside: QMenu shows them as plain text; "&" is not a mnemonic.
        menu->addAction(symbolIcon(place.symbol), literalAmpersands(place.name),
                        [this, url = place.url] { b_.setRoot(url); });
    }
    menu->addSeparator();
    menu->addAction(qfTr("Chọn thư mục khác…"), [this] { b_.choosePlace(); });
}

void FolderBrowserView::refreshHeader() {
    back_->setEnabled(!b_.back().isEmpty());
    forward_->setEnabled(!b_.forward().isEmpty());
    // The position of the current mode in kModes, for example 1 for columns. A mode absent from
    // the table would give 4, one past the last page.
    const int mode = int(std::find(std::begin(kModes), std::end(kModes), b_.mode()) - std::begin(kModes));
    modes_->setCurrent(mode);
    area_->setCurrentIndex(mode);
    // The constructor stores a HeadElidedLabel in path_, which the cast relies on. The label may
    // cut the path, so the tooltip carries all of it.
    static_cast<HeadElidedLabel*>(path_)->setFullText(withHomeAsTilde(b_.folder()));
    path_->setToolTip(plainTip(b_.folder()));
}

void FolderBrowserView::refreshFooter() {
    const int count = int(b_.photos(b_.folder()).size());
    // Compared through the model's same() and not with ==, as is done for the other folder checks
    // in the browser.
    const bool open = FolderBrowserModel::same(library_.folder(), b_.folder());
    spinner_->setVisible(b_.isLoading(b_.folder()));
    count_->setText(count == 0 ? qfTr("Không có ảnh") : qfTr("%n ảnh", nullptr, count));
    open_->setText(open ? qfTr("Đang mở") : qfTr("Mở %n ảnh", nullptr, count));
    // With 12 photos in a folder that is not open, the button offers to open 12 and is enabled. It
    // is disabled for a folder without photos and for the one the library already has open.
    open_->setEnabled(count > 0 && !open);
}

// Paints the ground of the pane; the child widgets are drawn over it.
void FolderBrowserView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.13));
}

}  // namespace qf::ui

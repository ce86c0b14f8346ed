/*
 * Shows the library's search, filters and sort order as a bar of controls that wraps to two lines
 * when the window is narrow. Controls write to the library and nothing else; the library's change
 * signals then call refresh, which sets each control from the library, so changes made elsewhere
 * show up in the same way. The controls report only user actions, which keeps refresh from feeding
 * back into the library. Layout is a second loop: a resize or a changed text calls fitLines, which
 * compares the width with oneLineWidth and lets arrange redistribute the controls when the line
 * count has to change.
 */
#include "ui/library/FilterBar.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/library/LabelNames.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/MenuButton.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/library/CellGlyphs.h"

namespace qf::ui {

namespace {

constexpr int kLine = 32;  // the height of one line of controls
constexpr int kSide = 12;  // the margin left and right
constexpr int kGap = 8;    // between controls

QComboBox* picker(int width, const QString& tip, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setFixedWidth(width);
    c->setToolTip(tip);
    return c;
}

QColor labelColor(ColorLabel label) {
    const LabelRgb c = color(label);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

// The label menu's face while a label filter is on: a dot per chosen colour
// in label order, then the dashed circle for "no label".
QIcon labelFace(const QSet<ColorLabel>& chosen, bool none) {
    int count = 0;
    for (ColorLabel c : allCases<ColorLabel>()) count += chosen.contains(c);
    // Adds 8 points per dot, 3 between neighbours and 9 for the dashed circle. Two colours with
    // "no label" give 16 + 6 + 9 = 31, which matches the drawing below: dots at 0 and 11, the
    // circle from 22 to 31. With nothing chosen the sum is -3, so the floor of 1 keeps the pixmap
    // valid.
    const int w = std::max(1, count * 8 + (count - 1 + (none ? 1 : 0)) * 3 + (none ? 9 : 0));
    QPixmap pm(QSize(w, 12) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    for (ColorLabel c : allCases<ColorLabel>()) {
        if (!chosen.contains(c)) continue;
        p.setPen(Qt::NoPen);
        p.setBrush(labelColor(c));
        p.drawEllipse(QRectF(x, 2, 8, 8));
        x += 11;
    }
    if (none) glyphs::dashedCircle(p, QRectF(x, 1.5, 9, 9), theme::text());
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

}  // namespace

FilterBar::FilterBar(LibraryModel& library, QWidget* parent) : QWidget(parent), library_(library) {
    setFixedHeight(kLine);
    setFont(theme::font(11));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(kSide, 0, kSide, 0);
    lines->setSpacing(0);
    // Both lines exist from the start; with one line in use the bottom one stays empty and takes
    // no height.
    top_ = new QHBoxLayout;
    bottom_ = new QHBoxLayout;
    for (QHBoxLayout* line : {top_, bottom_}) {
        line->setSpacing(kGap);
        lines->addLayout(line);
    }

    // Search box: glyph, field, clear button on a faint rounded backing (painted in paintEvent).
    searchBox_ = new QWidget(this);
    // The box may shrink to 130 points, the width that lineWidth reckons with, and takes spare
    // room up to 260.
    searchBox_->setMinimumWidth(130);
    searchBox_->setMaximumWidth(260);
    searchBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    searchBox_->setToolTip(
        withNativeShortcuts(qfTr("Gõ vài chữ (không cần dấu) để tìm trong tên tệp, tiêu đề, chú thích, từ khóa, sự kiện, "
                                 "nơi chụp (⌘F). Esc để xóa.")));
    auto* box = new QHBoxLayout(searchBox_);
    box->setContentsMargins(6, 3, 6, 3);
    box->setSpacing(4);
    auto* glass = new QLabel(searchBox_);
    glass->setPixmap(symbolIcon(QStringLiteral("magnifyingglass")).pixmap(12, 12));
    box->addWidget(glass);
    search_ = new QLineEdit(searchBox_);
    search_->setFrame(false);
    search_->setPlaceholderText(qfTr("Tìm tên tệp, tiêu đề, chú thích, từ khóa…"));
    // The filter lets the bar see Escape before the field does.
    search_->installEventFilter(this);
    box->addWidget(search_, 1);
    clearSearch_ = new QToolButton(searchBox_);
    clearSearch_->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill")));
    clearSearch_->setAutoRaise(true);
    clearSearch_->setFocusPolicy(Qt::NoFocus);
    clearSearch_->setToolTip(qfTr("Xóa ô tìm kiếm."));
    box->addWidget(clearSearch_);
    // textEdited fires for typing but not for setText, so refresh can write the field without
    // sending the text back to the library.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { library_.setSearchText(text); });
    connect(clearSearch_, &QToolButton::clicked, this, [this] { library_.setSearchText(QString()); });

    kind_ = picker(104, qfTr("Lọc theo loại tệp: RAW, JPEG, hay TIFF/PNG/HEIC."), this);
    for (FileKindFilter f : allCases<FileKindFilter>()) kind_->addItem(label(f), int(f));
    // activated, unlike currentIndexChanged, stays silent when refresh sets the index. The same
    // holds for the other pickers.
    connect(kind_, &QComboBox::activated, this, [this](int i) { library_.setKindFilter(FileKindFilter(kind_->itemData(i).toInt())); });

    edit_ = picker(96, qfTr("Chỉ hiện ảnh đã chỉnh, hoặc chỉ ảnh chưa chỉnh."), this);
    for (EditFilter f : allCases<EditFilter>()) edit_->addItem(label(f), int(f));
    connect(edit_, &QComboBox::activated, this, [this](int i) { library_.setEditFilter(EditFilter(edit_->itemData(i).toInt())); });

    // The comparison and the stars sit in one box, so arrange moves them as a unit and lineWidth
    // counts them as one control.
    ratingBox_ = new QWidget(this);
    auto* rating = new QHBoxLayout(ratingBox_);
    rating->setContentsMargins(0, 0, 0, 0);
    rating->setSpacing(2);
    op_ = picker(46, qfTr("Cách so số sao: ≥ từ đó trở lên, = đúng bằng, ≤ từ đó trở xuống."), this);
    op_->addItem(QStringLiteral("≥"), int(RatingOp::atLeast));
    op_->addItem(QStringLiteral("="), int(RatingOp::exactly));
    op_->addItem(QStringLiteral("≤"), int(RatingOp::atMost));
    stars_ = picker(100, qfTr("Lọc theo số sao (phím 1–5 để chấm sao)."), this);
    // The value 0 stands for any number of stars; the entries after it carry 1 to 5.
    stars_->addItem(qfTr("Mọi số sao"), 0);
    for (int n = 1; n <= 5; ++n) stars_->addItem(QString(n, QChar(0x2605)), n);
    rating->addWidget(op_);
    rating->addWidget(stars_);
    connect(op_, &QComboBox::activated, this, [this](int i) { library_.setRatingOp(RatingOp(op_->itemData(i).toInt())); });
    connect(stars_, &QComboBox::activated, this, [this](int i) { library_.setMinRating(stars_->itemData(i).toInt()); });

    flag_ = picker(120, qfTr("Lọc theo cờ: P đánh cờ chọn, X loại, U bỏ cờ."), this);
    for (FlagFilter f : allCases<FlagFilter>()) flag_->addItem(label(f), int(f));
    connect(flag_, &QComboBox::activated, this, [this](int i) { library_.setFlagFilter(FlagFilter(flag_->itemData(i).toInt())); });

    label_ = new QToolButton(this);
    label_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    label_->setToolTip(qfTr("Chọn một hoặc nhiều nhãn màu để chỉ hiện các ảnh mang nhãn đó. Phím 6 đỏ, 7 vàng, 8 xanh "
                            "lá, 9 xanh dương."));
    labelMenu_ = new QMenu(label_);
    setPopupMenu(label_, labelMenu_);
    connect(labelMenu_, &QMenu::aboutToShow, this, &FilterBar::rebuildLabelMenu);
    // Built once now so that the menu has its actions before its first opening.
    rebuildLabelMenu();

    clearAll_ = new QToolButton(this);
    clearAll_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clearAll_->setIcon(symbolIcon(QStringLiteral("line.3.horizontal.decrease.circle.fill")));
    clearAll_->setToolTip(qfTr("Bấm để bỏ mọi bộ lọc và hiện lại tất cả ảnh trong thư mục."));
    theme::setTextColor(clearAll_, QColor(255, 149, 0));
    connect(clearAll_, &QToolButton::clicked, this, [this] { library_.clearFilters(); });

    sort_ = new QToolButton(this);
    sort_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sort_->setToolTip(qfTr("Thứ tự ảnh trong lưới: theo tên, giờ chụp, số sao, ảnh đã chỉnh, cờ hoặc nhãn màu."));
    sortMenu_ = new QMenu(sort_);
    sortMenu_->addSection(qfTr("Sắp xếp theo"));
    auto* orders = new QActionGroup(sortMenu_);
    for (LibrarySort s : allCases<LibrarySort>()) {
        QAction* a = sortMenu_->addAction(label(s), this, [this, s] { library_.setSortOrder(s); });
        a->setCheckable(true);
        // refresh reads this value back to decide which order gets the check mark.
        a->setData(int(s));
        orders->addAction(a);
    }
    sortMenu_->addSeparator();
    QAction* reverse = sortMenu_->addAction(qfTr("Đảo ngược thứ tự"));
    reverse->setCheckable(true);
    // The name lets refresh tell this action from the sort orders, which share the menu and are
    // checkable too.
    reverse->setObjectName(QStringLiteral("reverse"));
    connect(reverse, &QAction::triggered, this, [this](bool on) { library_.setSortDescending(on); });
    setPopupMenu(sort_, sortMenu_);
    // All controls must exist by now. This also sets lines_, which fitLines reads when refresh
    // runs below.
    arrange(1);

    for (auto signal : {&LibraryModel::searchTextChanged, &LibraryModel::kindFilterChanged,
                        &LibraryModel::editFilterChanged, &LibraryModel::minRatingChanged,
                        &LibraryModel::ratingOpChanged, &LibraryModel::flagFilterChanged,
                        &LibraryModel::labelFiltersChanged, &LibraryModel::labelNoneChanged,
                        &LibraryModel::sortOrderChanged, &LibraryModel::sortDescendingChanged})
        connect(&library_, signal, this, &FilterBar::refresh);
    // The menu shows the labels' titles, so it is rebuilt when their names change.
    connect(&LabelNames::shared(), &LabelNames::namesChanged, this, &FilterBar::rebuildLabelMenu);
    connect(&library_, &LibraryModel::focusSearchChanged, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    refresh();
}

// Adds up the side margins, the controls that are not hidden and the gaps between them.
// isVisibleTo asks about the control relative to the bar, so the sum is right even before the bar
// itself is on screen. Three controls add 24 for the margins and 16 for two gaps to their own
// widths.
int FilterBar::lineWidth(std::initializer_list<QWidget*> controls) const {
    int width = 2 * kSide, shown = 0;
    for (QWidget* w : controls) {
        if (!w->isVisibleTo(this)) continue;
        // The search field counts at its least: it gives way first.
        width += w == searchBox_ ? w->minimumWidth() : w->sizeHint().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * kGap;
}

// The extra gap leaves room for the stretch and the small spacer that arrange puts before the last
// two controls.
int FilterBar::oneLineWidth() const {
    return lineWidth({searchBox_, kind_, edit_, ratingBox_, flag_, label_, clearAll_, sort_}) + kGap;
}

QSize FilterBar::sizeHint() const { return {oneLineWidth(), kLine * lines_}; }

// Reports the width of the two-line form even while one line is in use. With the one-line width as
// the minimum, the window could not become narrow enough for fitLines to switch.
QSize FilterBar::minimumSizeHint() const {
    // Two lines: the search, kind, edit and flag pickers over the stars, label, clear and sort.
    const int two = std::max(lineWidth({searchBox_, kind_, edit_, flag_}),
                             lineWidth({ratingBox_, label_, clearAll_, sort_}) + kGap);
    return {two, kLine * lines_};
}

void FilterBar::arrange(int lines) {
    // Stored before anything is resized: the new height below can cause another resizeEvent, and
    // fitLines must then find the line count already settled.
    lines_ = lines;
    for (QHBoxLayout* line : {top_, bottom_})
        while (QLayoutItem* item = line->takeAt(0))
            if (!item->widget()) delete item;
    // The search box has the only stretch factor on a single line, so it takes the spare width
    // first.
    top_->addWidget(searchBox_, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{kind_, edit_}) top_->addWidget(w);
    // Two lines of about the same width: the flag goes up, the stars down.
    QHBoxLayout* rest = lines == 1 ? top_ : bottom_;
    if (lines == 1) {
        top_->addWidget(ratingBox_);
        top_->addWidget(flag_);
    } else {
        top_->addWidget(flag_);
        bottom_->addWidget(ratingBox_);
    }
    rest->addWidget(label_);
    // On two lines the stretch pushes the clear and sort buttons to the right end; on one line the
    // search box has priority over it.
    rest->addStretch(lines == 1 ? 0 : 1);
    if (lines == 1) rest->addSpacing(4);
    rest->addWidget(clearAll_);
    rest->addWidget(sort_);
    if (lines > 1) top_->addStretch(0);
    setFixedHeight(kLine * lines);
    // Tells the parent's layout that the size hints have changed with the line count.
    updateGeometry();
}

void FilterBar::fitLines() {
    // One line where the window has the room, else two: every control stays in view.
    const int wanted = width() >= oneLineWidth() ? 1 : 2;
    // Rearranging only on a change matters, because arrange alters the height and so leads back
    // here through resizeEvent.
    if (wanted != lines_) arrange(wanted);
}

void FilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitLines();
}

// Recreates the actions with their current check marks, since refresh does not touch this menu; it
// runs before each opening. The labels are in no exclusive group, so several can be checked at
// once.
void FilterBar::rebuildLabelMenu() {
    labelMenu_->clear();
    labelMenu_->addAction(qfTr("Mọi nhãn"), this, [this] {
        // "No label" is kept apart from the set of colours, so showing all labels has to reset
        // both.
        library_.setLabelFilters({});
        library_.setLabelNone(false);
    });
    labelMenu_->addSeparator();
    for (ColorLabel c : allCases<ColorLabel>()) {
        QAction* a = labelMenu_->addAction(title(c), this, [this, c] { library_.toggleLabelFilter(c); });
        a->setCheckable(true);
        a->setChecked(library_.labelFilters().contains(c));
    }
    QAction* none = labelMenu_->addAction(qfTr("Chưa có nhãn"), this, [this](bool on) { library_.setLabelNone(on); });
    none->setCheckable(true);
    none->setChecked(library_.labelNone());
    labelMenu_->addSeparator();
    labelMenu_->addAction(qfTr("Đặt tên cho nhãn màu…"), this, [this] { library_.setShowLabelNames(true); });
}

void FilterBar::refresh() {
    // Writing the field only when it differs leaves the cursor alone while the user types; setText
    // would move it to the end.
    if (search_->text() != library_.searchText()) search_->setText(library_.searchText());
    clearSearch_->setVisible(!library_.searchText().isEmpty());
    // The entry is found by its stored value, so the order of the entries does not matter. An
    // unknown value gives -1, which leaves the picker blank.
    kind_->setCurrentIndex(kind_->findData(int(library_.kindFilter())));
    edit_->setCurrentIndex(edit_->findData(int(library_.editFilter())));
    op_->setCurrentIndex(op_->findData(int(library_.ratingOp())));
    stars_->setCurrentIndex(stars_->findData(library_.minRating()));
    flag_->setCurrentIndex(flag_->findData(int(library_.flagFilter())));

    // The label button has two faces: the chosen colours without text while a label filter is on,
    // or the word with a tag icon.
    const bool labelled = !library_.labelFilters().isEmpty() || library_.labelNone();
    if (labelled) {
        label_->setText(QString());
        label_->setIcon(labelFace(library_.labelFilters(), library_.labelNone()));
        // The face grows with the number of chosen labels, so the icon size follows it, or is 12
        // by 12 if the icon reports no size.
        label_->setIconSize(label_->icon().availableSizes().value(0, QSize(12, 12)));
    } else {
        label_->setText(qfTr("Nhãn"));
        label_->setIcon(symbolIcon(QStringLiteral("tag")));
        label_->setIconSize(QSize(12, 12));
    }

    const int count = library_.filter().activeFilterCount();
    // The clear button appears only while a filter is active, and its text carries the number of
    // filters.
    clearAll_->setVisible(count > 0);
    clearAll_->setText(fill(qfTr("Bỏ lọc (%lld)"), {QString::number(count)}));

    sort_->setText(label(library_.sortOrder()));
    // The texts and the clear button's visibility change the width needed without any resize, so
    // the line count is checked here too.
    fitLines();
    sort_->setIcon(symbolIcon(library_.sortDescending() ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up")));
    for (QAction* a : sortMenu_->actions()) {
        // The reverse action carries no data, and its value would read as 0, so it is handled by
        // name before the comparison. Separators and the section title are not checkable and are
        // skipped.
        if (a->objectName() == QLatin1String("reverse")) a->setChecked(library_.sortDescending());
        else if (a->isCheckable()) a->setChecked(a->data().toInt() == int(library_.sortOrder()));
    }
}

// Escape in the search field empties the search through the library, drops the focus and is
// consumed here. Other events go on to the default handling.
bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        library_.setSearchText(QString());
        search_->clearFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FilterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.125));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::white(0.07));
    // The backing is drawn by the bar beneath its child, using the box's position within the bar.
    // It is 4 points shorter at the top and bottom, and it moves with the box when the lines are
    // rearranged.
    p.drawRoundedRect(QRectF(searchBox_->geometry()).adjusted(0, 4, 0, -4), 5, 5);
}

}  // namespace qf::ui

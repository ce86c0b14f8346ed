#include "ui/window/TabStrip.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/common/Icons.h"
#include "ui/common/PlainText.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
constexpr int kIconSlot = 14;
constexpr int kPadding = 10;
constexpr int kSpacing = 6;

QToolButton* stripButton(const QString& symbol, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    b->setIconSize(QSize(16, 16));
    b->setIcon(symbolIcon(symbol));
    b->setToolTip(withNativeShortcuts(tip));
    return b;
}
}  // namespace

TabStrip::TabStrip(WorkspaceManager& manager, QWidget* parent) : QWidget(parent), manager_(manager) {
    setFixedHeight(30);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFixedHeight(30);
    scroll_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget(scroll_);
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 2, 0, 2);
    rowLayout_->setSpacing(1);
    rowLayout_->addStretch(1);
    scroll_->setWidget(row_);
    scroll_->setMinimumWidth(0);
    scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_->installEventFilter(this);
    new_ = stripButton(QStringLiteral("plus"), qfTr("Dự án mới (⌘T)"), this);
    open_ = stripButton(QStringLiteral("folder.badge.gearshape"), qfTr("Mở dự án (⇧⌘O)"), this);
    // The tab row takes all the room it may (stretch), up to the width its
    // tabs need (its maximum, kept by fitRow); the trailing space takes
    // the rest, so the two buttons follow the last tab. The scroll area's own
    // size hint cannot size it: it keeps the row's first size for good.
    layout->addWidget(scroll_, 1);
    layout->addWidget(new_);
    layout->addWidget(open_);
    layout->addStretch(0);
    WorkspaceManager* m = &manager_;
    connect(new_, &QToolButton::clicked, this, [m] { m->newTab(); });
    connect(open_, &QToolButton::clicked, this, [m] { m->openProjectPanel(); });
    // The keys of every desktop's tabbed windows. Shift+Tab arrives as
    // Backtab, which Qt's shortcut map tries as Shift+Tab too: one sequence
    // each way, since two that match the same press would cancel out.
    // Read from the shortcut table, as the shortcuts sheet names them.
    const std::pair<QKeySequence, int> steps[] = {{tabKeys(1), 1}, {tabKeys(-1), -1}};
    for (const auto& [keys, step] : steps) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { selectNeighbour(step); });
    }
    connect(&manager_, &WorkspaceManager::tabsChanged, this, &TabStrip::rebuild);
    connect(&manager_, &WorkspaceManager::selectedIDChanged, this, &TabStrip::rebuild);
    rebuild();
}

QKeySequence TabStrip::tabKeys(int step) {
    return glyphSequence(step > 0 ? QStringLiteral("⌃Tab") : QStringLiteral("⌃⇧Tab"));
}

void TabStrip::rebuild() {
    QHash<QUuid, TabButton*> kept;
    for (Workspace* tab : manager_.tabs()) {
        TabButton* b = buttons_.take(tab->id());
        if (!b) b = new TabButton(manager_, *tab, row_);
        kept.insert(tab->id(), b);
    }
    for (TabButton* gone : std::as_const(buttons_)) {
        // Later: the button may be the one whose click closed its tab.
        gone->hide();
        gone->deleteLater();
    }
    buttons_ = kept;
    // Re-lay in the order of the tabs, the stretch last.
    while (QLayoutItem* item = rowLayout_->takeAt(0)) delete item;
    const QUuid current = manager_.tabs().empty() ? QUuid() : manager_.current().id();
    for (Workspace* tab : manager_.tabs()) {
        TabButton* b = buttons_.value(tab->id());
        b->setSelected(tab->id() == current);
        rowLayout_->addWidget(b);
    }
    rowLayout_->addStretch(1);
    fitRow();
    // The current tab in view once the row is laid out (a new tab is last).
    if (TabButton* b = buttons_.value(current)) {
        QPointer<TabButton> shown(b);
        QTimer::singleShot(0, this, [this, shown] {
            if (shown) scroll_->ensureWidgetVisible(shown, 0, 0);
        });
    }
}

void TabStrip::fitRow() {
    // The scrolling row takes only the room its tabs need, up to what is left.
    int want = 0;
    for (TabButton* b : std::as_const(buttons_)) want += b->sizeHint().width() + 1;
    if (scroll_->maximumWidth() != want) scroll_->setMaximumWidth(want);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event) {
    // A tab that wants another width (renamed, saved, another language) asks
    // the row for a new layout: the row's room follows.
    if (watched == row_ && event->type() == QEvent::LayoutRequest) fitRow();
    return QWidget::eventFilter(watched, event);
}

void TabStrip::selectNeighbour(int step) {
    const std::vector<Workspace*>& tabs = manager_.tabs();
    if (tabs.size() < 2) return;
    const auto at = std::find(tabs.begin(), tabs.end(), &manager_.current());
    const auto n = qsizetype(tabs.size());
    const qsizetype index = at == tabs.end() ? 0 : qsizetype(at - tabs.begin());
    manager_.setSelectedID(tabs[size_t(((index + step) % n + n) % n)]->id());
    manager_.persistSession();
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.1));
}

TabButton::TabButton(WorkspaceManager& manager, Workspace& workspace, QWidget* parent)
    : QWidget(parent), manager_(manager), workspace_(workspace) {
    setFixedHeight(26);
    setMinimumWidth(120);
    setMaximumWidth(240);
    // Always the width its name wants (up to the most): where the tabs want
    // more than the strip has, the row scrolls instead of shortening names.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    for (auto signal : {&Workspace::nameChanged, &Workspace::fileURLChanged, &Workspace::hasUnsavedChangesChanged})
        connect(&workspace_, signal, this, &TabButton::refresh);
    refresh();
}

void TabButton::refresh() {
    updateGeometry();
    update();
}

void TabButton::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    refresh();
}

QSize TabButton::sizeHint() const {
    const QFont nameFont = theme::font(11, selected_ ? QFont::DemiBold : QFont::Normal);
    // Rounded up: a width a fraction short of the name's would shorten it.
    const int text = int(std::ceil(QFontMetricsF(nameFont).horizontalAdvance(workspace_.name()))) + 1;
    const int w = kPadding * 2 + 12 + kSpacing + text + kSpacing + kIconSlot;
    return {std::clamp(w, 120, 240), 26};
}

QRectF TabButton::closeRect() const {
    const double right = width() - kPadding;
    return {right - kIconSlot, (height() - kIconSlot) / 2.0, double(kIconSlot), double(kIconSlot)};
}

QString TabButton::shownName() const {
    const QFontMetrics fm(theme::font(11, selected_ ? QFont::DemiBold : QFont::Normal));
    const int room = width() - 2 * kPadding - 12 - 2 * kSpacing - kIconSlot;
    return fm.elidedText(workspace_.name(), Qt::ElideRight, std::max(10, room));
}

bool TabButton::showsDot() const { return !hover_ && workspace_.hasUnsavedChanges(); }

void TabButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::grey(selected_ ? 0.2 : hover_ ? 0.15 : 0.12));
    p.drawRoundedRect(QRectF(rect()), 5, 5);

    // Content centred within the padding: icon, name, slot.
    const QFont nameFont = theme::font(11, selected_ ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics fm(nameFont);
    const QString name = shownName();
    const int content = 12 + kSpacing + fm.horizontalAdvance(name) + kSpacing + kIconSlot;
    double x = std::max<double>(kPadding, (width() - content) / 2.0);
    const QIcon icon = symbolIcon(workspace_.fileURL() ? QStringLiteral("doc.richtext") : QStringLiteral("doc"));
    p.setOpacity(0.55);
    icon.paint(&p, QRect(int(x), (height() - 12) / 2, 12, 12));
    p.setOpacity(1);
    x += 12 + kSpacing;
    p.setFont(nameFont);
    p.setPen(theme::text());
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(name) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, name);

    const QRectF slot = closeRect();
    if (showsDot()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.95f, 0.7f, 0.25f));
        p.drawEllipse(QRectF(slot.center().x() - 3, slot.center().y() - 3, 6, 6));
    } else {
        p.setOpacity(hover_ || selected_ ? 1.0 : 0.4);
        p.setPen(QPen(theme::text(), 1.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = slot.center();
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
        p.setOpacity(1);
    }
}

void TabButton::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void TabButton::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void TabButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (!showsDot() && closeRect().adjusted(-3, -3, 3, 3).contains(event->position())) {
        manager_.close(workspace_);  // may delete this button
        return;
    }
    manager_.setSelectedID(workspace_.id());
    manager_.persistSession();
}

bool TabButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (closeRect().adjusted(-3, -3, 3, 3).contains(help->pos()))
            tip = withNativeShortcuts(showsDot() ? qfTr("Có thay đổi chưa lưu (⌘S để lưu)") : qfTr("Đóng dự án (⌘W)"));
        else
            tip = workspace_.fileURL() ? plainTip(*workspace_.fileURL()) : qfTr("Chưa lưu");
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace qf::ui

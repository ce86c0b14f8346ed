#include "ui/common/SheetFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <tuple>

#include "ui/common/PopoverPlacement.h"

namespace qf::ui {

namespace {

constexpr const char* kName = "qf_sheet_body";

// A window frame's margins as far as they take room.
QMargins counted(const QMargins& m) {
    return {std::max(0, m.left()), std::max(0, m.top()), std::max(0, m.right()), std::max(0, m.bottom())};
}

// The scroll area over a sheet's body. It asks for the body's whole size, cut
// to the room the screen leaves once the window's frame and the rest of the
// sheet (its buttons) are taken off, so the sheet, laid out at a fixed size,
// is as large as its contents where it can be and never larger than its screen.
class BodyScroll : public QScrollArea {
public:
    BodyScroll(QDialog* sheet, QVBoxLayout* outer) : QScrollArea(sheet), sheet_(sheet), outer_(outer) {
        setObjectName(QLatin1String(kName));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    void take(QWidget* body) {
        setWidget(body);
        // A body that grows or shrinks (another page, a longer list) resizes the sheet.
        body->installEventFilter(this);
        sheet_->installEventFilter(this);
        // A screen whose free area changes (a panel that appears) changes the room.
        for (QScreen* screen : QGuiApplication::screens())
            connect(screen, &QScreen::availableGeometryChanged, this, [this] { roomChanged(); });
    }

    // The row of buttons, held to the same room.
    void setFoot(QWidget* foot) { foot_ = foot; }

    // The height the sheet was given, taken where the screen has room; the
    // body's own scrolling part gives way first where it has not.
    void setPreferredHeight(int height) { preferredHeight_ = height; }

    QSize sizeHint() const override {
        const QWidget* body = widget();
        if (!body) return QScrollArea::sizeHint();
        const QSize free = room();
        used_ = free;
        const QSize most = body->maximumSize();
        QSize least = body->minimumSizeHint().expandedTo(body->minimumSize()).boundedTo(most);
        QSize wanted = body->sizeHint().expandedTo(least).boundedTo(most);
        wanted.setHeight(std::min(std::max(wanted.height(), preferredHeight_), most.height()));
        // Wrapped text is as tall as the width the body will have, and no less.
        if (body->hasHeightForWidth()) {
            const int wrapped = std::min(body->heightForWidth(wanted.width()), most.height());
            least.setHeight(std::max(least.height(), wrapped));
            wanted.setHeight(std::max(wanted.height(), wrapped));
        }
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        QSize size = wanted;
        // A scroll bar takes its room beside the body, not from it.
        if (least.height() > free.height()) size.rwidth() += bar;
        if (least.width() > free.width()) size.rheight() += bar;
        return size.boundedTo(free).expandedTo(QSize(1, 1));
    }
    // Laid out at a fixed size: the least it takes is what it asks for.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        // Placed before the dialog's own placement, which leaves the frame's
        // right and bottom edges out of its sums.
        if (watched == sheet_ && event->type() == QEvent::Show && !event->spontaneous()) place();
        // The size was worked out for the room there was then. The window
        // manager may frame the sheet later (by the time it activates it),
        // move it or put it on another screen: where the room it leaves
        // differs, the size follows.
        if (watched == sheet_ && sheet_->isVisible()) switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ScreenChangeInternal: roomChanged(); break;
            default: break;
            }
        // Grown after it was placed (a list that got longer), it keeps its
        // foot, and the buttons there, on the screen.
        if (watched == sheet_ && sheet_->isVisible() && event->type() == QEvent::Resize) keepFootOnScreen();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void roomChanged() {
        if (!used_.isValid() || room() == used_) return;
        updateGeometry();
        if (foot_) foot_->updateGeometry();
    }

    const QWidget* host() const { return sheet_->parentWidget() ? sheet_->parentWidget()->window() : sheet_; }
    // The screen's area the sheet lies on: its parent window's until it is
    // shown, then that of the screen holding most of it (the window manager
    // may put it on another screen, its middle past that screen's edge).
    QRect available() const {
        if (sheet_->isVisible()) {
            QList<ScreenArea> screens;
            for (const QScreen* screen : QGuiApplication::screens())
                screens.append({screen->geometry(), screen->availableGeometry()});
            const QRect most = availableHoldingMost(sheet_->frameGeometry(), screens);
            if (!most.isEmpty()) return most;
        }
        return availableAround(host());
    }

    // The window manager's frame around the sheet: its own once shown, until
    // then its parent window's, which it shares. Asked before the window
    // manager has framed the window (on X11 the frame is then measured from
    // the window tree, against a size the window manager has not applied
    // yet), a side can come out negative: no side counts for less than nothing.
    QMargins frame() const {
        for (const QWidget* w : {static_cast<const QWidget*>(sheet_), host()})
            if (w->isVisible() && w->windowHandle()) return counted(w->windowHandle()->frameMargins());
        return {};
    }

    // Centred over its parent window, moved onto the screen's available area, frame and all.
    void place() {
        const QRect available = availableAround(host());
        if (available.isEmpty()) return;
        const QMargins m = frame();
        const QSize outside = sheet_->size().grownBy(m);
        const QRect over = host() != sheet_ ? host()->frameGeometry() : available;
        QPoint at = over.center() - QPoint(outside.width() / 2, outside.height() / 2);
        at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - outside.width())));
        at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - outside.height())));
        sheet_->move(at);
    }

    // Moved up by as much as its frame reaches below the screen's available
    // area, never above that area's top.
    void keepFootOnScreen() {
        const QRect available = this->available();
        const QRect frame = sheet_->frameGeometry();
        if (available.isEmpty() || frame.bottom() <= available.bottom()) return;
        const int up = std::min(frame.bottom() - available.bottom(), frame.top() - available.top());
        if (up > 0) sheet_->move(sheet_->pos() - QPoint(0, up));
    }

    // What the screen's available area leaves for the body.
    QSize room() const {
        const QRect available = this->available();
        if (available.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        const QSize inside = roomInside(available, frame());
        int width = inside.width();
        int height = inside.height();
        const QMargins m = outer_->contentsMargins();
        width -= m.left() + m.right();
        height -= m.top() + m.bottom();
        for (int i = 0; i < outer_->count(); ++i) {
            QLayoutItem* item = outer_->itemAt(i);
            if (item->widget() == this || item->isEmpty()) continue;
            height -= item->sizeHint().height() + std::max(0, outer_->spacing());
        }
        return {std::max(1, width), std::max(1, height)};
    }

    QDialog* sheet_;
    QVBoxLayout* outer_;
    int preferredHeight_ = 0;
    QWidget* foot_ = nullptr;
    // The room the last size was worked out for.
    mutable QSize used_;

public:
    // The width the screen leaves the sheet.
    int roomWidth() const {
        const QRect available = this->available();
        if (available.isEmpty()) return QWIDGETSIZE_MAX;
        return std::max(1, roomInside(available, frame()).width());
    }
};

// The row of buttons: as wide as the sheet, never wider than the screen lets
// it be (a note beside the buttons wraps instead).
class FootBox : public QWidget {
public:
    FootBox(const BodyScroll* scroll, QWidget* parent) : QWidget(parent), scroll_(scroll) {}
    QSize sizeHint() const override { return bounded(QWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return bounded(QWidget::minimumSizeHint()); }

private:
    QSize bounded(QSize size) const {
        const int width = std::min(size.width(), scroll_->roomWidth());
        if (width < size.width() && hasHeightForWidth()) size.setHeight(std::max(size.height(), heightForWidth(width)));
        return {width, size.height()};
    }
    const BodyScroll* scroll_;
};

void fit(QDialog* sheet, QLayout* footerLayout, QWidget* footerWidget) {
    QLayout* layout = sheet->layout();
    if (!layout || sheet->findChild<QScrollArea*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
    const QMargins margins = layout->contentsMargins();
    // The room the sheet's layout left between its body and its buttons.
    const int gap = std::max(0, layout->spacing());
    if (footerLayout) {
        layout->removeItem(footerLayout);
        footerLayout->setParent(nullptr);
    }
    if (footerWidget) layout->removeWidget(footerWidget);

    // A fixed width or height given to the sheet is its body's now: the sheet
    // itself is sized by its layout, up to the screen.
    const QSize least = sheet->minimumSize(), most = sheet->maximumSize();
    sheet->setMinimumSize(0, 0);
    sheet->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto* body = new QWidget;
    // Takes the sheet's layout with every widget in it.
    body->setLayout(layout);
    if (least.width() == most.width()) body->setFixedWidth(least.width());

    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* scroll = new BodyScroll(sheet, outer);
    // A fixed height is the most the body takes.
    if (least.height() == most.height()) {
        body->setMaximumHeight(most.height());
        scroll->setPreferredHeight(most.height());
    }
    scroll->take(body);
    outer->addWidget(scroll);
    if (footerLayout || footerWidget) {
        auto* box = new FootBox(scroll, sheet);
        scroll->setFoot(box);
        auto* foot = new QVBoxLayout(box);
        // Apart from the body as before, so a note beside the buttons never
        // reads as one more line of the fields the body cuts off.
        foot->setContentsMargins(margins.left(), gap, margins.right(), margins.bottom());
        if (footerLayout) foot->addLayout(footerLayout);
        else foot->addWidget(footerWidget);
        outer->addWidget(box);
    }
}

}  // namespace

QRect availableHoldingMost(const QRect& at, const QList<ScreenArea>& screens) {
    QRect most;
    qint64 largest = 0;
    for (const ScreenArea& screen : screens) {
        const QRect common = screen.geometry & at;
        const qint64 area = qint64(common.width()) * common.height();
        if (area > largest) std::tie(largest, most) = std::make_pair(area, screen.available);
    }
    return most;
}

QSize roomInside(const QRect& available, const QMargins& frame) {
    const QMargins m = counted(frame);
    return {available.width() - m.left() - m.right(), available.height() - m.top() - m.bottom()};
}

void fitSheetToScreen(QDialog* sheet, QLayout* footer) { fit(sheet, footer, nullptr); }

void fitSheetToScreen(QDialog* sheet, QWidget* footer) { fit(sheet, nullptr, footer); }

}  // namespace qf::ui

/*
 * Builds a row of equally wide, self-painted buttons, one per tab, and shows on them the state
 * passed to display. A click only calls the choose callback with its tab; the highlight moves when
 * the owner calls display in turn. Buttons are stored in allInspectorTabs order but looked up by
 * the enum's integer value, so both orders must agree.
 */
#include "ui/inspector/InspectorTabs.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

class TabButton : public QAbstractButton {
public:
    TabButton(InspectorTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
        setFocusPolicy(Qt::NoFocus);
        setToolTip(qf::ui::tip(tab));
        setText(label(tab));
        setIcon(symbolIcon(symbol(tab)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The same measures paintEvent draws with: 5 above, a 16-high icon, a gap of 2, 12 for the
        // label and 5 below, 40 in all. Change them together.
        setFixedHeight(5 + 16 + 2 + 12 + 5);
    }
    bool selected = false;
    bool edited = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath bg;
        bg.addRoundedRect(QRectF(rect()), 5, 5);
        QColor fill = selected ? QColor(10, 132, 255) : theme::white(0.04);
        if (selected) fill.setAlphaF(0.28f);
        p.fillPath(bg, fill);
        const QColor fg = selected ? theme::text() : theme::secondaryText();
        const QRect iconRect(width() / 2 - 8, 5, 16, 16);
        // The icon's disabled look only mutes a tab that is not chosen; the button itself still
        // takes clicks.
        icon().paint(&p, iconRect, Qt::AlignCenter, selected ? QIcon::Normal : QIcon::Disabled);
        const QFont f = theme::font(9, selected ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const double textW = fm.horizontalAdvance(text());
        // Label and dot are centred as one unit, the dot adding a gap of 2 and its width of 4. In
        // a button 60 wide, a label of 30 starts at 15 without the dot and at 12 with it.
        const double total = textW + (edited ? 2 + 4 : 0);
        const double x = (width() - total) / 2;
        const double baseline = 5 + 16 + 2 + fm.ascent();
        p.setPen(fg);
        p.drawText(QPointF(x, baseline), text());
        if (edited) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 149, 0));
            p.drawEllipse(QRectF(x + textW + 2, baseline - fm.ascent() / 2 - 2, 4, 4));
        }
    }
    QSize sizeHint() const override { return {50, height()}; }

private:
    InspectorTab tab_;
};

}  // namespace

InspectorTabs::InspectorTabs(std::function<void(InspectorTab)> choose, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 6);
    row->setSpacing(2);
    for (InspectorTab t : allInspectorTabs) {
        auto* b = new TabButton(t, this);
        connect(b, &QAbstractButton::clicked, this, [choose, t] { choose(t); });
        row->addWidget(b, 1);
        buttons_ << b;
    }
}

QAbstractButton* InspectorTabs::button(InspectorTab tab) const { return buttons_.value(int(tab)); }

void InspectorTabs::display(InspectorTab tab, const InspectorTabSet& edited) {
    // Skips repainting when nothing changed. A first call with basic and no edits already equals
    // the initial tab_ and edited_, though no button is highlighted yet; the test of the button's
    // own flag lets that call through.
    if (tab == tab_ && edited == edited_ && buttons_.size() == 5 &&
        static_cast<TabButton*>(buttons_[int(tab)])->selected)
        return;
    tab_ = tab;
    edited_ = edited;
    for (InspectorTab t : allInspectorTabs) {
        // The cast holds because the constructor puts nothing but TabButton objects into buttons_.
        auto* b = static_cast<TabButton*>(buttons_[int(t)]);
        b->selected = t == tab;
        b->edited = edited.count(t) > 0;
        b->update();
    }
}

}  // namespace qf::ui

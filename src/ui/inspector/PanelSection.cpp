/*
 * Builds one foldable section whose fold state follows the settings, not the click itself. A
 * header click reaches toggle through the event filter; toggle only writes the flipped value, and
 * the settings' change signal leads to applyExpanded, which turns the arrow and shows, hides or
 * animates the body. The edited state is separate: the owner passes it to setEdited, which
 * controls the dot and the reset button.
 */
#include "ui/inspector/PanelSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/Settings.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/inspector/PanelSectionTips.h"

namespace qf::ui {

namespace {

const QColor kDotColour = QColor::fromRgbF(0.95f, 0.70f, 0.25f);

// The fold arrow: a chevron pointing right, turned down while expanded.
class FoldArrow : public QWidget {
public:
    explicit FoldArrow(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }
    bool down = true;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the middle of the 10 by 10 widget so the chevron turns in place: its
        // tip at (2, 0) lands on (0, 2), which is down because y grows downwards.
        p.translate(5, 5);
        if (down) p.rotate(90);
        p.setPen(QPen(theme::secondaryText(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(-1.5, -3.5), QPointF(2, 0), QPointF(-1.5, 3.5)});
    }
};

class EditedDot : public QWidget {
public:
    explicit EditedDot(QWidget* parent) : QWidget(parent) {
        setFixedSize(5, 5);
        setToolTip(qfTr("Mục này đã được chỉnh"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kDotColour);
        p.drawEllipse(rect());
    }
};

class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme::white(0.1));
        p.fillRect(rect(), theme::black(0.4));
    }
};

}  // namespace

QString PanelSection::settingsKey(const QString& id) { return QStringLiteral("panel.") + id; }

// For "wb" this gives the table's text, a space and the fold hint; an id without an entry gets the
// hint alone.
QString PanelSection::headerTip(const QString& id) {
    const QString hint = qfTr("Bấm tiêu đề để mở/thu gọn mục.");
    const auto& tips = PanelSectionTips::all();
    const auto found = tips.constFind(id);
    return found == tips.constEnd() ? hint : *found + QLatin1Char(' ') + hint;
}

// The title is translated before it is put in lower case, so the change applies to the words the
// user reads. The first and last parts carry the spaces around it.
QString PanelSection::resetTip(const char* title) {
    return qfTr("Bấm để đặt lại mục ") + qfTr(title).toLower() + qfTr(" về mặc định");
}

// Takes over content by moving it into the body, so it is deleted with the section. An empty reset
// is allowed: the button then does nothing.
PanelSection::PanelSection(const QString& id, const char* title, QWidget* content, std::function<void()> reset,
                           QWidget* parent)
    : QWidget(parent), id_(id), title_(QString::fromUtf8(title)), content_(content), reset_(std::move(reset)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new Separator(this));

    header_ = new QWidget(this);
    // 32 points high; a title longer than the column has room for beside its
    // reset button ("Cut out and replace background (AI)") wraps, and the
    // header grows to show it whole.
    header_->setMinimumHeight(32);
    header_->setToolTip(headerTip(id));
    header_->setCursor(Qt::PointingHandCursor);
    // The header is a plain QWidget, so its mouse events are caught here. Clicks on the arrow,
    // title and dot pass up to it because those widgets do not handle them.
    header_->installEventFilter(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    arrow_ = new FoldArrow(header_);
    auto* titleLabel = new QLabel(qfTr(title), header_);
    titleLabel->setFont(theme::font(12, QFont::DemiBold));
    titleLabel->setWordWrap(true);
    dot_ = new EditedDot(header_);
    resetButton_ = new QToolButton(header_);
    resetButton_->setAutoRaise(true);
    resetButton_->setFocusPolicy(Qt::NoFocus);
    resetButton_->setIcon(symbolIcon(QStringLiteral("arrow.uturn.backward")));
    resetButton_->setIconSize(QSize(12, 12));
    resetButton_->setToolTip(resetTip(title));
    connect(resetButton_, &QToolButton::clicked, this, [this] {
        if (edited_ && reset_) reset_();
    });
    row->addWidget(arrow_);
    row->addWidget(titleLabel);
    row->addWidget(dot_);
    row->addStretch(1);
    row->addWidget(resetButton_);
    col->addWidget(header_);

    body_ = new QWidget(this);
    auto* bodyCol = new QVBoxLayout(body_);
    bodyCol->setContentsMargins(12, 0, 12, 12);
    bodyCol->setSpacing(4);
    content_->setParent(body_);
    bodyCol->addWidget(content_);
    col->addWidget(body_);

    animation_ = new QPropertyAnimation(body_, "maximumHeight", this);
    animation_->setDuration(150);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        // While unfolding, the height is capped at the animation's end value. Lifting the cap
        // afterwards lets content that grows later show whole; a folded body is hidden so that it
        // takes no room in the layout.
        if (expanded_) body_->setMaximumHeight(QWIDGETSIZE_MAX);
        else body_->hide();
    });

    expanded_ = Settings::shared().boolValue(settingsKey(id_), true);
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key != settingsKey(id_)) return;
        const bool now = Settings::shared().boolValue(key, true);
        // Ignores writes that keep the value, which would otherwise replay the animation.
        if (now == expanded_) return;
        expanded_ = now;
        // A section that is not on screen takes the new state at once, without animating.
        applyExpanded(isVisible());
    });
    // Sets the stored state without animation, so that a new section does not open or close before
    // the user's eyes.
    applyExpanded(false);
    setEdited(false);
}

void PanelSection::setEdited(bool edited) {
    edited_ = edited;
    dot_->setVisible(edited);
    resetButton_->setEnabled(edited);
}

void PanelSection::toggle() { Settings::shared().setBool(settingsKey(id_), !expanded_); }

void PanelSection::applyExpanded(bool animate) {
    static_cast<FoldArrow*>(arrow_)->down = expanded_;
    arrow_->update();
    // Stopping early does not emit finished, so an interrupted fold cannot hide the body after the
    // user has opened it again.
    animation_->stop();
    if (!animate) {
        // The cap is lifted even for a folded body, clearing whatever an interrupted animation
        // left there.
        body_->setMaximumHeight(QWIDGETSIZE_MAX);
        body_->setVisible(expanded_);
        return;
    }
    // With a preferred height of 180, unfolding runs from 0 to 180. Folding runs from the present
    // height to 0, so one begun at 70 starts at 70 and does not jump.
    const int full = body_->sizeHint().height();
    body_->show();
    animation_->setStartValue(expanded_ ? 0 : body_->height());
    animation_->setEndValue(expanded_ ? full : 0);
    animation_->start();
}

// Folds on release of the left button, and only with the pointer still inside the header, so
// dragging off before letting go cancels the click. Returning true ends the handling of that
// event.
bool PanelSection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        header_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qf::ui

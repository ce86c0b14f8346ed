/*
 * Draws a hue and saturation disc with its puck and turns drags on it into changes of a bound
 * GradeWheel. WheelDisc keeps only the start of a drag; the value lives behind the owner's binding
 * and is read afresh at each paint and movement. ColorWheel::puck and ColorWheel::set map value to
 * offset and back, so painting and dragging agree. An accepted press calls begin() on the binding
 * before its first write, and the release calls end(). The disc follows its writes with refresh(),
 * which brings the read-out, title and both controls up to date.
 */
#include "ui/controls/ColorWheel.h"

#include <QConicalGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "ui/common/Theme.h"
#include "ui/controls/SliderTrack.h"
#include "ui/controls/Tracks.h"

namespace qf::ui {

namespace {
// The inner fmod keeps the sign, so 360 is added and the result wrapped again: −30 becomes 330 and
// then 0.917, while 360 becomes 0.
double normalisedHue(double hue) { return std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0; }
}  // namespace

class WheelDisc : public QWidget {
public:
    explicit WheelDisc(ColorWheel& owner) : QWidget(&owner), owner_(owner) {
        // Reads the owner's size_, which must therefore be set before the disc is created.
        setFixedSize(int(owner.size_), int(owner.size_));
        setFocusPolicy(Qt::NoFocus);
        setToolTip(qfTr("Kéo để chọn màu và độ mạnh. Bấm đúp để đặt lại."));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double size = owner_.size_, c = size / 2;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(0, 0, size, size);
        // QConicalGradient runs counter-clockwise: stops at 1 − h/360 make hue grow clockwise on screen.
        QConicalGradient hue(c, c, 0);
        // Hues 0 and 360 both come out as red at the two ends of the gradient, so the circle
        // closes without a seam.
        for (int h = 0; h <= 360; h += 30)
            hue.setColorAt(1.0 - h / 360.0, QColor::fromHsvF(float(normalisedHue(h)), 0.8f, 0.75f));
        p.setPen(Qt::NoPen);
        p.setBrush(hue);
        p.drawEllipse(disc);
        QRadialGradient centre(c, c, c);
        centre.setColorAt(0, theme::grey(0.42));
        QColor clear = theme::grey(0.42);
        // Same grey with only its alpha at zero, so the centre fades into the hues and colour
        // grows stronger towards the rim.
        clear.setAlphaF(0);
        centre.setColorAt(1, clear);
        p.setBrush(centre);
        p.drawEllipse(disc);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme::black(0.5), 1));
        // The half-pixel inset keeps the one-pixel outline inside the widget.
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(theme::black(0.4), 1));
        p.drawLine(QPointF(c - 4, c), QPointF(c + 4, c));
        p.drawLine(QPointF(c, c - 4), QPointF(c, c + 4));
        const GradeWheel w = owner_.wheel_.get();
        const QPointF at = QPointF(c, c) + ColorWheel::puck(w, size);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::black(0.6));
        p.drawEllipse(at, 6.5, 6.5);
        // Without saturation the hue has no visible meaning, so the puck is grey.
        p.setBrush(w.saturation <= 0 ? theme::grey(0.85)
                                     : QColor::fromHsvF(float(normalisedHue(w.hue)), 0.9f, 1.0f));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(at, 4.75, 4.75);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !onDisc(e->position())) return;
        owner_.wheel_.begin();
        // An empty start makes dragTo() treat this press as the beginning of a drag.
        dragStart_.reset();
        dragTo(e->position(), e->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Only an accepted press sets dragStart_, so a drag begun in a corner outside the disc
        // changes nothing.
        if (dragStart_ && (e->buttons() & Qt::LeftButton)) dragTo(e->position(), e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        dragStart_.reset();
        owner_.wheel_.end();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !onDisc(e->position())) return;
        // With the start gone, moves before the second release cannot pull the puck off the centre
        // again.
        dragStart_.reset();
        owner_.wheel_.end();
        GradeWheel w = owner_.wheel_.get();
        w.hue = 0;
        w.saturation = 0;
        owner_.wheel_.set(w);
        owner_.refresh();
    }

private:
    struct Start {
        QPointF point;
        QPointF puck;
    };
    bool onDisc(QPointF p) const {
        const double c = owner_.size_ / 2;
        return std::hypot(p.x() - c, p.y() - c) <= c;
    }
    void dragTo(QPointF location, Qt::KeyboardModifiers mods) {
        const double size = owner_.size_;
        const QPointF centre(size / 2, size / 2);
        const GradeWheel w = owner_.wheel_.get();
        QPointF offset;
        if (!dragStart_) {
            QPointF p = location - centre;
            const QPointF current = ColorWheel::puck(w, size);
            // A press close to the puck grabs it where it is instead of making it jump to the
            // pointer.
            if (std::hypot(p.x() - current.x(), p.y() - current.y()) <= 9) p = current;
            dragStart_ = Start{location, p};
            offset = p;
        } else {
            // Measured from the press, not from the last event, so rounding in the stored wheel
            // does not build up. With a factor of 0.2, 50 points of pointer travel move the puck
            // 10.
            offset = dragStart_->puck + fineFactor(mods) * (location - dragStart_->point);
        }
        owner_.wheel_.set(ColorWheel::set(w, offset, size));
        owner_.refresh();
    }

    ColorWheel& owner_;
    std::optional<Start> dragStart_;
};

// Screen y grows downwards, so hue runs clockwise: size 100, saturation 50 and hue 90 give (0,
// 25), straight below the centre.
QPointF ColorWheel::puck(const GradeWheel& w, double size) {
    const double r = size / 2 * (w.saturation / 100);
    const double theta = w.hue * M_PI / 180;
    return {r * std::cos(theta), r * std::sin(theta)};
}

GradeWheel ColorWheel::set(GradeWheel w, QPointF p, double size) {
    const double R = size / 2;
    // Beyond the rim the distance counts as the radius, so saturation stops at 100. On size 100,
    // the offset (30, 40) gives saturation 100 and hue 53.
    const double d = std::min(std::hypot(p.x(), p.y()), R);
    w.saturation = std::round(d / R * 100);
    // This near the centre the direction is unreliable, so the previous hue is kept.
    if (d > 0.5) {
        double angle = std::atan2(p.y(), p.x()) * 180 / M_PI;
        if (angle < 0) angle += 360;
        // 359.6 rounds to 360, which normalisedHue() wraps to 0 when painting.
        w.hue = std::round(angle);
    }
    return w;
}

ColorWheel::ColorWheel(const QString& title, Binding<GradeWheel> wheel, double size, QWidget* parent)
    : QWidget(parent), wheel_(std::move(wheel)), size_(size) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    title_ = new QLabel(title, this);
    title_->setFont(theme::font(10, QFont::Medium));
    title_->setAlignment(Qt::AlignCenter);
    disc_ = new WheelDisc(*this);
    readout_ = new QLabel(this);
    readout_->setFont(theme::monospacedDigitsFont(9));
    readout_->setAlignment(Qt::AlignCenter);
    QPalette pal = readout_->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    readout_->setPalette(pal);
    // The track's functions go through this widget's own binding, not a copy of it.
    Binding<GradeWheel>* bound = &wheel_;
    // The luminance track writes the whole wheel, luminance changed.
    Binding<double> luminance(
        [bound] { return bound->get().luminance; },
        [bound](const double& v) {
            // The wheel is read at the moment of writing, so the latest hue and saturation are
            // carried along.
            GradeWheel w = bound->get();
            w.luminance = v;
            bound->set(w);
        },
        wheel_.photoId());
    luminance_ = new SliderTrack(luminance, {-100, 100, 1}, 0, Tracks::exposure(), this);
    luminance_->setFixedSize(int(size), 14);
    luminance_->setToolTip(qfTr("Độ sáng của vùng này"));
    col->addWidget(title_, 0, Qt::AlignHCenter);
    col->addWidget(disc_, 0, Qt::AlignHCenter);
    col->addWidget(readout_, 0, Qt::AlignHCenter);
    col->addWidget(luminance_, 0, Qt::AlignHCenter);
    // Runs last because it touches every child created above.
    refresh();
}

QString ColorWheel::readout() const { return readout_->text(); }

bool ColorWheel::titleDimmed() const {
    const GradeWheel w = wheel_.get();
    // Hue alone does not count: at saturation 0 it tints nothing.
    return w.saturation == 0 && w.luminance == 0;
}

// Nothing in this class listens for outside changes to the wheel, so whoever makes one must call
// this.
void ColorWheel::refresh() {
    const GradeWheel w = wheel_.get();
    readout_->setText(fill(qfTr("H %lld°  S %lld"), {QString::number(static_cast<long long>(std::trunc(w.hue))),
                                                      QString::number(static_cast<long long>(std::trunc(w.saturation)))}));
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, titleDimmed() ? theme::secondaryText() : theme::text());
    title_->setPalette(pal);
    disc_->update();
    luminance_->update();
}

}  // namespace qf::ui

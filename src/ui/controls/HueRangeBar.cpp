/*
 * Lets the pointer change the two ends of a hue band held in two bindings. HueBand paints the bar
 * and passes on left-button events with their x; HueRangeBar turns x into a degree, picks an end,
 * writes its binding and refreshes the text and the bar. Neither class keeps a copy of the ends:
 * both read the bindings each time, so a change from elsewhere shows after refresh. A press begins
 * an edit on both bindings and the release ends both, with dragging_ naming the end being moved in
 * between.
 */
#include "ui/controls/HueRangeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "ui/common/LabelRoom.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

constexpr double kTrackHeight = 5;
// The handle's diameter. With its shadow it reaches 6.25 below the centre line, which fits the
// band's height of 14.
constexpr double kHandle = 10;

QColor hueColour(double degrees, double brightness) {
    // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again:
    // -30 becomes 330, and 390 becomes 30.
    const double h = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 360.0;
    return QColor::fromHsvF(float(h), 0.8f, float(brightness));
}

// A left-to-right gradient over [x0, x1] through the hues from `from` up to
// `to` in steps of `step` (the last stop only where a step lands on it).
QLinearGradient hueGradient(double x0, double x1, double from, double to, double step, double brightness) {
    QLinearGradient g(x0, 0, x1, 0);
    std::vector<double> hues;
    // The small tolerance keeps a last step that rounding has pushed just past the end.
    for (double h = from; h <= to + 1e-9; h += step) hues.push_back(h);
    // A range shorter than one step gives a single hue; the spacing below would then divide by
    // zero.
    if (hues.size() == 1) {
        g.setColorAt(0, hueColour(hues[0], brightness));
        g.setColorAt(1, hueColour(hues[0], brightness));
        return g;
    }
    // The stops are spread evenly over the whole width, whatever the last hue is: 20 to 45 in
    // steps of 10 gives 20, 30 and 40, with 40 at the right edge.
    for (std::size_t i = 0; i < hues.size(); ++i)
        g.setColorAt(double(i) / double(hues.size() - 1), hueColour(hues[i], brightness));
    return g;
}

}  // namespace

// The painted, clickable part of the bar. It is a friend of its owner, so it reads the owner's
// span and bindings directly and holds no state of its own beyond the reference.
class HueBand : public QWidget {
public:
    explicit HueBand(HueRangeBar& owner) : QWidget(&owner), owner_(owner) {
        setFixedHeight(14);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
    }

    // The inverse of valueAt, but without clamping or rounding: on a span of 0 to 360 and a width
    // of 180, 90 degrees lies at 45. A value outside the span falls outside the widget.
    double x(double v) const {
        const auto [a, b] = owner_.span_;
        return (v - a) / (b - a) * width();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double w = width(), top = (height() - kTrackHeight) / 2;
        const auto [a, b] = owner_.span_;

        p.setOpacity(0.35);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(0, top, w, kTrackHeight), kTrackHeight / 2, kTrackHeight / 2);
        p.fillPath(capsule, hueGradient(0, w, a, b, 20, 0.9));
        p.setOpacity(1);

        const double lo = owner_.lo_.get(), hi = owner_.hi_.get();
        // At least 2 wide, so a band whose ends meet or are reversed still shows.
        const double left = x(lo), bandWidth = std::max(x(hi) - x(lo), 2.0);
        // The upper hue is never below the lower one here, so reversed ends still give the
        // gradient one hue to draw.
        p.fillRect(QRectF(left, top, bandWidth, kTrackHeight),
                   hueGradient(left, left + bandWidth, lo, std::max(lo, hi), 10, 0.95));

        const double cy = height() / 2.0;
        for (double v : {lo, hi}) {
            const QRectF circle(x(v) - kHandle / 2, cy - kHandle / 2, kHandle, kHandle);
            p.setBrush(theme::black(0.5));
            p.drawEllipse(circle.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75));
            p.setBrush(theme::grey(0.92));
            p.drawEllipse(circle);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.press(e->position().x());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) owner_.move(e->position().x());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.release();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.resetToDefaults();
    }

private:
    HueRangeBar& owner_;
};

HueRangeBar::HueRangeBar(Binding<double> lo, Binding<double> hi, std::pair<double, double> span,
                         std::pair<double, double> defaults, QWidget* parent)
    : QWidget(parent), lo_(std::move(lo)), hi_(std::move(hi)), span_(span), defaults_(defaults) {
    setFixedHeight(18);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The same size and frame as the slider rows' labels above it.
    label_ = new QLabel(qfTr("Dải màu"), this);
    label_->setFont(theme::font(11));
    label_->setFixedWidth(labelRoom(label_->font(), label_->text(), 82, label_));
    theme::setTextColor(label_, theme::secondaryText());
    band_ = new HueBand(*this);
    value_ = new QLabel(this);
    value_->setTextFormat(Qt::PlainText);
    // The field is as wide as the widest ends the span allows, 46 points at least.
    value_->setFont(theme::monospacedDigitsFont(10));
    // A fixed width also keeps the bar from changing size, and its handles from shifting, as the
    // number of digits changes.
    value_->setFixedWidth(labelRoom(value_->font(), fill(qfTr("%lld–%lld°"), {"360", "360"}), 46, value_));
    value_->setAlignment(Qt::AlignCenter);
    theme::setTextColor(value_, theme::secondaryText());
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addWidget(band_, 1, Qt::AlignVCenter);
    row->addWidget(value_, 0, Qt::AlignVCenter);
    // Comes last because it uses both value_ and band_.
    refresh();
}

QWidget* HueRangeBar::bar() const { return band_; }

QString HueRangeBar::valueText() const {
    // Whole degrees by dropping the fraction.
    return fill(qfTr("%lld–%lld°"), {formatInteger(static_cast<long long>(lo_.get())),
                                     formatInteger(static_cast<long long>(hi_.get()))});
}

double HueRangeBar::valueAt(double x, double width, std::pair<double, double> span) {
    // A width of 1 or less is not divided by, which avoids 0 / 0 before the bar has a size. On a
    // span of 0 to 360, x = 50 of 200 gives 90, and x = -10 gives 0.
    const double t = std::clamp(width > 1 ? x / width : x, 0.0, 1.0);
    return std::round(span.first + (span.second - span.first) * t);
}

void HueRangeBar::refresh() {
    value_->setText(valueText());
    band_->update();
}

// Both bindings are begun because the end to move is not known until move compares the distances.
void HueRangeBar::press(double x) {
    lo_.begin();
    hi_.begin();
    dragging_.reset();
    move(x);
}

void HueRangeBar::move(double x) {
    const double v = valueAt(x, band_->width(), span_);
    const double lo = lo_.get(), hi = hi_.get();
    // A tie goes to the low end: with a band of 20 to 60, a press at 40 moves the 20. The choice
    // then holds until the release, even when the pointer crosses the other handle.
    if (!dragging_) dragging_ = std::abs(v - lo) > std::abs(v - hi) ? 1 : 0;
    // The moving end stops 10 degrees short of the other and does not push it: with the high end
    // at 60, dragging the low end to 55 sets 50.
    if (*dragging_ == 0)
        lo_.set(std::min(v, hi - kMinimumWidth));
    else
        hi_.set(std::max(v, lo + kMinimumWidth));
    refresh();
}

void HueRangeBar::release() {
    dragging_.reset();
    lo_.end();
    hi_.end();
}

// The defaults are written as given, without the rounding or the least width that a drag applies.
// The low end is written first, so for a moment the new low end stands beside the old high one.
void HueRangeBar::resetToDefaults() {
    lo_.set(defaults_.first);
    hi_.set(defaults_.second);
    refresh();
}

}  // namespace qf::ui

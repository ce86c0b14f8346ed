/*
 * Shortens the text to the current width at each paint and keeps the tooltip in step: a new text
 * or a resize can change what fits, so both lead to updateTip.
 */
#include "ui/common/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    // Ignored lets a layout make the label narrower than its text, which a long path would
    // otherwise prevent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    updateTip();
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text_, mode_, width()); }

void ElidedLabel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QSize ElidedLabel::sizeHint() const {
    // Rounded up: a width a fraction short of the text's would shorten it.
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1, theme::lineRoom(font()).height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, theme::lineRoom(font()).height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The line's room centred, on a whole-pixel baseline.
    const theme::LineRoom room = theme::lineRoom(font());
    // In a height of 20, a line room of 16 with 12 above the baseline gives (20 − 16) / 2 + 12 =
    // 14.
    const int baseline = (height() - room.height()) / 2 + room.above;
    p.drawText(QPointF(0, baseline), shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent*) { updateTip(); }

// An empty tooltip shows nothing, so text that fits whole gets none.
void ElidedLabel::updateTip() { setToolTip(shownText() == text_ ? QString() : plainTip(text_)); }

}  // namespace qf::ui

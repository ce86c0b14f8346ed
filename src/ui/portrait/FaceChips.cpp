/*
 * Paints a scrolling row of face thumbnails and turns clicks on them into calls to the host.
 * FaceChips holds the thumbnails and the host's callbacks; the strip inside it has no chip data of
 * its own and asks its owner while painting. The callbacks are read at paint time, so a change in
 * the model behind them shows only after refresh() or another repaint. Painting and hit testing
 * share chipRect(), which keeps the clickable squares on the drawn ones.
 */
#include "ui/portrait/FaceChips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
constexpr int kSide = 40;
constexpr int kGap = 5;
constexpr int kPad = 2;
constexpr double kRadius = 5;
}  // namespace

// The painted row inside the scroll area: no widget per chip.
class ChipStrip : public QWidget {
public:
    explicit ChipStrip(FaceChips& owner) : QWidget(&owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor accent = palette().color(QPalette::Highlight);
        for (int i = 0; i < owner_.count(); ++i) {
            const QRectF r = owner_.chipRect(i);
            QPainterPath shape;
            shape.addRoundedRect(r, kRadius, kRadius);
            const bool on = owner_.isOn(i);
            // Inert chips belong to another photo: dimmer than any live one.
            p.setOpacity((on ? 1.0 : 0.4) * (owner_.inert() ? 0.35 : 1.0));
            p.save();
            // Rounds the corners of the image; the restore below lifts the clip, so the badge and
            // the outline are not cut by it.
            p.setClipPath(shape);
            const QImage& image = owner_.thumbs()[i].image;
            if (image.isNull()) {
                p.fillRect(r, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f));
            } else {
                // Cropped to fill the square, centred.
                const double side = std::min(image.width(), image.height());
                // A 60 by 40 image gives side 40 and a source starting at x 10, so 10 pixels are
                // lost on the left and on the right.
                const QRectF source((image.width() - side) / 2, (image.height() - side) / 2, side, side);
                p.drawImage(r, image, source);
            }
            p.restore();
            if (const QString badge = owner_.badge(i); !badge.isEmpty()) {
                p.setFont(theme::font(8, QFont::Bold));
                const QFontMetricsF fm(p.font());
                const QRectF capsule(r.right() - fm.horizontalAdvance(badge) - 6, r.bottom() - fm.height(),
                                     fm.horizontalAdvance(badge) + 6, fm.height());
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 149, 0));
                p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
                p.setPen(Qt::black);
                p.drawText(capsule, Qt::AlignCenter, badge);
            }
            // The outline leaves out the dimming for faces that do not take part, so a selected
            // chip that is off still has a full-strength white frame.
            p.setOpacity(owner_.inert() ? 0.35 : 1.0);
            const QColor outline = owner_.isSelected(i) ? QColor(Qt::white) : on ? accent : QColor(Qt::transparent);
            if (outline.alpha() > 0) {
                p.setPen(QPen(outline, 2));
                p.setBrush(Qt::NoBrush);
                // Drawn 1 inside the edge, because a pen 2 wide reaches 1 to each side of its path
                // and would otherwise spill over the chip's square.
                p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The position is in the strip's own coordinates, as chipRect() is, so the scroll offset
        // needs no correction.
        if (event->button() == Qt::LeftButton) owner_.tapAt(event->position().toPoint());
    }

private:
    FaceChips& owner_;
};

FaceChips::FaceChips(Tap tap, QWidget* parent) : QScrollArea(parent), tap_(std::move(tap)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFixedHeight(kSide + 2 * kPad);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    auto* strip = new ChipStrip(*this);
    strip->setAutoFillBackground(false);
    setWidget(strip);
    strip->resize(0, kSide + 2 * kPad);
}

void FaceChips::setThumbs(const QList<FaceThumb>& thumbs) {
    thumbs_ = thumbs;
    const int n = count();
    // The strip's width sets how far the row can scroll. Three chips need 3 * 40 + 2 * 5 = 130;
    // without chips the gap count would be -1, so the width is set to 0.
    widget()->resize(n > 0 ? n * kSide + (n - 1) * kGap : 0, kSide + 2 * kPad);
    widget()->update();
}

void FaceChips::setLook(Test isOn, Test isSelected, Badge badge) {
    isOn_ = std::move(isOn);
    isSelected_ = std::move(isSelected);
    badge_ = std::move(badge);
    widget()->update();
}

void FaceChips::setInert(bool inert) {
    if (inert_ == inert) return;
    inert_ = inert;
    widget()->update();
}

void FaceChips::refresh() { widget()->update(); }

// Without a test the chip counts as off. The index must be below count(), since it goes straight
// into the list.
bool FaceChips::isOn(int index) const { return isOn_ && isOn_(thumbs_[index].face); }

bool FaceChips::isSelected(int index) const { return isSelected_ && isSelected_(thumbs_[index].face); }

QString FaceChips::badge(int index) const { return badge_ ? badge_(thumbs_[index].face) : QString(); }

QRect FaceChips::chipRect(int index) const { return QRect(index * (kSide + kGap), kPad, kSide, kSide); }

void FaceChips::tapAt(QPoint position) {
    if (inert_ || !tap_) return;
    for (int i = 0; i < count(); ++i)
        if (chipRect(i).contains(position)) {
            // A copy: the tap may change the recipe and so the chips.
            const vision::FaceShape face = thumbs_[i].face;
            tap_(face);
            // Stops here because the tap may have replaced the list being walked.
            return;
        }
}

void FaceChips::wheelEvent(QWheelEvent* event) {
    // The row scrolls sideways under a plain wheel too, but only while it
    // has somewhere to go: a row that fits (or is at its end) leaves the
    // wheel to the inspector around it, which would otherwise stop
    // scrolling whenever the pointer passes over the chips.
    const QPoint d = event->angleDelta();
    QScrollBar* bar = horizontalScrollBar();
    // A sideways delta wins over a vertical one. A usual wheel step of 120 moves the row by 30,
    // and a negative delta scrolls towards the later chips.
    const int to = std::clamp(bar->value() - (d.x() != 0 ? d.x() : d.y()) / 4, bar->minimum(), bar->maximum());
    if (to == bar->value()) return event->ignore();
    bar->setValue(to);
    event->accept();
}

}  // namespace qf::ui

#pragma once
// The one drag-to-paint surface: laid over the displayed photo, it turns one
// press-drag-release into one BrushStroke and hands it to its owner through
// `finished`; it never writes to a model. It draws the stroke in progress in
// the owner's colour at 0.45 opacity and a white ring of the brush's size
// under the pointer.
//
// Points are normalised to the picture rectangle the owner gives
// (setPicture: the displayed, turned, cropped photo in this widget's logical
// coordinates), with the origin at its top left and no clamping; the radius
// is a fraction of that rectangle's longer side. So a stroke covers the same
// part of the photo at every window size and scale factor.
//
// A stroke belongs to what was open when it began: the owner names that
// through setSubject(), read at the press and again at the release; a
// stroke whose subject changed or went away in between is dropped, never
// delivered to the photo that replaced it. The owner also checks at
// `finished` that its own target (a layer, a garment) still exists.
//
// The live stroke is one QPainterPath extended by each movement, and only
// the new segment's rectangle (and the ring's old and new places) repaint.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "recipe/MaskLayer.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class BrushPainter : public QWidget {
    Q_OBJECT
public:
    // What a stroke is painted on; compared by identity at press and release.
    using Subject = std::function<std::shared_ptr<const void>()>;

    explicit BrushPainter(QWidget* parent = nullptr);

    // The displayed picture in this widget's coordinates (logical pixels).
    void setPicture(const QRectF& picture);
    // Covers exactly the picture, given in the parent's coordinates.
    void placeOver(const QRectF& picture);
    QRectF picture() const { return picture_; }
    // Radius as a fraction of the picture's longer side (a radius that is not
    // positive is ignored); a stroke in progress keeps the radius and erase
    // flag it began with.
    void setRadius(double radius);
    void setErase(bool erase) { erase_ = erase; }
    void setColor(const QColor& color);
    void setSubject(Subject subject) { subject_ = std::move(subject); }
    // The open photo of an editor as a subject.
    static Subject openPhotoOf(const EditorModel& editor);

    double radius() const { return radius_; }
    bool erase() const { return erase_; }
    QColor color() const { return color_; }
    // The stroke being drawn, if any; the ring's place, if the pointer is over the painter.
    const std::optional<BrushStroke>& stroke() const { return stroke_; }
    std::optional<QPointF> hover() const { return hover_; }
    // Forgets the stroke in progress without delivering it (also when the
    // painter is hidden: its owner's tool ended).
    void cancelStroke();

    // A widget position in normalised picture coordinates, and back.
    NPoint normalised(QPointF position) const;
    QPointF position(const NPoint& point) const;
    // The live stroke's width and the ring's diameter, in logical pixels:
    // 2 × radius × the picture's longer side, never under kMinimumWidth.
    double brushWidth() const;
    static constexpr double kMinimumWidth = 2;

signals:
    // A finished stroke, at most once per press, synchronously at the release.
    void finished(const qf::BrushStroke& stroke);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void press(QPointF at);
    void moveHover(std::optional<QPointF> at);
    QRectF ringRect(QPointF at) const;
    double strokeReach() const;

    QRectF picture_;
    double radius_ = 0.04;
    bool erase_ = false;
    QColor color_ = Qt::red;
    Subject subject_;
    std::weak_ptr<const void> pressSubject_;
    bool pressHadSubject_ = false;
    std::optional<BrushStroke> stroke_;
    double strokeWidth_ = 0;  // the width the stroke in progress began with
    QPainterPath path_;
    std::optional<QPointF> hover_;
};

}  // namespace qf::ui

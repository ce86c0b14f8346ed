/*
 * Shows the crop over the photo and turns drags into crop changes in the editor's recipe. place()
 * decides from the editor's state whether the overlay is visible, and the connected signals run it
 * again. A press only records its point and photo; the first real movement picks a grip and stores
 * the starting crop in drag_, and later moves compute from that start. The current crop is not
 * cached: painting and dragging take it from the recipe through layout().
 */
#include "ui/controls/CropOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/common/Theme.h"

namespace qf::ui {

CropOverlay::CropOverlay(EditorModel& editor, PhotoLayer& layer) : QWidget(&layer), editor_(editor), layer_(layer) {
    setMouseTracking(false);
    auto placeLater = [this] { place(); };
    connect(&layer_, &PhotoLayer::frameChanged, this, placeLater);
    // place() works from the current state alone, so the order or repetition of these signals does
    // not matter.
    for (auto signal : {&EditorModel::cropModeChanged, &EditorModel::displayIsUncroppedChanged,
                        &EditorModel::showOriginalChanged, &EditorModel::straightenLineModeChanged,
                        &EditorModel::displayImageChanged, &EditorModel::sourceChanged})
        connect(&editor_, signal, this, placeLater);
    // The recipe plays no part in the overlay's visibility or place, so a repaint is enough.
    connect(&editor_, &EditorModel::adjustmentsChanged, this, [this] { update(); });
    place();
}

void CropOverlay::place() {
    const bool shown = editor_.cropMode() && editor_.displayIsUncropped() && !editor_.showOriginal() &&
                       !editor_.straightenLineMode() && !editor_.displayImage().isNull();
    if (!shown) {
        // Hiding ends the gesture: without pressAt_, further moves write nothing.
        drag_.reset();
        pressAt_.reset();
    }
    setGeometry(layer_.frame().toAlignedRect());
    setVisible(shown);
    if (shown) raise();
    update();
}

GeometryLayout CropOverlay::layout() const {
    // The widget's own size serves only while no photo is open.
    double w = width(), h = height();
    if (const auto& source = editor_.source()) {
        w = source->fullSize().width;
        h = source->fullSize().height;
    }
    return Geometry::layout(editor_.adjustments(), w, h);
}

QRectF CropOverlay::cropRect() const {
    const imaging::Rect c = layout().crop;
    // Fractions scale by the widget's size: a crop x of 0.25 on a width of 800 lies at 200.
    return {c.x * width(), c.y * height(), c.width * width(), c.height * height()};
}

void CropOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = cropRect();
    QPainterPath dim;
    // The crop lies inside both rectangles, so odd-even filling leaves it clear and darkens the
    // rest.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    dim.addRect(r);
    p.fillPath(dim, theme::black(0.55));
    p.setPen(QPen(theme::white(drag_ ? 0.5 : 0.25), 0.7, Qt::SolidLine, Qt::FlatCap));
    for (int k = 1; k <= 2; ++k) {
        // On a crop 300 wide the vertical lines fall 100 and 200 from its left edge.
        const double x = r.left() + r.width() * k / 3, y = r.top() + r.height() * k / 3;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    p.setPen(QPen(theme::white(0.9), 1));
    p.drawRect(r);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    const double arm = 16;
    // The signs of dx and dy turn both arms inwards along the crop's edges.
    auto corner = [&](QPointF c, double dx, double dy) {
        p.drawPolyline(QPolygonF{c + QPointF(dx * arm, 0), c, c + QPointF(0, dy * arm)});
    };
    corner(r.topLeft(), 1, 1);
    corner(r.topRight(), -1, 1);
    corner(r.bottomLeft(), 1, -1);
    corner(r.bottomRight(), -1, -1);
    const QPointF mids[] = {{r.center().x(), r.top()}, {r.center().x(), r.bottom()}};
    for (QPointF m : mids) p.drawLine(m - QPointF(9, 0), m + QPointF(9, 0));
    const QPointF sides[] = {{r.left(), r.center().y()}, {r.right(), r.center().y()}};
    for (QPointF m : sides) p.drawLine(m - QPointF(0, 9), m + QPointF(0, 9));
}

void CropOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressAt_ = event->position();
    // Kept only for comparing identity; it is not dereferenced.
    pressPhoto_ = editor_.source().get();
    ignoring_ = false;
    drag_.reset();
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || ignoring_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF at = event->position();
    if (!drag_) {
        // The gesture starts once the pointer has moved a point.
        if (std::hypot(at.x() - pressAt_->x(), at.y() - pressAt_->y()) < 1) return;
        // Tests the press point, not the current one, so a fast first movement still takes the
        // grip that was pressed.
        const auto grip = CropMath::hit(*pressAt_, cropRect());
        if (!grip) {
            ignoring_ = true;
            return;
        }
        // The crop is captured once; every later delta applies to this rectangle, not to the last
        // result.
        drag_ = Drag{*grip, layout().crop};
    }
    // Another photo opened meanwhile: this drag writes nothing into it.
    if (editor_.source().get() != pressPhoto_) return;
    // Total travel since the press as a fraction of the widget: 80 points on a width of 800 give
    // 0.1.
    const QPointF delta((at.x() - pressAt_->x()) / width(), (at.y() - pressAt_->y()) / height());
    const GeometryLayout now = layout();
    const imaging::Rect r = CropMath::update(drag_->grip, drag_->start, delta, now,
                                             ratio(editor_.adjustments().cropAspect, now.photoAspect));
    // The whole recipe is copied and written back with only the crop changed, which keeps the
    // other adjustments.
    Adjustments recipe = editor_.adjustments();
    recipe.crop = CropRect{r.minX(), r.minY(), r.width, r.height};
    editor_.setAdjustments(recipe);
    update();
}

void CropOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    drag_.reset();
    pressAt_.reset();
    update();
}

void CropOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The gesture is cleared first, so a move before the second release cannot change the crop.
    drag_.reset();
    pressAt_.reset();
    editor_.setCropMode(false);
}

}  // namespace qf::ui

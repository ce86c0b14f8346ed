/*
 * Covers the photo while the mode is on and turns one left drag into a line for the editor.
 * place() follows the photo's frame and the mode, so mouse positions count from the photo's
 * corner. pressAt_ marks the press, and line_ exists only once the pointer has moved; painting
 * shows the line if there is one and the hint otherwise.
 */
#include "ui/controls/StraightenLineOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/common/Theme.h"

namespace qf::ui {

StraightenLineOverlay::StraightenLineOverlay(EditorModel& editor, PhotoLayer& layer)
    : QWidget(&layer), editor_(editor), layer_(layer) {
    setCursor(Qt::CrossCursor);
    connect(&layer_, &PhotoLayer::frameChanged, this, [this] { place(); });
    for (auto signal : {&EditorModel::straightenLineModeChanged, &EditorModel::displayImageChanged})
        connect(&editor_, signal, this, [this] { place(); });
    place();
}

void StraightenLineOverlay::place() {
    const bool shown = editor_.straightenLineMode() && !editor_.displayImage().isNull();
    if (!shown) {
        // Leaving the mode in mid-drag drops the line, so the release that follows straightens
        // nothing.
        pressAt_.reset();
        line_.reset();
    }
    setGeometry(layer_.frame().toAlignedRect());
    setVisible(shown);
    if (shown) raise();
    update();
}

void StraightenLineOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (line_) {
        QPen pen(QColor::fromRgbF(1.0f, 0.8f, 0.3f), 1.5, Qt::CustomDashLine);
        // Qt counts dashes in pen widths; dividing by 1.5 gives 6 points drawn and 3 left open.
        pen.setDashPattern({6 / 1.5, 3 / 1.5});
        p.setPen(pen);
        p.drawLine(*line_);
        return;
    }
    const QString hint = qfTr("Kéo một đường dọc theo chân tường, mái nhà hoặc cột đứng");
    const QFont f = theme::font(11, QFont::Medium);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QSizeF box(fm.horizontalAdvance(hint) + 20, fm.height() + 10);
    const QRectF capsule(QPointF((width() - box.width()) / 2, 10), box);
    QPainterPath path;
    path.addRoundedRect(capsule, box.height() / 2, box.height() / 2);
    p.fillPath(path, theme::black(0.65));
    p.setPen(theme::text());
    p.drawText(capsule, Qt::AlignCenter, hint);
}

void StraightenLineOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressAt_ = event->position();
}

void StraightenLineOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF at = event->position();
    // The 2-point threshold applies only until a line exists, so a plain click never straightens.
    // Later the line may become shorter than that and still counts.
    if (!line_ && std::hypot(at.x() - pressAt_->x(), at.y() - pressAt_->y()) < 2) return;
    line_ = QLineF(*pressAt_, at);
    update();
}

void StraightenLineOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressAt_.reset();
    if (!line_) return;
    // Copied and cleared before straighten(), so a place() set off by the editor's signals finds
    // no drag in progress.
    const QLineF drawn = *line_;
    line_.reset();
    update();
    const QSizeF size(width(), height());
    // The ends go over as fractions: (150, 100) in an overlay of 600 by 400 becomes (0.25, 0.25).
    // The size goes with them because fractions alone lose the aspect ratio, and with it the
    // angle.
    editor_.straighten(QPointF(drawn.p1().x() / size.width(), drawn.p1().y() / size.height()),
                       QPointF(drawn.p2().x() / size.width(), drawn.p2().y() / size.height()), size);
}

}  // namespace qf::ui

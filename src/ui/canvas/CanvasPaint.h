#pragma once
// Small painted pieces the canvas, compare and zoom views share: caption
// chips on a capsule, the soft shadow around a picture and the spinning
// progress indicator.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace qf::ui {

// The capsule a text of `font` takes with the given padding, its top-left at `topLeft`.
QRectF chipRect(const QString& text, const QFont& font, double padX, double padY, QPointF topLeft);
void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& fill,
               const QColor& ink = Qt::white);
// A black shadow of `opacity` fading over `radius` around `rect`.
void paintShadow(QPainter& painter, const QRectF& rect, double radius, double opacity);
// Magnifies what is painted next by `scale` about `anchor`, a point of `frame`
// in 0..1 (a pinch in progress); nothing at scale 1.
void applyPinch(QPainter& painter, const QRectF& frame, QPointF anchor, double scale);
// An indeterminate spinner of `diameter` centred at `centre`; `phase` in 0..1 turns it.
void paintSpinner(QPainter& painter, QPointF centre, double diameter, double phase);
// The phase of every spinner at this moment (one turn a second).
double spinnerPhase();

}  // namespace qf::ui

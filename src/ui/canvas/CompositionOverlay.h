#pragma once
// The composition guide's lines over the picture: a dark wide stroke under a
// light thin one, so the lines read on any photo. Painted by the canvas on
// the frame it passes; it never takes a click.
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include "model/editor/CompositionGuide.h"

class QPainter;

namespace qf::ui {

// The guide's localised name ("Chia ba" …).
QString guideLabel(CompositionGuide guide);
// Its lines in unit coordinates (origin top left), in drawing order.
QList<QLineF> guideLines(CompositionGuide guide);
void paintCompositionGuide(QPainter& painter, CompositionGuide guide, const QRectF& frame);

}  // namespace qf::ui

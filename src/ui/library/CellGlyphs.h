#pragma once
// The small glyphs a thumbnail cell draws for its badges and marks, painted
// as shapes (they are a few points tall and drawn thousands of times, so no
// icon lookup or tinting per paint). Each draws centred in `box`.
#include <QColor>
#include <QRectF>

class QPainter;

namespace qf::ui::glyphs {

void star(QPainter& p, const QRectF& box, bool filled, const QColor& color);
void sliders(QPainter& p, const QRectF& box, const QColor& color);                  // "slider.horizontal.3"
void warning(QPainter& p, const QRectF& box, const QColor& color);                  // "exclamationmark.triangle.fill"
void seal(QPainter& p, const QRectF& box, const QColor& color);                     // "checkmark.seal.fill"
void eyeSlash(QPainter& p, const QRectF& box, const QColor& color);                 // "eye.slash"
void meteringUnknown(QPainter& p, const QRectF& box, const QColor& color);          // "camera.metering.unknown"
void moon(QPainter& p, const QRectF& box, const QColor& color);                     // "moon"
void sun(QPainter& p, const QRectF& box, const QColor& color);                      // "sun.max"
void flag(QPainter& p, const QRectF& box, const QColor& color);                     // "flag.fill"
void crossCircle(QPainter& p, const QRectF& box, const QColor& color);              // "xmark.circle.fill"
void dashedCircle(QPainter& p, const QRectF& box, const QColor& color);             // "circle.dashed"
void spinner(QPainter& p, const QRectF& box, const QColor& color, int phase);       // phase 0..11
void photo(QPainter& p, const QRectF& box, const QColor& color);                    // still placeholder

}  // namespace qf::ui::glyphs

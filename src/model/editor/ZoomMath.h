#pragma once
// The arithmetic of the full-resolution zoom view: the level at which the
// whole photo fits the canvas, the fixed zoom stops, zooming around a point,
// panning by a drag, the status-line label and where the visible window is
// cut from the scaled output. Levels are device pixels per output pixel
// (1 = 100 %); points are normalised 0..1 from the top left of the output.
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

#include "imaging/Rect.h"

namespace qf::ZoomMath {

inline constexpr std::array<double, 11> stops{0.25, 0.33, 0.5, 0.67, 1, 1.5, 2, 3, 4, 6, 8};
inline constexpr double minLevel = 0.05;
inline constexpr double maxLevel = 8;
// Levels at or below fit × this leave the zoom view.
inline constexpr double fitTolerance = 1.03;

// The level at which an output of `output` pixels fits a canvas of `canvas`
// device pixels (margins kept; half the width when both compare panes zoom).
double fitLevel(QSizeF output, QSizeF canvas, bool twoPanes);

// The stop one step in (direction ≥ 1) or out (≤ 0) from `current`; nothing
// means the fitted view. Stepping in past the last stop stays at 8.
std::optional<double> step(double current, int direction, double fit);

// The new centre that keeps image point `p` still on screen when the level
// goes from `current` (at centre `centre`) to `level`. Not clamped.
QPointF anchoredCentre(double current, QPointF centre, double level, QPointF p);

// The centre moved by a drag of `delta` device pixels, clamped to 0..1.
QPointF pannedCentre(QPointF centre, QSizeF delta, double level, QSizeF output);

// Each coordinate clamped into 0..1.
QPointF clampedCentre(QPointF p);

// "67%" when zoomed (level × 100 rounded half away from zero), else "Vừa khung".
QString label(bool zoomed, double level);

// Where the window of `view` device pixels around `centre` lies on a scaled
// output of extent `scaled` (graph coordinates, y up), rounded outward to
// whole pixels, and the centre it is really cut around after keeping it
// inside the output.
struct Window {
    imaging::Rect rect;
    QPointF centre;
};
Window window(const imaging::Rect& scaled, QPointF centre, QSizeF view);

}  // namespace qf::ZoomMath

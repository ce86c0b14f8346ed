#pragma once
// The colours the AI views give a meaning: good, warning, problem, the amber
// of AI results (thoughts, summaries, suggested fixes) and the red of failed
// AI runs. All opaque sRGB.
#include <QColor>

namespace qf::ui::aicolor {

inline QColor good() { return QColor::fromRgbF(0.35f, 0.80f, 0.45f); }
inline QColor warning() { return QColor::fromRgbF(0.95f, 0.70f, 0.25f); }
inline QColor problem() { return QColor::fromRgbF(1.00f, 0.45f, 0.40f); }
inline QColor result() { return QColor::fromRgbF(0.95f, 0.75f, 0.35f); }
inline QColor failure() { return QColor::fromRgbF(1.0f, 0.55f, 0.45f); }

}  // namespace qf::ui::aicolor

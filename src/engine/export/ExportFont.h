#pragma once
// The face of everything export draws as text (watermarks, the proof sheet):
// "Helvetica Neue" where installed, else the nearest sans-serif this machine
// has, at an exact pixel size.
#include <QFont>

namespace qf {

QFont exportFont(int pixelSize, QFont::Weight weight);

}  // namespace qf

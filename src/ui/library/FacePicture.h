#pragma once
// A face cut-out drawn to fill a square of `side` points (overflow cut off,
// centred), its corners rounded at `radius` (half the side: a circle), with
// an optional faint inner border. For the person banner and the face tiles.
#include <QImage>
#include <QPixmap>

namespace qf::ui {

QPixmap facePicture(const QImage& face, int side, qreal radius, bool border);

}  // namespace qf::ui

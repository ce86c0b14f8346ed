#pragma once
// A picture scaled once to the device pixels it is drawn at. Smooth scaling of
// a 2400-pixel preview on every paint costs several milliseconds; this keeps
// the scaled copy until the picture or the target size changes.
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace qf::ui {

class ScaledPicture {
public:
    // The copy of `image` at `devicePixels` (smooth); scaled only when either changed.
    const QPixmap& at(const QImage& image, QSize devicePixels, qreal devicePixelRatio);
    // Times the picture was scaled (tests check that painting does not scale).
    int scaleCount() const { return scaleCount_; }

private:
    qint64 key_ = 0;
    QSize size_;
    QPixmap pixmap_;
    int scaleCount_ = 0;
};

}  // namespace qf::ui

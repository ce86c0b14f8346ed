#pragma once
// A picture scaled once to the device pixels it is drawn at. Smooth scaling of
// a 2400-pixel preview on every paint costs several milliseconds; this keeps
// the scaled copy until the picture or the target size changes, and takes the
// copy the render thread already made when there is one.
#include <QImage>
#include <QSize>

namespace qf::ui {

class ScaledPicture {
public:
    // The copy of `image` at `devicePixels` (smooth), in a format painted as
    // it stands: `prescaled` when that is the copy at this size, otherwise
    // scaled here; only when the picture or the size changed.
    const QImage& at(const QImage& image, QSize devicePixels, qreal devicePixelRatio,
                     const QImage& prescaled = QImage());
    // Times the picture was scaled here (tests check that painting does not scale).
    int scaleCount() const { return scaleCount_; }

private:
    qint64 key_ = 0;
    QSize size_;
    QImage picture_;
    int scaleCount_ = 0;
};

}  // namespace qf::ui

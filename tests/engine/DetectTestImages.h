#pragma once
// Pictures for the detection tests: generated scenes whose contents are known
// exactly, the shared portrait placed on a canvas, and PNG files of them for
// opening through ImageSource.
#include <QImage>
#include <QRect>

#include <filesystem>
#include <initializer_list>

#include "engine/detect/MaskBitmaps.h"
#include "imaging/Bitmap.h"
#include "support/TestPictures.h"

namespace detecttest {

using qftest::pictureOnCanvas;
using qftest::rgba8Of;
using qftest::Shape;
using qftest::shapesPicture;

// A Gray8 mask of w × h, white over the given pixels (rows from the top).
inline qf::imaging::Bitmap maskWith(int w, int h, std::initializer_list<QRect> white) {
    qf::imaging::Bitmap b = qf::maskbits::black(w, h);
    for (const QRect& r : white)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) b.row<std::uint8_t>(y)[x] = 255;
    return b;
}

inline std::filesystem::path savePng(const QImage& image, const std::filesystem::path& file) {
    image.save(QString::fromStdString(file.string()), "PNG");
    return file;
}

}  // namespace detecttest

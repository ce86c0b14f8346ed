/*
 * Each bitmap starts as a QImage, decoded from a file or drawn by the shared picture helpers, and
 * goes through rgba8Of to reach its final form.
 */
#include "VisionTestImages.h"

namespace qftest {

qf::imaging::Bitmap loadRgba8(const std::filesystem::path& file) {
    return rgba8Of(QImage(QString::fromStdString(file.string())));
}

qf::imaging::Bitmap placedOnCanvas(const QImage& picture, int width, int height, const QRect& where, QColor ground) {
    return rgba8Of(pictureOnCanvas(picture, width, height, where, ground));
}

qf::imaging::Bitmap shapesScene(int width, int height, const std::vector<Shape>& shapes) {
    return rgba8Of(shapesPicture(width, height, shapes));
}

}  // namespace qftest

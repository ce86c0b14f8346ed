#pragma once
// Pictures for the vision tests: real photos decoded with Qt, and generated
// scenes whose contents are known exactly, as 8-bit sRGB RGBA bitmaps.
#include <QColor>
#include <QImage>
#include <QRect>

#include <filesystem>
#include <vector>

#include "imaging/Bitmap.h"
#include "support/TestPictures.h"

namespace qftest {

// The file decoded to an 8-bit sRGB RGBA bitmap (empty when Qt can't read it).
qf::imaging::Bitmap loadRgba8(const std::filesystem::path& file);

// A plain canvas with `picture` drawn smoothly into `where` (pixels, rows
// from the top).
qf::imaging::Bitmap placedOnCanvas(const QImage& picture, int width, int height, const QRect& where,
                                   QColor ground = QColor(150, 160, 170));

// shapesPicture as a bitmap.
qf::imaging::Bitmap shapesScene(int width, int height, const std::vector<Shape>& shapes);

}  // namespace qftest

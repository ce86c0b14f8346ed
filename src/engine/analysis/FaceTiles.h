#pragma once
// The faces of one photo offered for a person search: each face's entry and
// a cut-out of its thumbnail, the face enlarged by 30 % of its size on every
// side (clipped to the picture), ordered left to right by the left edges of
// the boxes (equal edges keep the detector's order). Stateless; any thread.
#include <QImage>
#include <QRect>

#include <filesystem>
#include <vector>

#include "engine/analysis/FaceSearch.h"

namespace qf {

struct FaceTile {
    FaceEntry entry;
    QImage image;
};

namespace FaceTiles {

// The cut-out of a face box in a W × H picture, in whole pixels from the top
// left, clipped to the picture; empty when nothing of it lies inside.
QRect cutRect(const vision::NormRect& box, int width, int height);

// The tiles of a picture's faces (found by FaceSearch::faces).
std::vector<FaceTile> fromPicture(const imaging::Bitmap& picture);

// The tiles of a photo file: its upright preview of at most 2400 px; no tiles
// when it cannot be read.
std::vector<FaceTile> fromFile(const std::filesystem::path& photo);

}  // namespace FaceTiles

}  // namespace qf

#pragma once
// Which faces the portrait edits: `Portrait::only` holds face-box centres in
// the detections' frame (normalised, origin at the bottom left), and a face
// is picked when a point lies inside its box grown by a quarter of its width
// on the left and on the right and a quarter of its height at the bottom and
// at the top. No points picks every face.
#include <QList>

#include <vector>

#include "recipe/MaskLayer.h"
#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionGeometry.h"

namespace qf::FaceSelection {

// Some point lies inside the grown box (false for no points).
bool isUnderPoint(const vision::NormRect& box, const QList<NPoint>& only);

// The picked faces in detection order: all of them when `only` is empty.
std::vector<vision::FaceShape> selected(const std::vector<vision::FaceShape>& faces, const QList<NPoint>& only);

}  // namespace qf::FaceSelection

/*
 * Narrows detected faces to those whose grown box holds a point, keeping copies in their original
 * order.
 */
#include "engine/detect/FaceSelection.h"

namespace qf::FaceSelection {

bool isUnderPoint(const vision::NormRect& box, const QList<NPoint>& only) {
    const vision::NormRect grown = box.insetBy(-0.25 * box.width, -0.25 * box.height);
    for (const NPoint& p : only)
        if (grown.contains({p.x, p.y})) return true;
    return false;
}

std::vector<vision::FaceShape> selected(const std::vector<vision::FaceShape>& faces, const QList<NPoint>& only) {
    // Tested first, because isUnderPoint is false for no points and would drop every face.
    if (only.isEmpty()) return faces;
    std::vector<vision::FaceShape> out;
    for (const vision::FaceShape& f : faces)
        if (isUnderPoint(f.box, only)) out.push_back(f);
    return out;
}

}  // namespace qf::FaceSelection

/*
 * Names the two base colour renderings for display; any value other than apple gets the camera
 * label.
 */
#include "recipe/ColorProfile.h"

#include "core/Localization.h"

namespace qf {

QString label(ColorProfile profile) {
    return profile == ColorProfile::apple ? qfTr("Màu trung tính") : qfTr("Màu máy ảnh");
}

}  // namespace qf

/*
 * Hands the photo's properties to PhotoInfo, which picks out the date, without keeping anything
 * between calls.
 */
#include "model/meta/CaptureDate.h"

#include "engine/source/PhotoInfo.h"
#include "core/PathText.h"
#include "imaging/metadata/MetadataReader.h"

namespace qf {

std::optional<QDateTime> recordedCaptureDate(const QString& path) {
    return PhotoInfo::captureDate(imaging::readImageProperties(pathOf(path)));
}

}  // namespace qf

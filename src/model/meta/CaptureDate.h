#pragma once
// When a photo was taken, from its image properties: the EXIF date and time
// of the shot ("yyyy:MM:dd HH:mm:ss", local time, as cameras write it) with
// its sub-second digits when present.
#include <QDateTime>
#include <QString>

#include <optional>

#include "imaging/metadata/ImageProperties.h"

namespace qf {

// Nothing when the EXIF dictionary or its original date is missing or does
// not read as a date.
std::optional<QDateTime> captureDate(const imaging::ImageProperties& properties);

// The capture date recorded in a photo file, read without decoding pixels.
std::optional<QDateTime> recordedCaptureDate(const QString& path);

}  // namespace qf

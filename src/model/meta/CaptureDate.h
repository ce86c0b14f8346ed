#pragma once
// When a photo was taken, read from its file: the EXIF date and time of the
// shot with its sub-second digits (PhotoInfo::captureDate).
#include <QDateTime>
#include <QString>

#include <optional>

namespace qf {

// The capture date recorded in a photo file, read without decoding pixels;
// nothing when the file records none that reads as a date.
std::optional<QDateTime> recordedCaptureDate(const QString& path);

}  // namespace qf

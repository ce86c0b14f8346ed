#pragma once
// The short summary of a photo's shooting data (camera, lens, exposure, flash,
// program, metering, white-balance mode, capture time), as display texts and,
// where a value is a number, as the number itself. Built once when a photo is
// opened, from the image properties of its first image; never written to a
// file.
#include <QDateTime>
#include <QString>

#include <optional>

#include "imaging/metadata/ImageProperties.h"

namespace qf {

struct PhotoInfo {
    std::optional<QString> camera;    // maker and model, the maker left out when the model names it
    std::optional<QString> lens;      // lens model as recorded
    std::optional<QString> iso;       // "ISO 400"
    std::optional<QString> shutter;   // "1/250s", "2.0s"
    std::optional<QString> aperture;  // "f/2.8"
    std::optional<QString> focal;     // "50mm"
    std::optional<bool> flashFired;
    std::optional<QString> program;   // "chỉnh tay (M)", "tự động (P)", "ưu tiên khẩu (Av)", "ưu tiên tốc (Tv)"
    std::optional<bool> whiteBalanceManual;
    std::optional<QString> metering;  // "trung tâm", "điểm", "đa vùng", "từng phần"
    std::optional<double> exposureBias;  // EV
    std::optional<QDateTime> captured;   // local clock time of the camera
    std::optional<double> shutterSeconds;
    std::optional<double> fNumber;
    std::optional<long long> isoValue;
    std::optional<double> focalMM;

    bool operator==(const PhotoInfo&) const = default;

    // Never fails: missing entries, and entries of the wrong kind (a number
    // stored as text), leave their fields absent. Any thread.
    static PhotoInfo read(const imaging::ImageProperties& properties);

    // The EXIF original date and time ("yyyy:MM:dd HH:mm:ss", read as the
    // computer's local time; blanks around it ignored) plus its sub-second
    // digits as a decimal fraction ("5" adds half a second, "05" a twentieth;
    // text of digits only, blanks around them ignored). Nothing when the
    // entry is missing or does not read as a date. Any thread.
    static std::optional<QDateTime> captureDate(const imaging::ImageProperties& properties);
};

}  // namespace qf

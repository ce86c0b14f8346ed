#pragma once
// The camera facts the metadata panel lists for the open photo: camera, lens,
// focal length, aperture, shutter speed, ISO, exposure compensation, flash,
// capture time, pixel size, file type and size and the GPS position, each a
// ready-made label and value, plus the position as numbers for a map link.
// Read from the file every time it is asked for; nothing is stored.
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "imaging/metadata/ImageProperties.h"

namespace qf {

struct CameraDetails {
    struct Row {
        QString label;
        QString value;
        friend bool operator==(const Row&, const Row&) = default;
    };

    QList<Row> rows;
    std::optional<double> latitude;   // decimal degrees, south negative; set together
    std::optional<double> longitude;  // with latitude, west negative

    friend bool operator==(const CameraDetails&, const CameraDetails&) = default;

    // Reads the file's properties (synchronous; call it off the main thread).
    // A file that cannot be read gives the empty details.
    static CameraDetails read(const QString& path);

    // Builds the rows from a property dictionary. Missing, ill-typed or
    // unusable values (not finite, too large for a whole number) only leave
    // their row out. `path` adds the file row when its size can be read.
    static CameraDetails from(const imaging::ImageProperties& properties,
                              const std::optional<QString>& path = std::nullopt);

    // A geo: link centred on the position with its pin labelled "Ảnh", opened
    // by the desktop's maps application; nothing without a position.
    std::optional<QUrl> mapURL() const;
};

}  // namespace qf

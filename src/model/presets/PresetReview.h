#pragma once
// What a batch preset run leaves in the library: the photos worth a second
// look, each with its reason. While `onlyThese` is on, the library shows only
// those photos. A plain value.
#include <QMap>
#include <QString>

namespace qf {

struct PresetReview {
    QString preset;                  // the name of the preset applied
    QMap<QString, QString> reasons;  // photo path -> why it is worth a look
    bool onlyThese = false;

    friend bool operator==(const PresetReview&, const PresetReview&) = default;
};

}  // namespace qf

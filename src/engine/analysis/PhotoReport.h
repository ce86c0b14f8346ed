#pragma once
// The rule-based report on one analysed photo: up to twelve findings (faces,
// brightness, highlights, shadows, contrast, white balance, skin, colour,
// level, sharpness, noise, file information) with a status, a sentence and a
// suggested fix, a score from 20 to 100 with a verdict, the dominant colours
// merged by name and the face rectangles. Renders nothing; pure.
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "engine/source/PhotoInfo.h"

namespace qf {

struct Finding {
    enum class Status { good = 0, warn = 1, bad = 2 };
    QString id;
    QString title;
    Status status = Status::good;
    QString detail;
    std::optional<QString> fix;
    friend bool operator==(const Finding&, const Finding&) = default;
    static std::optional<Status> statusFromRaw(int raw);
};

struct PhotoReport {
    int score = 100;
    QString verdict;
    std::vector<Finding> findings;
    std::vector<DominantColor> colors;
    std::vector<QRectF> faces;
    friend bool operator==(const PhotoReport&, const PhotoReport&) = default;
};

namespace Diagnosis {

// What the report reads of the photo.
struct Photo {
    bool isRAW = false;
    double asShotTemperature = 0;
    PhotoInfo info;
    std::optional<ImageSource::LookFit> cameraLookFit;
    static Photo of(const ImageSource& src);
};

PhotoReport make(const PhotoAnalysis& analysis, const Photo& photo);

// Colours of one name merged into a share-weighted mean, largest share first.
std::vector<DominantColor> mergeColors(const std::vector<DominantColor>& colors);

// The ISO of a text such as "ISO 6400": its digits read as one number;
// nothing without digits or when the number is too long to be an ISO.
std::optional<long long> isoOf(const QString& text);

}  // namespace Diagnosis

}  // namespace qf

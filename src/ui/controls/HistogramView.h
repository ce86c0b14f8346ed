#pragma once
// The histogram strip at the top of the inspector: red, green and blue areas
// that add where they overlap, the luminance outline, and the two corner
// triangles that light up when shadows or highlights clip. 96 points high,
// no gestures; it draws the histogram it was last given.
#include <QPolygonF>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <vector>

#include "engine/source/Histogram.h"

namespace qf::ui {

class HistogramView : public QWidget {
    Q_OBJECT
public:
    explicit HistogramView(QWidget* parent = nullptr);
    void setHistogram(const std::optional<Histogram>& histogram);
    const std::optional<Histogram>& histogram() const { return histogram_; }

    // One channel's closed area in a w × h strip (vertices 1/255 of the width apart).
    static QPolygonF area(const std::vector<float>& values, double w, double h);
    // A w × h rectangle with corners of that radius rounded off in whole pixels.
    static QRegion roundedRegion(int w, int h, int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Histogram> histogram_;
};

}  // namespace qf::ui

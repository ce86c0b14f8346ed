#pragma once
// The editor's background steps, run on its render queue. Each takes
// everything it needs by value (captured on the main thread when the work was
// asked for) and reads no field of the editor, so the main thread may go on
// editing meanwhile. Pictures for the canvas are 8-bit sRGB RGBA.
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

#include "engine/export/ExportOptions.h"
#include "engine/portrait/PortraitArea.h"
#include "engine/source/Histogram.h"
#include "imaging/Context.h"
#include "imaging/RenderWatch.h"
#include "model/editor/FitFrame.h"
#include "recipe/Adjustments.h"
#include "recipe/PhotoMeta.h"

namespace qf {

class ImageSource;
class Pipeline;

// The long edge of the editor's preview base.
inline constexpr double editorPreviewLongEdge = 2400;

// Opens the photo for the editor; throws when it cannot be decoded.
std::shared_ptr<ImageSource> openEditorSource(const QString& photoPath, const imaging::Context& context);

struct PreviewRequest {
    std::shared_ptr<ImageSource> source;
    std::shared_ptr<Pipeline> pipeline;
    imaging::Context context;
    Adjustments recipe;
    bool uncropped = false;                 // the crop tool shows the whole photo
    std::optional<Adjustments> before;      // the compared-with recipe to render too
    bool clipping = false;
    bool personOverlay = false;
    std::optional<MaskLayer> layer;         // whose mask to tint over the picture
    std::optional<PortraitArea> portraitArea;  // whose overlay to make
    std::optional<DisplayFit> fit;          // where the canvas draws the pictures
};

struct PreviewResult {
    bool uncropped = false;                  // as requested
    std::optional<Adjustments> beforeRecipe;  // as requested
    QImage image;              // null when no picture could be made
    std::shared_ptr<const imaging::Bitmap> bitmap;  // the same pixels, for measuring on them
    QImage before;             // the compared-with picture, when one was asked for
    QImage clipOverlay;
    QImage personOverlay;
    QImage layerOverlay;
    QImage portraitOverlay;
    std::optional<Histogram> histogram;
    // Why the recipe was not rendered (the picture is then the photo as it is).
    std::optional<QString> refused;
    // The picture and its overlays scaled for the fit, by the cache key of each.
    QList<std::pair<qint64, QImage>> prescaled;
};

PreviewResult renderPreview(const PreviewRequest& request);

struct ZoomRequest {
    std::shared_ptr<ImageSource> source;
    std::shared_ptr<Pipeline> pipeline;
    imaging::Context context;
    Adjustments recipe;
    std::optional<Adjustments> before;  // cut at the same place when present
    double level = 1;
    QSizeF view;
    QPointF centre;
    imaging::RenderWatch watch;  // how far it is, and stopping it
};

struct ZoomResult {
    bool stopped = false;  // nothing rendered: the watch was stopped
    QImage image;
    QImage before;
    QPointF centre;                   // where the window was really cut
    std::optional<QSizeF> outputSize;  // nothing when the full-size photo could not be decoded
};

// Decodes the full-size photo (through the source's two-entry cache), runs
// the chain and rasterises only the visible window of the scaled output.
ZoomResult renderZoom(const ZoomRequest& request);

// What makes a clicked spot neutral: a RAW white balance (kelvin, tint) or
// the temperature and tint sliders of any other photo.
struct WhitePick {
    bool raw = false;
    double temperature = 0;
    double tint = 0;
};

// Measures the spot around `point` (normalised, top left) of the photo framed
// by the recipe's geometry, with the crop unless `cropping` is false.
// Nothing when no base can be made or the RAW solve finds nothing.
std::optional<WhitePick> measureWhite(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe,
                                      QPointF point, bool cropping, const imaging::Context& context);

// The sliders that neutralise the whole unedited preview's average colour.
std::optional<WhitePick> measureAverageWhite(const std::shared_ptr<ImageSource>& source,
                                             const Adjustments& recipe, const imaging::Context& context);

// Automatic straightening: `measured` false when no base could be made;
// otherwise the levelling angle, or nothing when too few lines were found.
struct LevelMeasure {
    bool measured = false;
    std::optional<double> angle;
};
LevelMeasure measureLevel(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe,
                          const imaging::Context& context);

// Renders the full-size photo and writes it; throws on failure.
void exportOpenPhoto(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe, Pipeline& pipeline,
                     const imaging::Context& context, const ExportOptions& options, const QString& path,
                     const PhotoMeta& meta, const imaging::RenderWatch* watch = nullptr);

}  // namespace qf

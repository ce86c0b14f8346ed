// The editor's photo report on opening, the one-tap looks and the test hooks
// that follow a published analysis.
#include <QPointer>

#include <cmath>

#include "core/DispatchQueue.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/EditorModel.h"
#include "model/editor/EditorModelInternals.h"

namespace qf {

namespace {

// The automatic edit of the analysis plus a look at `percent`, keeping only
// the earlier recipe's framing, detail settings and hand work.
Adjustments automaticBase(const Adjustments& earlier, const PhotoAnalysis& analysis, const ImageSource& src,
                          PhotoStyle style, double percent) {
    return AutoAdjust::compose(earlier, analysis, AutoAdjust::Photo::of(src), analysis.autoTone, std::nullopt, 0, {},
                               style, percent);
}

// Carries the worker's findings to the main thread as one value. Whether the rest may be used is
// told by analysis alone: after an exception the report can still be filled while analysis is
// empty.
struct AnalysisResult {
    std::optional<PhotoAnalysis> analysis;
    std::optional<PhotoReport> report;
    std::map<PhotoStyle, imaging::Bitmap> thumbs;
};

}  // namespace

void EditorModel::setReport(const std::optional<PhotoReport>& report, const std::optional<PhotoAnalysis>& analysis,
                            const std::map<PhotoStyle, imaging::Bitmap>& thumbs) {
    // The three fields are stored before either signal goes out, so a listener sees a report, its
    // analysis and its thumbnails that belong together.
    report_ = report;
    reportAnalysis_ = analysis;
    styleThumbs_ = thumbs;
    emit reportChanged();
    // install() clears the report through here too, which ends the busy state of the previous
    // photo's analysis; that analysis drops its own result and leaves the flag alone.
    change(isAnalyzing_, false, &EditorModel::isAnalyzingChanged);
}

void EditorModel::analyze() {
    if (!source_) return;
    change(isAnalyzing_, true, &EditorModel::isAnalyzingChanged);
    // Copies taken on the main thread: the worker uses these instead of the model's fields, and
    // the shared pointer keeps the photo alive if another one is opened meanwhile.
    const std::shared_ptr<ImageSource> src = source_;
    const Adjustments current = adjustments_;
    const std::shared_ptr<PhotoAnalyzer> analyzer = analyzer_;
    const std::shared_ptr<Pipeline> pipeline = pipeline_;
    const imaging::Context context = context_;
    background<AnalysisResult>(
        [src, current, analyzer, pipeline, context]() {
            AnalysisResult r;
            try {
                r.analysis = analyzer->analysis(*src, false);
                if (r.analysis) {
                    r.report = Diagnosis::make(*r.analysis, Diagnosis::Photo::of(*src));
                    r.thumbs = styleThumbnails(*src, *r.analysis, current, *pipeline, context);
                }
            } catch (...) {
                // An exception from the thumbnails counts as well, although the report was already
                // made: the receiver gets either the full set or a failure.
                r.analysis.reset();
            }
            return r;
        },
        [src](EditorModel& m, AnalysisResult&& r) {
            // Another photo is open by now, and its own analyze() has raised the busy flag, so the
            // flag must not be lowered here.
            if (m.source_ != src) return;
            if (!r.analysis) {
                m.change(m.isAnalyzing_, false, &EditorModel::isAnalyzingChanged);
                return;
            }
            m.setReport(r.report, r.analysis, r.thumbs);
            // Comes after setReport() because applyStyle() does nothing until reportAnalysis_ is
            // set.
            m.runAnalysisHooks();
        });
}

void EditorModel::runAnalysisHooks() {
    if (qEnvironmentVariableIsSet("QUILLFRAME_AGENT") && assistant_->steps().isEmpty())
        assistant_->run(qEnvironmentVariable("QUILLFRAME_AGENT"), *this);
    const std::optional<PhotoStyle> look =
        fromRaw<PhotoStyle>(qEnvironmentVariable("QUILLFRAME_STYLE").toStdString());
    // The clipping, compare and mask variables below therefore count only together with a known
    // look.
    if (!qEnvironmentVariableIsSet("QUILLFRAME_STYLE") || !look) return;
    applyStyle(*look);
    setShowClipping(qEnvironmentVariableIsSet("QUILLFRAME_CLIP"));
    setCompareMode(qEnvironmentVariableIsSet("QUILLFRAME_COMPARE"));
    // Follows setCompareMode(), which can end a zoom; setZoom() still refuses when the compare
    // layout does not zoom.
    if (qEnvironmentVariable("QUILLFRAME_COMPARE") == QLatin1String("zoom")) setZoom(1.0, QPointF(0.5, 0.35));
    setShowPersonMask(qEnvironmentVariableIsSet("QUILLFRAME_MASK"));
}

void EditorModel::applyStyle(PhotoStyle style, std::optional<double> strength) {
    if (!source_ || !reportAnalysis_) return;
    // With no strength given, a change of look keeps the strength in use: from a look at 60 the
    // next one also gets 60, while a first look starts at 100.
    double percent = strength.value_or(adjustments_.style ? adjustments_.styleStrength : 100.0);
    // std::clamp would let NaN through, since its comparisons are then false.
    if (!std::isfinite(percent)) percent = 100;
    percent = std::clamp(percent, 0.0, 150.0);
    setAdjustments(automaticBase(adjustments_, *reportAnalysis_, *source_, style, percent));
}

std::map<PhotoStyle, imaging::Bitmap> EditorModel::styleThumbnails(ImageSource& src, const PhotoAnalysis& analysis,
                                                                  const Adjustments& current, Pipeline& pipeline,
                                                                  const imaging::Context& context) {
    using namespace imaging;
    std::map<PhotoStyle, Bitmap> out;
    const Image base = src.previewBase(Adjustments());
    if (!base) return out;
    const Rect e = base.extent();
    // The long side comes down to 320 and small photos are not enlarged: 3000 × 2000 gives a
    // factor of 0.107 and about 320 × 213.
    const Image scaled = filters::lanczosScaleTransform(base, std::min(320 / std::max(e.width, e.height), 1.0), 1.0);
    if (!scaled) return out;
    for (std::string_view code : EnumText<PhotoStyle>::raw) {
        const PhotoStyle style = *fromRaw<PhotoStyle>(code);
        Adjustments r = automaticBase(current, analysis, src, style, 100);
        if (src.isRAW()) {
            // The thumbnails share one neutral base: the RAW white balance is
            // shown through the sliders instead of a decode per look.
            const double shot = src.asShotTemperature();
            const double k = r.rawTemperature.value_or(shot);
            // Equal steps in 1e6 / kelvin look about equally large, so the slider follows that
            // difference: shot at 5000 and set to 6500 gives (200 - 153.8) * 0.9, about 41.5. The
            // floor of 1000 keeps a zero from dividing.
            r.temperature = std::clamp((1e6 / std::max(shot, 1000.0) - 1e6 / std::max(k, 1000.0)) * 0.9, -100.0, 100.0);
            r.tint = (r.rawTint.value_or(src.asShotTint()) - src.asShotTint()) * 0.6;
        }
        const Image image = pipeline.apply(r, scaled, false, src.cameraLUT(), true, src.maskIfNeeded(r, scaled),
                                           src.facesIfNeeded(r, scaled));
        // A look that can't be rendered is missing from the map; the others still come out.
        if (!image) continue;
        const Rect x = image.extent();
        // Rounded outwards to whole pixels so no edge is cut: from 0.4 to 319.7 becomes 0 to 320.
        const Rect bounds = Rect::fromEdges(std::floor(x.x), std::floor(x.y), std::ceil(x.x + x.width),
                                            std::ceil(x.y + x.height));
        if (std::optional<Bitmap> bitmap = context.render(image, bounds, PixelFormat::RGBA8))
            out.emplace(style, std::move(*bitmap));
    }
    return out;
}

}  // namespace qf

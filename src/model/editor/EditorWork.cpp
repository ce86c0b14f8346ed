#include "model/editor/EditorWork.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/PathText.h"
#include "engine/export/Exporter.h"
#include "engine/horizon/Straighten.h"
#include "engine/render/Geometry.h"
#include "engine/render/Pipeline.h"
#include "engine/masks/MaskBuilder.h"
#include "engine/render/WhiteBalance.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Filters.h"
#include "model/editor/ClipOverlay.h"
#include "model/editor/ZoomMath.h"
#include "recipe/RecipeLimits.h"

namespace qf {

using imaging::Bitmap;
using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

using SharedBitmap = std::shared_ptr<const Bitmap>;

// A QImage over the bitmap's own pixels (no copy); the bitmap lives as long
// as the picture or any copy of it.
QImage picture(SharedBitmap bitmap) {
    if (!bitmap || bitmap->empty() || bitmap->format != imaging::PixelFormat::RGBA8) return {};
    auto* holder = new SharedBitmap(std::move(bitmap));
    const Bitmap& b = **holder;
    return QImage(
        b.bytes.data(), b.width, b.height, qsizetype(b.rowBytes()),
        b.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888,
        [](void* p) { delete static_cast<SharedBitmap*>(p); }, holder);
}

// The whole-pixel rectangle of the image's extent as an 8-bit sRGB bitmap;
// with a watch, followed and stopped by it.
SharedBitmap rasterize(const imaging::Context& context, const Image& image, const Rect& area, bool premultiplied,
                       const imaging::RenderWatch* watch = nullptr) {
    if (!image || area.isEmpty() || area.isInfinite()) return nullptr;
    imaging::RenderStats stats;
    stats.watch = watch;
    auto bitmap = context.render(image, area.integral(), imaging::PixelFormat::RGBA8, imaging::Encoding::sRGB,
                                 premultiplied, &stats);
    if (!bitmap) return nullptr;
    return std::make_shared<const Bitmap>(std::move(*bitmap));
}

SharedBitmap rasterize(const imaging::Context& context, const Image& image, bool premultiplied = false) {
    return image ? rasterize(context, image, image.extent(), premultiplied) : nullptr;
}

// The grey mask turned into a translucent colour: (r, g, b) at alpha `a` where it is white.
Image tinted(const Image& mask, float r, float g, float b, float a) {
    filters::ColorMatrix m;
    m.r = {r, 0, 0, 0};
    m.g = {g, 0, 0, 0};
    m.b = {b, 0, 0, 0};
    m.a = {a, 0, 0, 0};
    return filters::colorMatrix(mask, m);
}

// The mean colour of `area` of the image (zeros when it cannot be rendered).
ColorTriple averageColor(const imaging::Context& context, const Image& image, const Rect& area) {
    const std::optional<imaging::Pixel> p = context.averagePixel(image, area);
    if (!p) return {0, 0, 0};
    return {p->r, p->g, p->b};
}

// The recipe developed on `base`; nothing, as when its pixels cannot be
// rendered, when memory ran out while the chain was built.
Image developed(ImageSource& source, Pipeline& pipeline, const Adjustments& recipe, const Image& base, bool cropping) {
    try {
        return SourceRender::develop(source, pipeline, recipe, base, cropping);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The base to render the recipe's preview from: when the view shows the
// picture clearly smaller than the preview base gives it, the base scaled to
// that size, so a drag renders only the pixels that reach the screen (every
// radius of the chain is a fraction of the picture's size, so the look stays).
Image shownBase(ImageSource& source, const Adjustments& recipe, bool cropping, const std::optional<DisplayFit>& fit) {
    const Image base = source.previewBase(recipe);
    if (!base || !fit) return base;
    const Rect out = Geometry::apply(recipe, base, cropping).extent();
    if (out.isEmpty() || out.isInfinite()) return base;
    const QSize device = fittedDevicePixels(*fit, QSize(int(std::lround(out.width)), int(std::lround(out.height))));
    const double s = std::max(device.width() / out.width, device.height() / out.height);
    // Near the preview's own size the scaling would cost more than it saves;
    // a view not laid out yet tells a fit of a few pixels.
    if (!(s < 0.85) || std::max(device.width(), device.height()) < 128) return base;
    const Rect e = base.extent();
    return source.previewBase(recipe, int(std::ceil(s * std::max(e.width, e.height))));
}

}  // namespace

std::shared_ptr<ImageSource> openEditorSource(const QString& photoPath, const imaging::Context& context) {
    return std::make_shared<ImageSource>(pathOf(photoPath), context,
                                         editorPreviewLongEdge);
}

PreviewResult renderPreview(const PreviewRequest& q) {
    PreviewResult r;
    r.uncropped = q.uncropped;
    r.beforeRecipe = q.before;
    ImageSource& source = *q.source;
    r.refused = RecipeLimits::excess(q.recipe);

    const Image base = shownBase(source, q.recipe, !q.uncropped, q.fit);
    SharedBitmap main;
    if (base) main = rasterize(q.context, developed(source, *q.pipeline, q.recipe, base, !q.uncropped));

    if (q.before) {
        const Image beforeBase = shownBase(source, *q.before, true, q.fit);
        if (beforeBase)
            r.before = picture(rasterize(q.context, developed(source, *q.pipeline, *q.before, beforeBase, true)));
    }

    if (q.personOverlay && base) {
        // Translucent orange over the people, framed like the picture.
        const Image mask = source.personMask(base);
        if (mask) {
            const Image framed = Geometry::apply(q.recipe, mask, !q.uncropped);
            r.personOverlay = picture(rasterize(q.context, tinted(framed, 0.95f, 0.45f, 0.1f, 0.55f), true));
        }
    }

    if (q.portraitArea)
        r.portraitOverlay = PortraitAreas::overlay(*q.portraitArea, q.recipe, source, !q.uncropped, q.context);

    if (main) {
        r.histogram = Histogram::compute(*main);
        if (q.clipping)
            if (auto clip = ClipOverlay::make(*main)) r.clipOverlay = picture(std::make_shared<const Bitmap>(std::move(*clip)));
        if (q.layer && !r.refused) {
            // The layer's area on the edited picture, without its own edit.
            const Image shown = Image::fromBitmap(main);
            MaskLayer outline = *q.layer;
            outline.edit = LocalEdit();
            const Image mask = MaskBuilder::mask(outline, shown.extent(), shown);
            if (mask)
                r.layerOverlay = picture(rasterize(q.context, tinted(mask, 0.9f, 0.1f, 0.1f, 0.55f), shown.extent(), true));
        }
    }
    r.image = picture(main);
    r.bitmap = std::move(main);
    if (q.fit && !r.image.isNull()) {
        // Overlays lie over the picture's frame, at its device size.
        const QSize device = fittedDevicePixels(*q.fit, r.image.size());
        for (const QImage* shown : {&r.image, &r.clipOverlay, &r.personOverlay, &r.layerOverlay, &r.portraitOverlay})
            if (!shown->isNull())
                r.prescaled.append({shown->cacheKey(), fittedPicture(*shown, device, q.fit->devicePixelRatio)});
    }
    return r;
}

ZoomResult renderZoom(const ZoomRequest& q) {
    ZoomResult r;
    r.centre = q.centre;
    ImageSource& source = *q.source;

    // The window of one recipe's full-size output, cut around `centre`,
    // told to the watch as its steps go: the photo decoded, the chain built,
    // then the render. A stopped watch ends it between steps.
    const imaging::RenderWatch& watch = q.watch;
    const imaging::RenderWatch rendering = watch.part(0.2, 0.8);
    auto cut = [&](const Adjustments& recipe, QPointF centre, QPointF* cutCentre, std::optional<QSizeF>* size) {
        if (watch.cancelled()) return QImage();
        const Image base = source.fullBaseCached(recipe);
        if (!base || watch.cancelled()) return QImage();
        watch.report(0.1);
        const Image output = developed(source, *q.pipeline, recipe, base, true);
        if (watch.cancelled()) return QImage();
        watch.report(0.2);
        const Rect e = output.extent();
        if (e.isEmpty() || e.isInfinite()) return QImage();  // no size either: panning needs a real one
        if (size) *size = QSizeF(e.width, e.height);
        Image scaled = output;
        if (std::abs(q.level - 1) > 0.001)
            scaled = q.level >= 1 ? filters::nearestNeighborScale(output, q.level, q.level).orElse(output)
                                  : filters::lanczosScaleTransform(output, q.level, 1.0).orElse(output);
        const ZoomMath::Window window = ZoomMath::window(scaled.extent(), centre, q.view);
        if (cutCentre) *cutCentre = window.centre;
        return picture(rasterize(q.context, scaled, window.rect, false, &rendering));
    };

    r.image = cut(q.recipe, q.centre, &r.centre, &r.outputSize);
    if (q.before && !watch.cancelled()) r.before = cut(*q.before, r.centre, nullptr, nullptr);
    r.stopped = watch.cancelled();
    return r;
}

std::optional<WhitePick> measureWhite(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe,
                                      QPointF point, bool cropping, const imaging::Context& context) {
    const Image base = source->previewBase(recipe);
    if (!base) return std::nullopt;
    // Framed as the user saw it, but with none of the recipe's colour edits:
    // the measured colour is the photo's own.
    const Image framed = Geometry::apply(recipe, base, cropping);

    if (source->isRAW()) {
        const auto neutral = source->rawNeutral(
            [recipe, cropping](const Image& trial) { return Geometry::apply(recipe, trial, cropping); },
            [point](const PixelBuffer& buffer) { return buffer.average(point.x(), point.y(), 3); });
        if (!neutral) return std::nullopt;
        return WhitePick{true, neutral->temperature, neutral->tint};
    }

    const Rect e = framed.extent();
    const double r = std::max(0.004 * e.width, 2.0);
    const Rect sample = Rect{e.x + point.x() * e.width - r, e.y + (1 - point.y()) * e.height - r, 2 * r, 2 * r}
                            .intersected(e);
    const ColorTriple rgb = sample.isEmpty() ? ColorTriple{0, 0, 0} : averageColor(context, framed, sample);
    const WhiteBalance::Sliders s = WhiteBalance::neutralize(rgb[0], rgb[1], rgb[2]);
    return WhitePick{false, s.temperature, s.tint};
}

std::optional<WhitePick> measureAverageWhite(const std::shared_ptr<ImageSource>& source,
                                             const Adjustments& recipe, const imaging::Context& context) {
    const Image base = source->previewBase(recipe);
    if (!base) return std::nullopt;
    const std::optional<imaging::Pixel> p = context.averagePixel(base, base.extent());
    if (!p) return std::nullopt;
    const WhiteBalance::Sliders s = WhiteBalance::neutralize(p->r, p->g, p->b);
    return WhitePick{false, s.temperature, s.tint};
}

LevelMeasure measureLevel(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe,
                          const imaging::Context& context) {
    const Image base = source->previewBase(recipe);
    if (!base) return {};
    const auto level = Straighten::level(Geometry::apply(recipe, base, false), context);
    return {true, level ? std::optional<double>(level->angle) : std::nullopt};
}

void exportOpenPhoto(const std::shared_ptr<ImageSource>& source, const Adjustments& recipe, Pipeline& pipeline,
                     const imaging::Context& context, const ExportOptions& options, const QString& path,
                     const PhotoMeta& meta, const imaging::RenderWatch* watch) {
    SourceRender photo(source);
    Exporter::exportPhoto(photo, recipe, pipeline, context, options, std::filesystem::path(path.toStdString()),
                          nullptr, QString(), &meta, watch);
}

}  // namespace qf

#include "engine/ai/AgentDesk.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>

#include "core/AppLanguage.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/ai/AIAdvice.h"
#include "engine/ai/AgentDeskText.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/masks/MaskBuilder.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "imaging/codec/ImageEncoder.h"

namespace qf {

using namespace imaging;
using AgentDeskText::fixed;
using AgentDeskText::shortest;

AgentDesk::AgentDesk(std::shared_ptr<ImageSource> src_, PhotoAnalysis analysis_, Adjustments start,
                     std::shared_ptr<Pipeline> pipeline_, imaging::Context context_, DispatchQueue* queue,
                     std::optional<QUuid> region)
    : src(std::move(src_)),
      analysis(std::move(analysis_)),
      pipeline(std::move(pipeline_)),
      context(std::move(context_)),
      current_(std::move(start)),
      queue_(queue),
      region_(std::move(region)) {}

Adjustments AgentDesk::currentRecipe() const {
    std::lock_guard lock(lock_);
    return current_;
}

void AgentDesk::store(const Adjustments& recipe) {
    std::lock_guard lock(lock_);
    current_ = recipe;
}

void AgentDesk::notify(const Adjustments& recipe) const {
    if (onChange) onChange(recipe);
}

void AgentDesk::replace(const Adjustments& recipe) {
    store(recipe);
    notify(recipe);
}

void AgentDesk::onQueue(const std::function<void()>& work) const {
    if (!queue_ || queue_->isCurrent()) {
        work();
        return;
    }
    // The queue swallows a job's exception; carry it back to the caller.
    std::exception_ptr failure;
    queue_->sync([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

Adjustments AgentDesk::measurementRecipe(Adjustments r) { return r.withoutGeometry(); }

Adjustments AgentDesk::uneditedRecipe(const Adjustments& recipe) {
    Adjustments r;
    r.quarterTurns = recipe.quarterTurns;
    r.flipHorizontal = recipe.flipHorizontal;
    r.perspectiveVertical = recipe.perspectiveVertical;
    r.perspectiveHorizontal = recipe.perspectiveHorizontal;
    r.rotation = recipe.rotation;
    r.crop = recipe.crop;
    r.cropAspect = recipe.cropAspect;
    r.profile = recipe.profile;
    return r;
}

std::optional<MaskLayer> AgentDesk::regionLayer(const Adjustments& recipe) const {
    if (!region_) return std::nullopt;
    for (const MaskLayer& layer : recipe.layers)
        if (layer.id == *region_) return layer;
    return std::nullopt;
}

std::optional<MaskLayer> AgentDesk::regionLayer() const { return regionLayer(currentRecipe()); }

namespace {

// The recipe rendered with the chain as every desk render does. The base is
// the preview base for the recipe's own RAW settings, so a RAW white-balance
// change is seen (it acts at decode).
Image applyChain(ImageSource& src, Pipeline& pipeline, const Adjustments& recipe) {
    const Image base = src.previewBase(recipe);
    if (!base) return {};
    return pipeline.apply(recipe, base, src.isRAW(), src.cameraLUT(), true, src.maskIfNeeded(recipe, base),
                          src.facesIfNeeded(recipe, base));
}

Rect integral(const Rect& e) {
    return Rect::fromEdges(std::floor(e.x), std::floor(e.y), std::ceil(e.x + e.width), std::ceil(e.y + e.height));
}

QString statusLabel(Finding::Status status) {
    switch (status) {
    case Finding::Status::good: return QStringLiteral("tốt");
    case Finding::Status::warn: return QStringLiteral("cần xem");
    case Finding::Status::bad: return QStringLiteral("cần sửa");
    }
    return {};
}

}  // namespace

Image AgentDesk::rendered(const Adjustments& recipe) {
    {
        std::lock_guard guard(renderedLock_);
        for (const auto& [key, image] : renderedCache_)
            if (key == recipe) return image;
    }
    const Image chain = applyChain(*src, *pipeline, recipe);
    if (!chain) return {};
    const Image image = context.materialize(chain).orElse(chain);
    std::lock_guard guard(renderedLock_);
    renderedCache_.insert(renderedCache_.begin(), {recipe, image});
    if (renderedCache_.size() > 2) renderedCache_.pop_back();
    return image;
}

std::optional<AgentDesk::Measured> AgentDesk::measured(const std::optional<Adjustments>& recipe) {
    const Adjustments r = measurementRecipe(recipe ? *recipe : currentRecipe());
    const Image image = rendered(r);
    if (!image) return std::nullopt;
    std::optional<PixelBuffer> buffer = PixelBuffer::make(image, context, 480);
    if (!buffer) return std::nullopt;
    Measured m{ImageAnalyzer::stats(*buffer), std::move(*buffer)};
    return m;
}

double AgentDesk::clippingLimit() const {
    const double b = analysis.stats.clippedHighlights;
    return std::max(b * 1.6, b + 0.06);
}

QString AgentDesk::measureBeside(MadePicture* made) {
    if (!made) return measureNow();
    // Rendered first, so the two threads find it instead of rendering it twice.
    rendered(measurementRecipe(currentRecipe()));
    auto job = std::async(std::launch::async, [this] { return picture(false, pictureSide); });
    const QString line = measureNow();
    *made = job.get();
    return line;
}

QString AgentDesk::measureNow() {
    const std::optional<Measured> m = measured(std::nullopt);
    if (!m) return QStringLiteral("không đo được");
    const ImageStats& s = m->stats;
    QString line = QStringLiteral("trung vị độ sáng %1, cháy sáng %2%, đen đặc %3%, bão hòa TB %4")
                       .arg(fixed(s.p50, 2), fixed(s.clippedHighlights * 100, 1), fixed(s.clippedShadows * 100, 1),
                            fixed(s.meanSaturation, 2));
    if (s.clippedHighlights > clippingLimit())
        line += QStringLiteral(", CẢNH BÁO: cháy sáng tăng từ %1% (ảnh gốc) lên %2%, vùng trắng (áo lễ, tường) đang "
                               "mất chi tiết — nên giảm exposure/whites hoặc highlights")
                    .arg(fixed(analysis.stats.clippedHighlights * 100, 1), fixed(s.clippedHighlights * 100, 1));
    const double t = std::log2(std::max(s.castR, 0.01) / std::max(s.castB, 0.01));
    if (t < -0.25)
        line += QStringLiteral(", màu trắng đang ngả XANH rõ (ảnh lạnh)");
    else if (t < -0.1)
        line += QStringLiteral(", màu trắng hơi ngả xanh");
    else if (t <= 0.1)
        line += QStringLiteral(", màu trắng trung tính");
    else if (t <= 0.25)
        line += QStringLiteral(", màu trắng hơi ngả vàng");
    else
        line += QStringLiteral(", màu trắng đang ngả VÀNG CAM rõ (ảnh ấm)");
    std::vector<QRectF> rects;
    for (const FaceInfo& f : analysis.stats.faces) rects.push_back(f.rect);
    std::vector<double> lumas;
    for (const FaceInfo& f : ImageAnalyzer::faceInfo(rects, m->buffer)) lumas.push_back(f.luma);
    if (!lumas.empty()) {
        std::sort(lumas.begin(), lumas.end());
        line += QStringLiteral(", độ sáng da khuôn mặt %1 (chỉ để tham khảo, hãy nhìn ảnh)")
                    .arg(fixed(lumas[lumas.size() / 2], 2));
    }
    return line;
}

QString AgentDesk::report() {
    const PhotoReport rep = Diagnosis::make(analysis, Diagnosis::Photo::of(*src));
    QStringList lines;
    lines << QStringLiteral("Điểm ảnh gốc: %1/100 — %2").arg(rep.score).arg(rep.verdict);
    for (const Finding& f : rep.findings) {
        QString line = QStringLiteral("- [") + statusLabel(f.status) + QStringLiteral("] ") + f.title +
                       QStringLiteral(": ") + f.detail;
        if (f.fix) line += QStringLiteral(" Gợi ý: ") + *f.fix + QStringLiteral(".");
        lines << line;
    }
    QStringList colors;
    for (const DominantColor& c : rep.colors)
        colors << c.name + QStringLiteral(" ") + QString::number(static_cast<long long>(std::trunc(c.share * 100))) +
                      QStringLiteral("%");
    lines << QStringLiteral("Màu chủ đạo: ") + colors.join(QStringLiteral(", "));
    const ImageStats& s = analysis.stats;
    lines << QStringLiteral("Số đo ảnh gốc: trung vị độ sáng %1, 1%=%2, 99%=%3, cháy sáng %4%, đen đặc %5%, bão hòa "
                            "TB %6, %7 khuôn mặt, người chiếm %8% ảnh.")
                 .arg(fixed(s.p50, 2), fixed(s.p1, 2), fixed(s.p99, 2), fixed(s.clippedHighlights * 100, 1),
                      fixed(s.clippedShadows * 100, 1), fixed(s.meanSaturation, 2),
                      QString::number(s.faces.size()), fixed(s.peopleCoverage * 100, 0));
    if (src->isRAW())
        lines << QStringLiteral("Ảnh là RAW; cân bằng trắng máy chụp %1 K, sắc thái %2")
                     .arg(fixed(src->asShotTemperature(), 0), fixed(src->asShotTint(), 0));
    else
        lines << QStringLiteral("Ảnh là JPEG/HEIC");
    if (std::optional<QString> region = regionReport()) lines << *region;
    lines << QStringLiteral("Chỉnh sửa hiện tại: ") + describe(currentRecipe());
    lines << QStringLiteral("Số đo sau chỉnh sửa hiện tại: ") + measureNow();
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> AgentDesk::rescueHighlights() {
    Adjustments copy = currentRecipe();
    const double limit = clippingLimit();
    int steps = 0;
    for (int i = 0; i < 12; ++i) {
        const std::optional<Measured> m = measured(copy);
        if (!m || !(m->stats.clippedHighlights > limit)) break;
        copy.exposure -= 0.1;
        ++steps;
    }
    if (steps == 0) return std::nullopt;
    replace(copy);
    QString amount = fixed(steps * 0.1, 1);
    if (AppLanguage::current() == AppLanguage(AppLanguage::vi)) amount.replace(QLatin1Char('.'), QLatin1Char(','));
    return fill(qfTr("Phần mềm giảm thêm %@ EV phơi sáng để vùng trắng không bị cháy."), {amount});
}

std::optional<Bitmap> AgentDesk::render(const Adjustments& recipe, double side) {
    Image image = rendered(recipe);
    if (!image) return std::nullopt;
    const Rect e = image.extent();
    const double longEdge = std::max(e.width, e.height);
    if (longEdge > side && side > 0) {
        if (Image scaled = filters::lanczosScaleTransform(image, side / longEdge, 1.0)) image = scaled;
    }
    return context.render(image, integral(image.extent()), PixelFormat::RGBA8);
}

std::optional<Bitmap> AgentDesk::outlineRegion(const Bitmap& bitmap, const Adjustments& recipe) {
    const std::optional<MaskLayer> layer = regionLayer(recipe);
    if (!layer) return std::nullopt;
    const Image image = Image::fromBitmap(bitmap);
    const Rect extent = image.extent();
    const Image mask = MaskBuilder::mask(*layer, extent, image);
    if (!mask) return std::nullopt;
    const Image hard = filters::colorThreshold(mask, 0.5).clampedToExtent();
    const double radius = std::max(std::max(extent.width, extent.height) * 0.0025, 1.5);
    // The morphological gradient: dilation minus erosion marks the border.
    const Image edge =
        filters::subtractBlendMode(filters::morphologyMinimum(hard, radius), filters::morphologyMaximum(hard, radius))
            .cropped(extent);
    const Image red = Image::constantColor(Color{1.0f, 0.01f, 0.01f, 1.0f}).cropped(extent);
    const Image outlined = filters::blendWithMask(red, image, edge);
    if (!outlined) return std::nullopt;
    return context.render(outlined, extent, PixelFormat::RGBA8);
}

std::optional<std::vector<std::uint8_t>> AgentDesk::picture(bool original, double side) {
    const Adjustments edit = currentRecipe();
    const Adjustments recipe = original ? uneditedRecipe(edit) : edit;
    std::optional<Bitmap> bitmap = render(recipe, side);
    if (!bitmap) return std::nullopt;
    if (std::optional<Bitmap> outlined = outlineRegion(*bitmap, edit)) bitmap = std::move(outlined);
    try {
        EncodeOptions options;
        options.format = EncodeFormat::jpeg;
        options.quality = 0.85;
        return encodeImage(*bitmap, options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> AgentDesk::regionReport() {
    const Adjustments recipe = currentRecipe();
    const std::optional<MaskLayer> layer = regionLayer(recipe);
    if (!layer) return std::nullopt;
    const Image render = applyChain(*src, *pipeline, measurementRecipe(recipe));
    if (!render) return std::nullopt;
    const Rect extent = render.extent();
    const Image mask = MaskBuilder::mask(*layer, extent, render);
    if (!mask) return std::nullopt;
    const Pixel coverage = context.averagePixel(mask, extent).value_or(Pixel{});
    const double c = coverage.r;
    if (!(c > 0.0005)) return QStringLiteral("Vùng đã khoanh đang trống (chưa tô).");
    const Pixel sum = context.averagePixel(filters::multiplyCompositing(render, mask), extent).value_or(Pixel{});
    const double r = sum.r / c, g = sum.g / c, b = sum.b / c;
    const double brightness = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double t = std::log2(std::max(r, 0.001) / std::max(b, 0.001));
    const QString word = t > 0.25    ? QStringLiteral("ngả vàng cam")
                         : t < -0.15 ? QStringLiteral("ngả xanh")
                                     : QStringLiteral("khá trung tính");
    const LocalEdit& e = layer->edit;
    return QStringLiteral("Vùng đã khoanh (viền đỏ trong ảnh): chiếm %1% ảnh; độ sáng trung bình trong vùng %2; màu "
                          "trong vùng %3. Đang đặt cho vùng: exposure %4, contrast %5, highlights %6, shadows %7, "
                          "temperature %8, tint %9, saturation %10, clarity %11.")
        .arg(fixed(c * 100, 0), fixed(brightness, 2), word, fixed(e.exposure, 2), fixed(e.contrast, 0),
             fixed(e.highlights, 0), fixed(e.shadows, 0), fixed(e.temperature, 0))
        .arg(fixed(e.tint, 0), fixed(e.saturation, 0), fixed(e.clarity, 0));
}

QString AgentDesk::describe(const Adjustments& r) {
    QStringList parts;
    if (r.rawTemperature) parts << QStringLiteral("raw_temperature ") + shortest(*r.rawTemperature);
    if (r.rawTint) parts << QStringLiteral("raw_tint ") + shortest(*r.rawTint);
    const Adjustments& neutral = Adjustments::neutral();
    const std::pair<const char*, double> fields[] = {
        {"exposure", r.exposure},       {"contrast", r.contrast},
        {"highlights", r.highlights},   {"shadows", r.shadows},
        {"whites", r.whites},           {"blacks", r.blacks},
        {"texture", r.texture},         {"clarity", r.clarity},
        {"dehaze", r.dehaze},           {"vibrance", r.vibrance},
        {"saturation", r.saturation},   {"sharpening", r.sharpening},
        {"noise_reduction", r.noiseReduction}, {"vignette", r.vignette},
        {"grain", r.grain},             {"rotation", r.rotation},
        {"skin_even", r.skinEven},      {"retouch_blemishes", r.retouch.blemishes},
        {"retouch_eyes", r.retouch.eyes}, {"retouch_under_eyes", r.retouch.underEyes},
        {"retouch_teeth", r.retouch.teeth},
    };
    if (std::abs(r.temperature - neutral.temperature) > 0.001)
        parts << QStringLiteral("temperature ") + shortest(r.temperature);
    if (std::abs(r.tint - neutral.tint) > 0.001) parts << QStringLiteral("tint ") + shortest(r.tint);
    for (const auto& [name, value] : fields)
        if (std::abs(value) > 0.001) parts << QString::fromLatin1(name) + QStringLiteral(" ") + shortest(value);
    const std::pair<const char*, const LocalEdit*> locals[] = {{"people", &r.people}, {"background", &r.background}};
    for (const auto& [name, e] : locals)
        if (!e->isNeutral())
            parts << QString::fromLatin1(name) +
                         QStringLiteral("(exposure %1, contrast %2, temperature %3, saturation %4, clarity %5)")
                             .arg(shortest(e->exposure), shortest(e->contrast), shortest(e->temperature),
                                  shortest(e->saturation), shortest(e->clarity));
    const QStringList& bands = AIAdvisor::bands();
    for (qsizetype i = 0; i < bands.size(); ++i) {
        // A hand-edited recipe may hold shorter mixer lists: a missing value reads 0.
        const double h = i < r.mixHue.size() ? r.mixHue[i] : 0;
        const double s = i < r.mixSaturation.size() ? r.mixSaturation[i] : 0;
        const double l = i < r.mixLuminance.size() ? r.mixLuminance[i] : 0;
        if (h != 0 || s != 0 || l != 0)
            parts << QStringLiteral("mixer %1(%2, %3, %4)").arg(bands[i], shortest(h), shortest(s), shortest(l));
    }
    const std::pair<const char*, const GradeWheel*> wheels[] = {{"shadows", &r.gradeShadows},
                                                                {"midtones", &r.gradeMidtones},
                                                                {"highlights", &r.gradeHighlights},
                                                                {"global", &r.gradeGlobal}};
    for (const auto& [name, w] : wheels)
        if (w->saturation != 0 || w->luminance != 0)
            parts << QStringLiteral("grading %1(hue %2, saturation %3, luminance %4)")
                         .arg(QString::fromLatin1(name), shortest(w->hue), shortest(w->saturation),
                              shortest(w->luminance));
    const auto identity = ToneCurves::identity();
    if (!(r.curves.master == identity && r.curves.red == identity && r.curves.green == identity &&
          r.curves.blue == identity))
        parts << QStringLiteral("có đường cong");
    if (r.style)
        parts << QStringLiteral("phong cách ") + QString::fromLatin1(rawValue(*r.style).data(), static_cast<qsizetype>(rawValue(*r.style).size())) + QStringLiteral(" ") +
                     QString::number(static_cast<long long>(std::trunc(std::clamp(r.styleStrength, -1e15, 1e15)))) +
                     QStringLiteral("%");
    if (parts.isEmpty()) return QStringLiteral("chưa chỉnh gì (màu gốc máy ảnh)");
    return parts.join(QStringLiteral(", "));
}

}  // namespace qf

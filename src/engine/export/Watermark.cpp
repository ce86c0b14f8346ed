/*
 * Turns a logo file or a line of text into an image placed inside the output's extent. stamped()
 * asks overlay() for the mark; overlay() tries the logo first, falls back to textImage() when that
 * yields no image, then fades and moves the result. An empty Image means there is nothing to
 * stamp, and stamped() then hands back its input. The JSON functions carry size and opacity
 * without range checks, so the drawing code has to cope with whatever values were stored.
 */
#include "engine/export/Watermark.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "engine/export/ExportFont.h"
#include "imaging/Filters.h"
#include "imaging/codec/ImageDecoder.h"
#include "recipe/RecipeJson.h"

namespace qf {

using imaging::Image;
using imaging::Rect;

namespace {

double clampedOpacity(double opacity) {
    if (opacity >= 1) return 1;
    return opacity > 0 ? opacity : 0;  // also NaN → 0
}

// The logo scaled to `scale`: Lanczos when shrinking so a large logo does not
// alias, plain resampling when growing.
Image scaledLogo(const Image& logo, double scale) {
    // The negated comparison also catches NaN. A size of zero or less ends here, and overlay()
    // then draws the text instead.
    if (!(scale > 0) || !std::isfinite(scale)) return {};
    if (scale < 1) return imaging::filters::lanczosScaleTransform(logo, scale);
    return logo.transformed(imaging::AffineTransform::scale(scale, scale));
}

}  // namespace

Image Watermark::overlay(const Rect& rect) const {
    if (rect.isEmpty() || rect.isInfinite()) return {};
    const double longSide = std::max(rect.width, rect.height);
    const double shortSide = std::min(rect.width, rect.height);

    Image mark;
    if (imagePath) {
        imaging::Bitmap logo = loadLogoBitmap(*imagePath);
        if (!logo.empty()) {
            // On a 6000 × 4000 output with size 0.12 the logo is to be 720 wide, so one of 1440
            // pixels gets scale 0.5. The same factor serves the height, which keeps the logo's
            // proportions.
            const double scale = longSide * size / logo.width;
            mark = scaledLogo(Image::fromBitmap(std::move(logo)), scale);
        }
    }
    if (!mark) {
        if (trimSpacesAndTabs(text).isEmpty()) return {};
        // A short side of 4000 with size 0.12 gives 168 pixels; one of 200 would give 8.4 and is
        // raised to 12.
        const double height = std::max(shortSide * size * 0.35, 12.0);
        mark = textImage(text, height);
        if (!mark) return {};
    }

    // Taken from the short side for both directions, so the gap to the two edges is equal: 120
    // pixels for a short side of 4000.
    const double margin = shortSide * 0.03;
    const auto a = static_cast<float>(clampedOpacity(opacity));
    imaging::filters::ColorMatrix fade;
    fade.r = {a, 0, 0, 0};
    fade.g = {0, a, 0, 0};
    fade.b = {0, 0, a, 0};
    fade.a = {0, 0, 0, a};
    const Image faded = imaging::filters::colorMatrix(mark, fade);
    if (!faded) return {};

    const Rect e = faded.extent();
    if (e.isEmpty()) return {};
    double x = 0, y = 0;
    // y grows upwards here, so the bottom corners start from minY. For a 720 × 360 mark on 6000 ×
    // 4000 with margin 120, bottomRight gives (5160, 120) and topRight (5160, 3520). The centre
    // uses no margin.
    switch (corner) {
    case Corner::bottomRight:
        x = rect.maxX() - e.width - margin;
        y = rect.minY() + margin;
        break;
    case Corner::bottomLeft:
        x = rect.minX() + margin;
        y = rect.minY() + margin;
        break;
    case Corner::topRight:
        x = rect.maxX() - e.width - margin;
        y = rect.maxY() - e.height - margin;
        break;
    case Corner::topLeft:
        x = rect.minX() + margin;
        y = rect.maxY() - e.height - margin;
        break;
    case Corner::center:
        x = rect.midX() - e.width / 2;
        y = rect.midY() - e.height / 2;
        break;
    }
    // x and y are where the mark's lower left corner must land; subtracting its present origin
    // keeps this right for an extent that does not start at (0, 0).
    return faded.translated(x - e.x, y - e.y);
}

Image Watermark::stamped(const Image& image) const {
    const Image mark = overlay(image.extent());
    if (!mark) return image;
    // A mark larger than the image reaches past its edges; the crop keeps the output's size
    // unchanged.
    const Image out = mark.composited(image).cropped(image.extent());
    return out ? out : image;
}

Image Watermark::textImage(const QString& text, double height) {
    // The upper limit also keeps the rounding to an int below within range.
    if (!(height > 0) || !std::isfinite(height) || height > 100000) return {};
    const QFont font = exportFont(std::max(1, static_cast<int>(std::lround(height))), QFont::Medium);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // The tight outline of the glyphs (y down, baseline at 0), not the line box.
    const QRectF bounds = path.boundingRect();
    // Text made only of spaces has an advance but no outline, so it ends here.
    if (path.isEmpty() || !(bounds.width() > 0) || !(bounds.height() > 0)) return {};

    const double inset = 0.3 * height;
    // For height 100 and glyph bounds of 400 × 70, the inset is 30 and the bitmap 460 × 130. The
    // size is checked while still a double, before the casts, so a very long line cannot overflow
    // an int.
    const double w = std::trunc(bounds.width() + 2 * inset);
    const double h = std::trunc(bounds.height() + 2 * inset);
    if (w <= 0 || h <= 0 || w * h > static_cast<double>(imaging::Bitmap::maxPixels)) return {};
    const int width = static_cast<int>(w), bitmapHeight = static_cast<int>(h);

    // Glyphs `inset` from the left and bottom edges.
    const QPointF origin(inset - bounds.left(), bitmapHeight - inset - bounds.bottom());

    // The shadow: the glyphs moved down by 0.04 × height, blurred (radius
    // 0.15 × height, taken as twice the Gaussian sigma), black at 60 %.
    QImage shadow(width, bitmapHeight, QImage::Format_Alpha8);
    // Not filled after creation: the shadow loop below writes each of its pixels before the white
    // glyphs are blended on top.
    QImage canvas(width, bitmapHeight, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull() || canvas.isNull()) return {};
    shadow.fill(0);
    {
        // The inner scope ends the painter before the shadow's pixels are reached directly.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(origin + QPointF(0, 0.04 * height));
        p.fillPath(path, Qt::black);
    }
    const double sigma = 0.15 * height / 2;
    if (sigma > 0.1) {
        // The matrix wraps the QImage's own memory, row stride included, so the blur changes the
        // shadow in place. The zero kernel size lets OpenCV derive it from sigma, and the constant
        // border counts everything outside as transparent.
        cv::Mat mask(bitmapHeight, width, CV_8UC1, shadow.bits(), static_cast<size_t>(shadow.bytesPerLine()));
        cv::GaussianBlur(mask, mask, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    }
    for (int row = 0; row < bitmapHeight; ++row) {
        const uchar* in = shadow.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(row));
        // Black has zero colour at any alpha, so these values are already valid premultiplied
        // pixels. Full coverage of 255 becomes alpha 153.
        for (int col = 0; col < width; ++col)
            out[col] = qRgba(0, 0, 0, static_cast<int>(std::lround(in[col] * 0.6)));
    }
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(origin);
        p.fillPath(path, Qt::white);
    }
    imaging::Bitmap bitmap = imaging::bitmapFromQImage(canvas);
    if (bitmap.empty()) return {};
    return Image::fromBitmap(std::move(bitmap));
}

json::Json Watermark::toJson() const {
    json::Json j{{"text", text.toStdString()},
                 {"corner", std::string(rawValue(corner))},
                 {"size", size},
                 {"opacity", opacity}};
    if (imagePath) j["imagePath"] = imagePath->toStdString();
    return j;
}

std::optional<Watermark> Watermark::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = recipejson::findText(j, "text");
    auto corner = recipejson::findEnum<Corner>(j, "corner");
    auto size = json::find<double>(j, "size");
    auto opacity = json::find<double>(j, "opacity");
    if (!text || !corner || !size || !opacity) return std::nullopt;
    Watermark w;
    if (!recipejson::readOptionalKey<QString>(
            j, "imagePath",
            [](const json::Json& v) -> std::optional<QString> {
                if (auto s = json::as<std::string>(v)) return QString::fromStdString(*s);
                return std::nullopt;
            },
            w.imagePath))
        return std::nullopt;
    w.text = *text;
    w.corner = *corner;
    w.size = *size;
    w.opacity = *opacity;
    return w;
}

QString label(Watermark::Corner corner) {
    switch (corner) {
    case Watermark::Corner::bottomRight: return qfTr("Góc dưới phải");
    case Watermark::Corner::bottomLeft: return qfTr("Góc dưới trái");
    case Watermark::Corner::topRight: return qfTr("Góc trên phải");
    case Watermark::Corner::topLeft: return qfTr("Góc trên trái");
    case Watermark::Corner::center: return qfTr("Giữa ảnh");
    }
    return {};
}

imaging::Bitmap loadLogoBitmap(const QString& path) {
    // A pipe would block Qt's readers for ever.
    if (path.isEmpty() || !imaging::isRegularFile(QFile::encodeName(path).toStdString())) return {};
    // Any failure of the project's decoders, not just an unknown format, leads on to Qt's readers.
    try {
        imaging::DecodeOptions options;
        options.target = imaging::DecodeTarget::sRGB8;
        options.applyOrientation = true;
        return imaging::decodeImageFile(path.toStdString(), options).bitmap;
    } catch (const std::exception&) {
        // Not a format of our decoders (GIF, WebP, SVG …): Qt's readers may know it.
    }
    QImageReader reader(path);
    // Qt applies the stored orientation only when asked; this matches applyOrientation above.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    try {
        return imaging::bitmapFromQImage(image);
    } catch (const imaging::BitmapTooLarge&) {
        // An image over the bitmap limit counts as unreadable, so overlay() falls back to the text
        // rather than failing the export.
        return {};
    }
}

}  // namespace qf

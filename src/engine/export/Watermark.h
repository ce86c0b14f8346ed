#pragma once
// The mark stamped on exported photos: a logo image, or a line of white text
// with a soft shadow when there is no usable logo, placed in a corner or the
// middle, sized from the output image and faded by an opacity.
//
// The mark is built for each output at its final size, so a small web copy
// gets a small mark. Building reads the logo file every time (nothing is
// cached) and touches no shared state, so it runs on any export thread. Text
// is drawn with QPainter into a QImage: it needs a QGuiApplication (the
// headless modes run one on Qt's offscreen platform).
#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "core/Json.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "recipe/EnumText.h"

namespace qf {

struct Watermark {
    // In the order of the placement picker.
    enum class Corner { bottomRight, bottomLeft, topRight, topLeft, center };

    QString text;                      // drawn only when no logo image is available
    std::optional<QString> imagePath;  // the logo file; stamped instead of the text when it loads
    Corner corner = Corner::bottomRight;
    // Logo: its width as a fraction of the output's long side. Text: the font
    // size is short side × size × 0.35 (at least 12 px).
    double size = 0.12;
    double opacity = 0.8;  // clamped to 0…1 when drawn

    friend bool operator==(const Watermark&, const Watermark&) = default;

    // The mark for an output whose extent is `rect` (after any resizing):
    // faded and already placed in rect's coordinates, for the caller to
    // composite over its image. No image when there is nothing to stamp
    // (no loadable logo and blank text, or the text cannot be drawn).
    imaging::Image overlay(const imaging::Rect& rect) const;

    // `image` with overlay(image's extent) composited over it and cropped back
    // to that extent; `image` itself when there is no overlay.
    imaging::Image stamped(const imaging::Image& image) const;

    // One line of white text with a soft shadow on a transparent background,
    // the font `height` pixels high, the glyphs 0.3 × height from the left and
    // bottom edges; extent from (0, 0). No image when the text has no visible
    // glyphs or no bitmap can be made.
    static imaging::Image textImage(const QString& text, double height);

    // JSON: "text", "imagePath" (left out when absent), "corner", "size",
    // "opacity". Reading is strict: "imagePath" may be missing or null, the
    // other four keys must be there with the right type and a known corner.
    json::Json toJson() const;
    static std::optional<Watermark> fromJson(const json::Json& j);
};

template <>
struct EnumText<Watermark::Corner> {
    static constexpr std::array<std::string_view, 5> raw{"bottomRight", "bottomLeft", "topRight", "topLeft",
                                                         "center"};
};

// The localized label of a placement ("Góc dưới phải" …).
QString label(Watermark::Corner corner);

// A logo or picture file decoded upright as 8-bit sRGB with its transparency:
// JPEG, PNG, TIFF and HEIF through the project's decoders, anything else Qt
// can read through Qt. Empty when the file cannot be read.
imaging::Bitmap loadLogoBitmap(const QString& path);

}  // namespace qf

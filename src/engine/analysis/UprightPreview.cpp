/*
 * Decodes a photo to a small 8-bit bitmap, trying the RAW developer first for RAW files and the
 * general image decoders otherwise or when developing fails. Both routes may return more pixels
 * than asked for, so they meet in one final shrink.
 */
#include "engine/analysis/UprightPreview.h"

#include <algorithm>
#include <exception>

#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Resample.h"
#include "imaging/raw/RawDecoder.h"

namespace qf {

std::optional<imaging::Bitmap> uprightPreview(const std::filesystem::path& path, int maxPixelSize) {
    using namespace imaging;
    // At least 1, so the scale and the target size never become zero or negative.
    const int maxSize = std::max(1, maxPixelSize);
    try {
        Bitmap bitmap;
        bool developed = false;
        if (isRawFile(path)) {
            try {
                RawDecoder raw(path);
                RawSettings s = raw.defaultSettings();
                // A 6000 × 4000 RAW with a limit of 1500 develops at 0.25; the cap at 1 prevents
                // enlarging.
                s.scale = std::min(1.0, double(maxSize) / std::max(raw.info().fullWidth, raw.info().fullHeight));
                bitmap = toSrgb8(raw.render(s));
                // Set last, so a throw in any earlier step leads to the fallback.
                developed = true;
            } catch (const std::exception&) {
                // Not a RAW the decoder takes: the image decoders may still read it.
            }
        }
        if (!developed) {
            DecodeOptions o;
            o.target = DecodeTarget::sRGB8;
            o.applyOrientation = true;
            o.minLongEdge = maxSize;
            bitmap = decodeImageFile(path, o).bitmap;
            if (bitmap.format != PixelFormat::RGBA8) bitmap = toSrgb8(bitmap);
        }
        if (bitmap.width <= 0 || bitmap.height <= 0) return std::nullopt;
        int w = 0, h = 0;
        fitLongEdge(bitmap.width, bitmap.height, maxSize, w, h);
        if (w != bitmap.width || h != bitmap.height) bitmap = shrinkByArea(bitmap, w, h);
        return bitmap;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace qf

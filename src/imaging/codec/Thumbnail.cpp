#include "imaging/codec/Thumbnail.h"

#include "imaging/codec/ImageFileError.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ExifBlock.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Orientation.h"
#include "imaging/codec/Resample.h"
#include "imaging/metadata/EmbeddedPreview.h"
#include "imaging/raw/RawDecoder.h"

#include <optional>

namespace qf::imaging {
namespace {

// Shrinks to the size the full picture (fullWidth × fullHeight, as stored)
// fits in, so a reduced decode gives the same size as a full one.
Bitmap finish(Bitmap b, int fullWidth, int fullHeight, int orientation, const ThumbnailOptions& options) {
    int w = 0, h = 0;
    fitLongEdge(fullWidth, fullHeight, options.maxPixelSize, w, h);
    b = shrinkByArea(b, w, h);
    return options.applyOrientation ? applyOrientation(std::move(b), orientation) : b;
}

// A JPEG held in memory, reduced with DCT scaling, not turned.
std::optional<DecodedImage> decodeSmallJpeg(std::span<const std::uint8_t> jpeg, int maxPixelSize) {
    DecodeOptions o;
    o.applyOrientation = false;
    o.minLongEdge = maxPixelSize;
    try {
        return decodeImage(jpeg, o);
    } catch (const ImageFileError&) {
        return std::nullopt;
    }
}

}  // namespace

Bitmap readThumbnail(const std::filesystem::path& path, const ThumbnailOptions& options) {
    requireRegularFile(path);
    const int maxSize = std::max(1, options.maxPixelSize);
    // A JPEG's APP1 segment sits in its first 64 KB.
    const std::vector<std::uint8_t> head = readImageFileHead(path, 70 * 1024);
    const ImageFileFormat format = sniffImageFormat(head);

    if (format == ImageFileFormat::jpeg) {
        const std::span<const std::uint8_t> exif = codec::findJpegExif(head);
        const codec::ExifSummary summary = codec::readExifSummary(exif);
        if (summary.thumbnailLength > 0)
            if (auto thumb = decodeSmallJpeg(exif.subspan(summary.thumbnailOffset, summary.thumbnailLength), maxSize))
                return finish(std::move(thumb->bitmap), thumb->storedWidth, thumb->storedHeight,
                              summary.orientation ? summary.orientation : 1, options);
    } else if (format == ImageFileFormat::heif) {
        // Any thumbnail image counts, as with a JPEG's.
        DecodeOptions o;
        o.minLongEdge = 1;
        o.applyOrientation = options.applyOrientation;
        DecodedImage d = decodeImageFile(path, o);
        const int w = d.bitmap.width, h = d.bitmap.height;
        const bool embedded = std::max(w, h) < std::max(d.storedWidth, d.storedHeight);
        if (embedded || options.fromImageIfAbsent) return finish(std::move(d.bitmap), w, h, 1, options);
    } else if (format == ImageFileFormat::unknown || isRawFile(path)) {
        if (auto preview = embeddedJpeg(path, PreviewChoice::smallestAtLeast, maxSize))
            if (auto thumb = decodeSmallJpeg(preview->bytes, maxSize))
                return finish(std::move(thumb->bitmap), thumb->storedWidth, thumb->storedHeight,
                              preview->fileOrientation, options);
        if (!options.fromImageIfAbsent)
            throw ImageFileError(ImageFileError::Kind::unsupported, "no embedded thumbnail", path);
        // No preview: develop the RAW at reduced size (always upright).
        try {
            RawDecoder raw(path);
            RawSettings s = raw.defaultSettings();
            s.scale = std::min(1.0, double(maxSize) / std::max(raw.info().fullWidth, raw.info().fullHeight));
            Bitmap developed = toSrgb8(raw.render(s));
            const int w = developed.width, h = developed.height;
            return finish(std::move(developed), w, h, 1, options);
        } catch (const ImageFileError&) {
            // A TIFF-based container may still hold an image of its own.
            if (format == ImageFileFormat::unknown) throw;
        }
    }
    if (!options.fromImageIfAbsent)
        throw ImageFileError(ImageFileError::Kind::unsupported, "no embedded thumbnail", path);
    DecodeOptions o;
    o.minLongEdge = maxSize;
    o.applyOrientation = false;
    DecodedImage d = decodeImageFile(path, o);
    return finish(std::move(d.bitmap), d.storedWidth, d.storedHeight, d.orientation, options);
}

}  // namespace qf::imaging

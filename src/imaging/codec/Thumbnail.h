#pragma once
// Small previews of photo files for grids, browsers and proof sheets: the
// file's embedded thumbnail when it has one (a JPEG's EXIF thumbnail, a HEIF
// thumbnail image, a RAW file's embedded previews), otherwise the image
// itself decoded at reduced size (DCT-scaled JPEG, half-size RAW).
#include "imaging/Bitmap.h"
#include "imaging/codec/ImageFileError.h"

#include <filesystem>

namespace qf::imaging {

struct ThumbnailOptions {
    int maxPixelSize = 360;          // long edge at most this
    bool applyOrientation = true;    // turn it the way the photo is shown
    bool fromImageIfAbsent = true;   // decode the image when nothing is embedded
};

// RGBA8 sRGB, straight alpha. An embedded thumbnail smaller than
// maxPixelSize is returned at its own size; larger ones are shrunk. Throws
// ImageFileError when nothing usable can be read.
Bitmap readThumbnail(const std::filesystem::path& path, const ThumbnailOptions& options = {});

}  // namespace qf::imaging

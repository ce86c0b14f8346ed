#pragma once
// Writing a property tree into an encoded file. What is written:
// - top-level Orientation and the TIFF dictionary → EXIF IFD0 tags;
// - the EXIF and GPS dictionaries → EXIF and GPS tags (PixelXDimension and
//   PixelYDimension follow the image actually written);
// - the IPTC dictionary → IPTC-IIM datasets (UTF-8 declared) and the same
//   fields in XMP (dc, photoshop, Iptc4xmpCore, xmpRights), including the
//   creator contact details and usage terms that IIM cannot hold;
// - the ExifAux dictionary → XMP aux: properties.
// Entries of the wrong kind (a number where a text belongs) are skipped.
#include "imaging/metadata/ImageProperties.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qf::imaging {

// `encoded` is a complete JPEG, PNG or TIFF file; the result is the same file
// with the metadata written in. Throws ImageFileError (writeFailed).
std::vector<std::uint8_t> embedImageProperties(std::span<const std::uint8_t> encoded, const ImageProperties& properties,
                                               int pixelWidth, int pixelHeight);

// The same through Exiv2 parsing and rewriting the whole file, compressed
// pixels and all: what embedImageProperties falls back on when a file is not
// in the shape its faster paths expect, and the result they must match.
std::vector<std::uint8_t> embedImagePropertiesWhole(std::span<const std::uint8_t> encoded,
                                                    const ImageProperties& properties, int pixelWidth,
                                                    int pixelHeight);

}  // namespace qf::imaging

#pragma once
// Reading a photo's metadata (EXIF, TIFF, GPS, IPTC, XMP) into the property
// tree of ImageProperties.h, through Exiv2 (JPEG, TIFF, PNG, HEIF/HEIC, CR3
// and the TIFF-based RAW formats). For camera RAW files whose container Exiv2
// cannot read, or reads without the shooting data, LibRaw's own metadata
// fills the missing entries. Safe from any thread.
#include "imaging/metadata/ImageProperties.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace qf::imaging {

// Never throws: a file that cannot be read gives an empty dictionary.
ImageProperties readImageProperties(const std::filesystem::path& path);

// The same for a file held in memory (an embedded JPEG preview, say).
ImageProperties readImageProperties(std::span<const std::uint8_t> bytes);

}  // namespace qf::imaging

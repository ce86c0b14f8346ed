#pragma once
// LibRaw's view of a RAW file's metadata, used where Exiv2 falls short.
#include "imaging/metadata/ImageProperties.h"

#include <filesystem>

namespace qf::imaging::meta {

// Adds what LibRaw knows (maker, model, exposure, aperture, ISO, focal
// length, capture time, lens, orientation, size) for every entry that is
// still missing. Returns false when LibRaw cannot open the file.
bool fillFromLibRaw(const std::filesystem::path& path, ImageProperties& properties);

}  // namespace qf::imaging::meta

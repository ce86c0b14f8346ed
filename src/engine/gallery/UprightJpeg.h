#pragma once
// Small JPEG copies of photos for the gallery: the staged copies of the share
// command-line mode and the thumbnails of a share.
//
// Decoding goes through the program's own decoders: JPEG, PNG, TIFF, HEIF and
// RAW files are all shared.
#include <filesystem>

namespace qf::gallery {

// Decodes the image file from, turns it upright by its orientation tag,
// shrinks it so its long edge is at most maxLongEdge pixels (never enlarges),
// lays any transparency on white and writes it to `to` as a JPEG without
// metadata, atomically. quality is 0..100, or -1 for the encoder's default.
// False when the file cannot be decoded or written (nothing is left at `to`
// then, beyond what was there before).
bool writeUprightJpeg(const std::filesystem::path& from, const std::filesystem::path& to, int maxLongEdge,
                      int quality);

}  // namespace qf::gallery

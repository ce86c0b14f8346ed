#pragma once
// The staged copies of the share command-line mode: each photo named on the
// command line becomes an upright JPEG of at most 2400 px in the staging
// folder, served as both its full image and its thumbnail.
#include <QStringList>

#include <filesystem>
#include <vector>

#include "engine/gallery/GalleryServer.h"

namespace qf::gallery {

constexpr int shareCopyLongEdge = 2400;

// One photo record per copy made, in the order of files. A file that cannot
// be decoded or written is left out without a word; two files with the same
// name without extension give one copy (the later replaces the earlier) and
// two records of that name.
std::vector<GalleryServer::Photo> stageShareCopies(const std::vector<std::filesystem::path>& files,
                                                   const std::filesystem::path& folder);

}  // namespace qf::gallery

#pragma once
// What the on-device networks share about their files: whether a list is
// installed, its total size, an identity that changes when any file changes
// (so a failed load is retried only then), and the proof of every digest.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/LocalModel.h"

namespace qf::ondevice {

// Every file present with its pinned size; false for an empty list.
bool allInstalled(const std::vector<ModelFile>& files);

std::int64_t totalSize(const std::vector<ModelFile>& files);

// Name, size, modification time and inode of each file, joined.
std::string identity(const std::vector<ModelFile>& files);

// Throws ModelError (corrupt, or no digest) for the first file whose content
// is not the pinned one.
void requireVerified(const std::vector<ModelFile>& files);

// The same as a yes/no, for loading.
bool allVerified(const std::vector<ModelFile>& files);

}  // namespace qf::ondevice

#pragma once
// The models folder (Models/ in the application data folder) and what of the
// model catalogue is installed there. File system only; any thread.
#include <filesystem>
#include <vector>

#include "engine/ai/LocalModel.h"

namespace qf::ModelStore {

// Created when missing (a failure to create it is ignored).
std::filesystem::path folder();

// Both files present with exactly their pinned sizes (no digest is computed;
// the projector is not looked at when the weights fail).
bool isInstalled(const LocalModel& model);

// The catalogue, then the legacy models, keeping the installed ones.
std::vector<LocalModel> installed();

}  // namespace qf::ModelStore

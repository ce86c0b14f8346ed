#pragma once
// Where the application keeps its own files. Every application-wide store
// (presets, export recipes, import log, culling, face prints, models,
// autosave, the legacy Edits folder) lives under appDataFolder().
#include <filesystem>

namespace qf::folders {

// Quillframe/ under $XDG_DATA_HOME, else ~/.local/share. Created on demand.
std::filesystem::path appData();

// appData()/name, created on demand (for folders such as "Autosave", "Models").
std::filesystem::path appDataSub(const char* name);

// Quillframe/ under $XDG_CACHE_HOME, else ~/.cache. Created on demand.
std::filesystem::path caches();

// The user's pictures folder (XDG), else ~/Pictures.
std::filesystem::path pictures();

// The user's home folder.
std::filesystem::path home();

}  // namespace qf::folders

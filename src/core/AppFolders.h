#pragma once
// Where the application keeps its own files. Every application-wide store
// (presets, export recipes, import log, culling, face prints, models,
// autosave, the legacy Edits folder) lives under appDataFolder().
//
// The program's own folders are Quillframe/ under the data, cache and
// config bases and everything below it. They are made and opened without
// following a symbolic link: a link put at Quillframe/ or at a folder under
// it (Autosave, Models …) leads no file of the program elsewhere. The bases
// themselves are the user's (a ~/.local/share kept on another disk through a
// link is followed).
#include <filesystem>
#include <optional>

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

// `folder` opened when it is one of the program's own folders (made first,
// with the missing ones above it up to Quillframe/, when `make`): the base
// opened as it stands, then each part inside the one above it, never
// through a symbolic link. The descriptor (O_DIRECTORY; the caller closes
// it), or -1 with errno (ELOOP where a link stands at a part); nothing when
// the folder is not the program's own. Any thread.
std::optional<int> openOwnFolder(const std::filesystem::path& folder, bool make);

// Makes `folder` with the missing folders above it (one of the program's
// own as openOwnFolder does, any other as it stands). False with errno when
// it does not stand.
bool makeFolder(const std::filesystem::path& folder);

// Removes `file` from the program's own folder it is in, opened as above
// (a link at the file's name goes itself, never what it leads to); any
// other file by its path. Failures are ignored.
void removeOwnFile(const std::filesystem::path& file);

}  // namespace qf::folders

#pragma once
// The models folder (Models/ in the application data folder) and what of the
// model catalogue is installed there. File system only; any thread.
//
// A file counts as installed when it is present with exactly its pinned size
// (nothing is hashed for that answer). Before a file is skipped by a download
// or loaded by a model, its content is proved once: a stamp beside the
// models (".state/<name>.stamp": size, modification time, inode, digest)
// written after a digest matched says it has not changed since; without a
// matching stamp the file is hashed again.
#include <filesystem>
#include <vector>

#include "engine/ai/LocalModel.h"

namespace qf::ModelStore {

// Created when missing (a failure to create it is ignored).
std::filesystem::path folder();

// Where the file lives in the models folder.
std::filesystem::path pathOf(const ModelFile& file);

// Present with exactly its pinned size (a pinned size of 0 is never installed).
bool isInstalled(const ModelFile& file);

// Both files installed (the projector is not looked at when the weights fail).
bool isInstalled(const LocalModel& model);

// The catalogue, then the legacy models, keeping the installed ones.
std::vector<LocalModel> installed();

// What the model manager lists: the whole catalogue, then the legacy models
// that are installed.
std::vector<LocalModel> shown();

// Deletes the weights, then the projector; failures are ignored.
void remove(const LocalModel& model);

// Whether the installed file's content is the pinned one: true when its
// stamp still matches, else the file is hashed (and stamped on a match).
// False for a file without a pinned digest. Never throws.
bool isVerified(const ModelFile& file);

// Records that the file at its place has the digest just computed.
void stamp(const ModelFile& file, const std::string& digest);

// Copies the model's weights, then its projector, from a folder the user
// picked. Each file is looked for under its name, then under the last part
// of its address (the hub's name for it); it is copied into a part file in
// the models folder, the copy is hashed, and only a copy with the pinned
// digest is renamed over the installed file. Throws ModelError (missing,
// corrupt, download for a file system failure); an installed file is never
// lost, and the weights stay installed when the projector fails.
void importFiles(const std::filesystem::path& from, const LocalModel& model);

}  // namespace qf::ModelStore

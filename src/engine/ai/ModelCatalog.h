#pragma once
// Where every downloadable model file comes from: one JSON table shipped
// inside the program (ModelCatalog.json) listing each file's local name,
// path on the model hub, pinned size and SHA-256. The setting
// "models.catalog" may name another table file; the environment variable
// QUILLFRAME_MODEL_HUB replaces the hub's base address. A file the table does
// not know, or knows without a digest, keeps an empty sha256 and is never
// installed. Read on first use and again when the setting changes; any thread.
#include <QString>

#include <vector>

#include "engine/ai/LocalModel.h"

namespace qf::ModelCatalog {

// The hub's base address, ending in "/".
QString hubBase();

// The catalogue's entry for the local name: its address (hub + path), size
// and digest; size 0 and no digest when the catalogue lacks it.
ModelFile file(const QString& name);

// The files of a model group ("segmenter", "inpainter"), in their order.
std::vector<ModelFile> group(const char* name);

// Whether the catalogue pins every file (a digest and a size), so the files
// can be downloaded and installed; false for an empty list. Until then a
// download could only fail.
bool pinned(const std::vector<ModelFile>& files);
// Why a model whose files are not pinned cannot be downloaded yet, as the
// model views say it.
QString notPinnedReason();

}  // namespace qf::ModelCatalog

#pragma once
// An application-data JSON file that maps photo paths to records (Cull.json,
// FacePrints.json), shared by every tab of the process.
//  - Reading goes record by record: a record the caller cannot decode costs
//    only itself. A file that is not a JSON object at all is kept aside as
//    "<name>.unreadable.json" before anything replaces it.
//  - Saving re-reads the file under one process-wide lock, lays the caller's
//    records over what is there and writes the result atomically, so two
//    tabs saving in turn keep each other's entries.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/Json.h"

namespace qf::RecordFile {

// The file's records by path; empty when the file is missing or unreadable.
std::map<std::string, json::OrderedJson> read(const std::filesystem::path& file);

// Writes the file's records with `records` laid over them. Returns false
// (leaving the file as it was) when a record holds a non-finite number or
// the write fails.
bool save(const std::filesystem::path& file, const std::map<std::string, json::OrderedJson>& records);

// Where an unreadable file is kept: "Cull.json" → "Cull.unreadable.json".
std::filesystem::path asideName(const std::filesystem::path& file);

}  // namespace qf::RecordFile

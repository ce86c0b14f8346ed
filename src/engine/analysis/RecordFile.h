#pragma once
// An application-data JSON file that maps photo paths to records (Cull.json,
// FacePrints.json), shared by every tab of the process and by every other
// process of the program.
//  - Reading goes record by record: a record the caller cannot decode costs
//    only itself. A file that is not a JSON object at all (nested too deeply
//    included) is kept aside under a name of its own (KeptAside.h) before
//    anything replaces it.
//  - Saving re-reads the file under a file lock ("<name>.lock", taken by every
//    process) and a process-wide one, lays the caller's records over what is
//    there and writes the result atomically, so two tabs or two processes
//    saving at once keep each other's entries.
//  - A file that is there but cannot be read (no permission, not a regular
//    file) is never written over: the save is refused.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/Json.h"

namespace qf::RecordFile {

// The file's records by path; empty when the file is missing or unreadable.
std::map<std::string, json::OrderedJson> read(const std::filesystem::path& file);

// What became of a save: written, or why not. Tests as true when written.
struct Saved {
    bool written = false;
    bool unreadable = false;  // the file there cannot be read, so it was left alone
    explicit operator bool() const { return written; }
};

// Writes the file's records with `records` laid over them. Anything but a
// write leaves the file as it was: a record holding a non-finite number, a
// failed write, or a file there that cannot be read.
Saved save(const std::filesystem::path& file, const std::map<std::string, json::OrderedJson>& records);

}  // namespace qf::RecordFile

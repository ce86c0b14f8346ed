#pragma once
// Copies of application files that could not be read, kept beside them so
// that a later save never erases them unseen. Every kept copy gets a name of
// its own: "<stem>.unreadable<ext>" while that is free, then
// "<stem>.unreadable-<UTC yyyyMMdd-HHmmss><ext>", then with "-2", "-3" … after
// the time, so a second unreadable file never replaces the first one's copy.
#include <filesystem>
#include <optional>
#include <string_view>

namespace qf::keptAside {

// The first of those names that no file has.
std::filesystem::path freeName(const std::filesystem::path& file);

// Moves the file under a free name, never over another file. The new path;
// nullopt when the file could not be moved.
std::optional<std::filesystem::path> move(const std::filesystem::path& file);

// Writes bytes (what did not read) under a free name beside file and returns
// it. Throws FileError.
std::filesystem::path write(const std::filesystem::path& file, std::string_view bytes);

}  // namespace qf::keptAside

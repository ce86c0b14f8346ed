#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temp file in the
// same folder, is flushed to disk, then renamed over the target, so a reader
// sees either the old file or the new one, never a mix.
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qf {

struct FileError : std::runtime_error {
    FileError(const std::string& what, std::filesystem::path path)
        : std::runtime_error(what), path(std::move(path)) {}
    std::filesystem::path path;
};

// Throws FileError; the target keeps its old contents on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same for a file made of pieces, written one after the other.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces);

// The file's bytes; throws FileError when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> tryReadFile(const std::filesystem::path& path);

}  // namespace qf

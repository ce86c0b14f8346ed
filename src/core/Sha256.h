#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qf {

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);

// Lower-case hexadecimal SHA-256 of the file, read in chunks. Throws FileError.
std::string sha256HexOfFile(const std::filesystem::path& path);

}  // namespace qf

#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qf {

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);

// Lower-case hexadecimal SHA-256 of the file, streamed in chunks so files of
// several gigabytes are never held in memory. Throws FileError.
std::string sha256HexOfFile(const std::filesystem::path& path);

// A digest fed piece by piece (a download hashed while it is written).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void update(std::string_view bytes);
    // Lower-case hexadecimal; the stream is spent afterwards.
    std::string hex();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qf

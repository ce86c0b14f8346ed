#pragma once
// libtiff over a byte buffer, with per-file error capture (no global handler,
// nothing printed), shared by the TIFF decoder and encoder.
#include <tiffio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qf::imaging::codec {

struct TiffMemory {
    std::span<const std::uint8_t> input;  // reading
    std::vector<std::uint8_t> output;     // writing
    std::uint64_t pos = 0;
    bool writing = false;
    std::string error;  // the first error libtiff reported
};

// Opens `memory` for reading ("r") or writing ("w"); nullptr on failure, with
// memory.error set. The caller closes the handle with TIFFClose.
TIFF* openTiffMemory(TiffMemory& memory, const char* mode);

}  // namespace qf::imaging::codec

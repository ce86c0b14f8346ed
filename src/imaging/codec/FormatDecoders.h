#pragma once
// The per-format decoders behind decodeImage. Each turns file bytes into
// device pixels (RGBA8 or RGBA16, straight alpha, in the file's colour space)
// and reports the profile and orientation it found; colour conversion and
// orientation happen once, in ImageDecoder.cpp.
#include "imaging/Bitmap.h"
#include "imaging/codec/ImageDecoder.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace qf::imaging::codec {

struct DevicePixels {
    Bitmap device;
    std::vector<std::uint8_t> icc;
    int storedWidth = 0, storedHeight = 0;
    int orientation = 0;  // EXIF orientation, 0 when the file has none
    int bitsPerSample = 8;
    bool hasAlpha = false;
    bool containerOriented = false;  // turns already applied by the format (HEIF)
};

DevicePixels decodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions& options);
DevicePixels decodePng(std::span<const std::uint8_t> data, const DecodeOptions& options);
DevicePixels decodeTiff(std::span<const std::uint8_t> data, const DecodeOptions& options);
DevicePixels decodeHeif(std::span<const std::uint8_t> data, const DecodeOptions& options);

// The primary image size of a HEIF file (after its turns), read from the
// container without decoding; false when it cannot be read.
bool probeHeifSize(const std::filesystem::path& path, int& width, int& height);

// Refuses a header whose pixel count is out of range, or more than the file
// could hold at `pixelsPerByte` (the format's best compression, generously).
void checkPixelBudget(long long width, long long height, std::size_t fileBytes, const DecodeOptions& options,
                      long long pixelsPerByte, const char* format);

// Undoes premultiplied alpha in an RGBA8 or RGBA16 bitmap.
void unpremultiply(Bitmap& bitmap);

}  // namespace qf::imaging::codec

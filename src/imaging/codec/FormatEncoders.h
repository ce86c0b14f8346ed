#pragma once
// The per-format encoders behind encodeImage. Each takes pixels already in
// the output encoding and returns the file; errors throw ImageFileError.
#include "imaging/Bitmap.h"
#include "imaging/codec/TiffStrips.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qf::imaging::codec {

// `rgba` is RGBA8 sRGB, straight alpha; alpha is dropped. Images taller than
// two strips of `stripRows` (0: the default) are encoded strip by strip on all
// cores, joined by restart markers, with the standard Huffman tables; smaller
// ones get Huffman tables optimised for their data.
std::vector<std::uint8_t> encodeJpeg(const Bitmap& rgba, int quality, std::span<const std::uint8_t> icc,
                                     int stripRows = 0);

// `rgba` is RGBA8 or RGBA16, straight alpha; `keepAlpha` false writes RGB.
std::vector<std::uint8_t> encodePng(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc);

// `rgba` is RGBA16, straight alpha. The file comes as a stand-in (header and
// directory with one-byte strips; see TiffStrips.h) and its real strips, in
// memory `keep` owns: metadata goes into the small directory without the
// strips passing through Exiv2.
struct Tiff16 {
    TiffStandIn standIn;
    std::shared_ptr<const void> keep;
};
Tiff16 encodeTiff16(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc);

// encodeTiff16 in two steps, so that a file can be written while its strips
// are compressed: the directory first (`standIn` bytes only, no strips yet),
// then the strips, each handed to `ready` in file order as soon as it and
// those before it are done (one call at a time, on any thread; what it
// throws ends the compression and is thrown on).
struct Tiff16Plan {
    std::vector<std::uint8_t> standIn;
    int channels = 3, rowsPerStrip = 1, stripCount = 0;
};
using StripReady = std::function<void(std::span<const std::uint8_t>)>;
Tiff16Plan planTiff16(int width, int height, bool keepAlpha, std::span<const std::uint8_t> icc);
Tiff16 compressTiff16(const Bitmap& rgba, const Tiff16Plan& plan, const StripReady& ready = {});

// The strips of a plan compressed as their rows come in, from several
// threads at once, and handed to `ready` in file order as above.
class Tiff16Strips {
public:
    Tiff16Strips(const Tiff16Plan& plan, int width, StripReady ready);
    ~Tiff16Strips();
    // Strip s from the RGBA16 `rows`, whose row `first` is the strip's top
    // row. A failure (a strip that cannot be compressed, what `ready`
    // throws) is kept for finish(); later strips are then ignored.
    void add(int s, const Bitmap& rows, int first);
    bool failed() const;
    // The file's pieces once every strip is in; throws the first failure.
    Tiff16 finish();

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace qf::imaging::codec

// TIFF through libtiff: 8/16-bit RGB(A) and grey(A), stripped or tiled,
// interleaved or planar, read directly at full depth; every other layout
// (palette, CMYK, bilevel, YCbCr without JPEG) through libtiff's RGBA reader.
#include "imaging/codec/FormatDecoders.h"
#include "imaging/codec/TiffMemoryIo.h"

#include <algorithm>
#include <memory>

namespace qf::imaging::codec {
namespace {

// Lets unique_ptr close the handle on every way out of decodeTiff, exceptions included.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Tells a file cut short from a damaged one by searching the error text gathered in mem for these
// phrases. The match is case-sensitive, and with no text the kind is corrupt.
[[noreturn]] void fail(const TiffMemory& mem, const char* what) {
    const bool truncated = mem.error.find("Read error") != std::string::npos ||
                           mem.error.find("end of file") != std::string::npos ||
                           mem.error.find("EOF") != std::string::npos;
    throw ImageFileError(truncated ? ImageFileError::Kind::truncated : ImageFileError::Kind::corrupt,
                         std::string("TIFF: ") + what + (mem.error.empty() ? "" : " (" + mem.error + ")"));
}

// Fills `device` with RGBA samples from strips or tiles; a strip is handled as a tile as wide as
// the picture, so one set of loops serves both. T must match the file's sample size and the
// bitmap's format. alphaSample is the index of the alpha sample in a pixel, or -1 for none. Planar
// files are read one plane at a time, each pass filling one output channel (or all three for
// grey).
template <typename T>
void readDirect(TIFF* tif, const TiffMemory& mem, Bitmap& device, int colorChannels, int spp, int alphaSample,
                bool planar) {
    const std::uint32_t w = std::uint32_t(device.width), h = std::uint32_t(device.height);
    const bool tiled = TIFFIsTiled(tif);
    std::uint32_t cw = w, ch = 0;
    if (tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &cw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &ch);
    } else {
        // The default for a missing tag is the largest 32-bit value, meaning one strip for the
        // whole picture; the cut to h below makes it usable as a step and a size.
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &ch);
        ch = std::min(ch, h);
    }
    if (cw == 0 || ch == 0) fail(mem, "bad strip or tile size");
    const tmsize_t chunkBytes = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const int samplesInChunk = planar ? 1 : spp;
    // The copy loops step through the buffer by cw and samplesInChunk, so libtiff's own chunk size
    // has to cover that layout. A 256 × 256 tile of interleaved 16-bit RGB needs 393216 bytes.
    if (chunkBytes <= 0 || std::uint64_t(chunkBytes) < std::uint64_t(cw) * ch * samplesInChunk * sizeof(T))
        fail(mem, "bad strip or tile size");
    // The extra element covers a byte count that is not a multiple of sizeof(T).
    std::vector<T> buf(std::size_t(chunkBytes) / sizeof(T) + 1);
    constexpr T maxValue = T(~T(0));

    // Opaque unless an alpha sample overwrites it.
    for (std::uint32_t y = 0; y < h; ++y) {
        T* row = device.row<T>(int(y));
        for (std::uint32_t x = 0; x < w; ++x) row[x * 4 + 3] = maxValue;
    }
    // Planes beyond the ones used are not read: RGB with alpha takes 4, while RGB with two extra
    // samples that are not alpha takes 3.
    const int planes = planar ? std::min(spp, alphaSample >= 0 ? alphaSample + 1 : colorChannels) : 1;
    for (int plane = 0; plane < planes; ++plane) {
        if (planar && plane >= colorChannels && plane != alphaSample) continue;
        for (std::uint32_t y0 = 0; y0 < h; y0 += ch) {
            for (std::uint32_t x0 = 0; x0 < w; x0 += cw) {
                tmsize_t got = tiled ? TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, tsample_t(plane)),
                                                           buf.data(), chunkBytes)
                                     : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, tsample_t(plane)),
                                                            buf.data(), chunkBytes);
                if (got < 0) fail(mem, "cannot read the image data");
                // Chunks at the right and bottom edges can reach past the picture, so only the
                // part inside it is copied.
                const std::uint32_t rows = std::min(ch, h - y0), cols = std::min(cw, w - x0);
                // A file that ends before its declared rows must not render
                // the rest as whatever the buffer held.
                const std::uint64_t needed =
                    tiled ? std::uint64_t(chunkBytes) : std::uint64_t(rows) * cw * samplesInChunk * sizeof(T);
                // Tiles are stored whole even at the edges, but the last strip may be short: with
                // 100 rows in strips of 64, the second needs only 36 rows.
                if (std::uint64_t(got) < needed)
                    throw ImageFileError(ImageFileError::Kind::truncated, "TIFF: the image data ends before its last row");
                for (std::uint32_t r = 0; r < rows; ++r) {
                    T* out = device.row<T>(int(y0 + r)) + std::size_t(x0) * 4;
                    // The stride is the full chunk width cw, not cols, because an edge tile's rows
                    // include their padding.
                    const T* in = buf.data() + std::size_t(r) * cw * samplesInChunk;
                    for (std::uint32_t c = 0; c < cols; ++c, out += 4, in += samplesInChunk) {
                        if (planar) {
                            if (plane == alphaSample) out[3] = in[0];
                            else if (colorChannels == 1) out[0] = out[1] = out[2] = in[0];
                            else out[plane] = in[0];
                        } else {
                            if (colorChannels == 1) out[0] = out[1] = out[2] = in[0];
                            else out[0] = in[0], out[1] = in[1], out[2] = in[2];
                            if (alphaSample >= 0) out[3] = in[alphaSample];
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

// Reads and checks the tags, then takes one of two paths: readDirect for plain grey and RGB,
// libtiff's RGBA reader for the rest. Both leave straight alpha and rows in stored order; the
// orientation is only reported in the result. The size checks come before the bitmap is allocated,
// since the dimensions are just the header's claim.
DevicePixels decodeTiff(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    // Declared before the handle so that it is destroyed after it: the open TIFF works on this
    // object until TIFFClose.
    TiffMemory mem;
    mem.input = data;
    std::unique_ptr<TIFF, TiffCloser> tif(openTiffMemory(mem, "r"));
    if (!tif) fail(mem, "cannot open");
    TIFF* t = tif.get();

    std::uint32_t w = 0, h = 0;
    std::uint16_t bps = 1, spp = 1, photometric = 0, planarConfig = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT,
                  compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h))
        fail(mem, "no image size");
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planarConfig);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    // Without the tag the sample count decides: three or more are taken as RGB, fewer as grey with
    // black at zero.
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    checkPixelBudget(w, h, data.size(), options, 10000, "TIFF");
    {
        // The strips or tiles must be able to hold the pixels (no TIFF
        // compression packs more than a few thousand bytes into one).
        std::uint64_t* counts = nullptr;
        const bool tiled = TIFFIsTiled(t);
        const std::uint32_t chunks = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
        std::uint64_t stored = 0;
        if (TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) && counts)
            for (std::uint32_t i = 0; i < chunks; ++i) stored += counts[i];
        const std::uint64_t raw = std::uint64_t(w) * h * spp * std::max<std::uint16_t>(bps, 1) / 8;
        // 1000 stored bytes allow up to 6048576 raw ones. The added megabyte lets small pictures
        // through, also when no byte counts were found and stored is 0.
        if (raw > stored * 5000 + 1048576)
            throw ImageFileError(ImageFileError::Kind::corrupt, "TIFF: the image data is too short for its size");
        // Every strip or tile the declared size needs must be in the file: a
        // header claiming more rows than were written would otherwise render
        // the missing ones from whatever libtiff makes of absent strips.
        for (std::uint32_t i = 0; i < chunks; ++i) {
            const std::uint64_t offset = TIFFGetStrileOffset(t, i), count = TIFFGetStrileByteCount(t, i);
            // The offset is tested first so that the subtraction cannot wrap; adding offset and
            // count instead could overflow.
            if (offset == 0 || count == 0 || offset > data.size() || count > data.size() - offset)
                throw ImageFileError(ImageFileError::Kind::truncated, "TIFF: the image data ends before its last row");
        }
    }

    DevicePixels out;
    out.storedWidth = int(w);
    out.storedHeight = int(h);
    // Values outside 1 to 8 become 0; a missing tag has already defaulted to 1, top left.
    out.orientation = orientation >= 1 && orientation <= 8 ? orientation : 0;
    std::uint32_t iccLength = 0;
    void* icc = nullptr;
    // The profile's memory belongs to libtiff and goes with the handle, so the bytes are copied.
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0)
        out.icc.assign(static_cast<std::uint8_t*>(icc), static_cast<std::uint8_t*>(icc) + iccLength);

    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // libtiff's JPEG codec can convert to RGB itself, which opens the direct path to these files.
    // The mode must be set before readDirect asks for strip or tile sizes, as they depend on it
    // when the chroma is subsampled.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    // Zero marks a layout that readDirect cannot take, such as palette, CMYK or grey with white at
    // zero.
    const int colorChannels = photometric == PHOTOMETRIC_RGB ? 3 : photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
    const bool direct = colorChannels > 0 && (bps == 8 || bps == 16) && sampleFormat == SAMPLEFORMAT_UINT &&
                        spp >= colorChannels;
    if (direct) {
        int alphaSample = -1;
        bool associated = false;
        // Only the first extra sample can be alpha, and only if its type says so; otherwise the
        // picture stays opaque. Extra samples follow the colour ones, so alpha is sample 3 for RGB
        // and 1 for grey.
        if (extraCount > 0 && extraTypes && spp > colorChannels &&
            (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA)) {
            alphaSample = colorChannels;
            associated = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        }
        out.hasAlpha = alphaSample >= 0;
        out.bitsPerSample = bps;
        out.device = Bitmap(int(w), int(h), bps == 16 ? PixelFormat::RGBA16 : PixelFormat::RGBA8);
        const bool planar = planarConfig == PLANARCONFIG_SEPARATE;
        if (bps == 16) readDirect<std::uint16_t>(t, mem, out.device, colorChannels, spp, alphaSample, planar);
        else readDirect<std::uint8_t>(t, mem, out.device, colorChannels, spp, alphaSample, planar);
        // Associated alpha means the colours were stored multiplied by it.
        if (associated) unpremultiply(out.device);
        return out;
    }

    char message[1024] = {};
    if (!TIFFRGBAImageOK(t, message))
        throw ImageFileError(ImageFileError::Kind::unsupported, std::string("TIFF: ") + message);
    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, t, 0, message)) throw ImageFileError(ImageFileError::Kind::corrupt, std::string("TIFF: ") + message);
    // Rows in stored order: orientation is applied later, like every format.
    img.req_orientation = ORIENTATION_TOPLEFT;
    // libtiff flips rows or columns when this differs from the requested orientation; making them
    // equal turns that off.
    img.orientation = ORIENTATION_TOPLEFT;
    out.device = Bitmap(int(w), int(h), PixelFormat::RGBA8);
    // libtiff packs each pixel into a 32-bit word with red in the lowest byte, which on a
    // little-endian machine lies in memory as R, G, B, A. Rows are written w words apart, with no
    // padding between them.
    const int ok = TIFFRGBAImageGet(&img, reinterpret_cast<std::uint32_t*>(out.device.bytes.data()), w, h);
    out.hasAlpha = img.alpha != 0;
    // Released before the result is tested, so a failed read frees the reader's tables too.
    TIFFRGBAImageEnd(&img);
    if (!ok) fail(mem, "cannot read the image data");
    // The RGBA reader delivers colours multiplied by alpha, even where the file stored them
    // straight.
    if (out.hasAlpha) unpremultiply(out.device);
    // CMYK and Lab were converted by libtiff; their profile no longer applies.
    if (photometric == PHOTOMETRIC_SEPARATED || photometric == PHOTOMETRIC_CIELAB) out.icc.clear();
    return out;
}

}  // namespace qf::imaging::codec

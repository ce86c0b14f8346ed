// 16-bit TIFF through libtiff: RGB or RGBA (unassociated alpha), deflate with
// the horizontal predictor. libtiff would compress strip after strip on one
// thread; here every strip is predicted and deflated on its own core and
// libtiff only writes the directory, so a 24-megapixel export costs a
// fraction of a second. Each strip holds what libtiff's own deflate codec
// would store there (a zlib stream of the differences of 16-bit samples in
// the file's byte order). The deflater is ISA-L's at its fastest level: on
// photographic 16-bit data it is three to four times as fast as libdeflate's
// fastest level, in files of the same size, and deflate was most of the
// time of a TIFF export.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/TiffMemoryIo.h"
#include "imaging/codec/TiffStrips.h"
#include "imaging/HugePages.h"
#include "imaging/Parallel.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <new>
#include <cstring>
#include <exception>
#include <mutex>

namespace qf::imaging::codec {
namespace {

// About a megabyte of samples a strip: enough strips for every core, small
// enough for a reader to fetch one part of the picture.
constexpr std::size_t kStripBytes = 1u << 20;

// The fastest level: higher levels shrink photographic 16-bit data by a few
// percent for several times the time.
constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kLevelBufferBytes = ISAL_DEF_LVL1_DEFAULT;

struct Strip {
    std::uint8_t* bytes = nullptr;  // in the shared block of compressed strips
    std::size_t size = 0;
};

// Room for one strip's zlib stream: deflate may grow data it cannot shrink
// (static codes take up to 9 bits a byte), by far less than an eighth.
std::size_t roomFor(std::size_t rawBytes) { return rawBytes + rawBytes / 8 + 4096; }

// Rows [y0, y1) of `rgba` as `channels` samples a pixel, each row replaced by
// its horizontal differences (sample minus the same channel of the pixel to
// its left), then deflated into a zlib stream. `levelBuffer` is ISA-L's work
// space of kLevelBufferBytes.
bool encodeStrip(const Bitmap& rgba, int channels, int y0, int y1, std::uint8_t* levelBuffer,
                 std::uint16_t* samples, std::size_t room, Strip& out) {
    const std::size_t w = std::size_t(rgba.width), rowSamples = w * std::size_t(channels);
    const std::size_t count = rowSamples * std::size_t(y1 - y0);
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t* src = rgba.row<std::uint16_t>(y);
        std::uint16_t* dst = samples + rowSamples * std::size_t(y - y0);
        std::uint16_t prev[4] = {0, 0, 0, 0};
        for (std::size_t x = 0; x < w; ++x, src += 4, dst += channels)
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v = src[c];
                dst[c] = std::uint16_t(v - prev[c]);
                prev[c] = v;
            }
    }
    isal_zstream z;
    isal_deflate_init(&z);
    z.level = kLevel;
    z.level_buf = levelBuffer;
    z.level_buf_size = kLevelBufferBytes;
    z.gzip_flag = IGZIP_ZLIB;
    z.flush = NO_FLUSH;
    z.end_of_stream = 1;
    z.next_in = reinterpret_cast<std::uint8_t*>(samples);
    z.avail_in = std::uint32_t(count * 2);
    z.next_out = out.bytes;
    z.avail_out = std::uint32_t(room);
    if (isal_deflate(&z) != COMP_OK || z.avail_in != 0 || z.internal_state.state != ZSTATE_END) return false;
    out.size = room - z.avail_out;
    return out.size > 0;
}

}  // namespace

Tiff16Plan planTiff16(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    Tiff16Plan plan;
    plan.channels = keepAlpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(rgba.width) * std::size_t(plan.channels) * 2;
    plan.rowsPerStrip = int(std::clamp<std::size_t>(kStripBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                                    std::size_t(std::max(rgba.height, 1))));
    plan.stripCount = (rgba.height + plan.rowsPerStrip - 1) / plan.rowsPerStrip;

    // libtiff writes the directory over one-byte stand-ins for the strips:
    // the compressed strips never pass through it (nor through Exiv2).
    TiffMemory mem;
    TIFF* tif = openTiffMemory(mem, "w");
    if (!tif) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: " + mem.error);
    auto fail = [&](const char* what) {
        TIFFClose(tif);
        throw ImageFileError(ImageFileError::Kind::writeFailed, std::string("TIFF: ") + what + " " + mem.error);
    };
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgba.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(rgba.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, plan.channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(plan.rowsPerStrip));
    if (keepAlpha) {
        std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (!icc.empty()) TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
    static const std::uint8_t standInByte = 0;
    for (int s = 0; s < plan.stripCount; ++s)
        if (TIFFWriteRawStrip(tif, std::uint32_t(s), const_cast<std::uint8_t*>(&standInByte), 1) < 0)
            fail("cannot write a strip");
    if (!TIFFFlush(tif)) fail("cannot finish the file");
    TIFFClose(tif);
    if (!mem.error.empty()) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: " + mem.error);

    std::optional<TiffStandIn> standIn = tiffStandIn(mem.output);
    if (!standIn) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: unexpected directory");
    plan.standIn = std::move(standIn->bytes);
    return plan;
}

Tiff16 compressTiff16(const Bitmap& rgba, const Tiff16Plan& plan, const StripReady& ready) {
    static_assert(std::endian::native == std::endian::little, "samples are written in the host's byte order");
    const int channels = plan.channels, rowsPerStrip = plan.rowsPerStrip, stripCount = plan.stripCount;
    const std::size_t rowBytes = std::size_t(rgba.width) * std::size_t(channels) * 2;

    // Every strip into its own room of one block (fresh memory costs page
    // faults; one block on huge pages few). The cores take the strips in
    // file order, so the finished ones can go to `ready` while the rest are
    // still being compressed.
    const std::size_t room = roomFor(std::size_t(rowsPerStrip) * rowBytes);
    ByteBlock block = allocateBytes(room * std::size_t(stripCount));
    std::vector<Strip> encoded(static_cast<std::size_t>(stripCount));
    for (int s = 0; s < stripCount; ++s) encoded[std::size_t(s)].bytes = block.get() + room * std::size_t(s);
    std::atomic<bool> failed{false};
    std::atomic<int> nextToCompress{0};
    // A worker that finishes a strip hands over every strip ready in order,
    // unless another is already doing so; the others go on compressing.
    std::mutex handing;
    std::vector<char> compressed(std::size_t(stripCount), 0);
    int nextToHand = 0;
    bool handingOver = false;
    std::exception_ptr readyFailed;
    auto handOver = [&](int s) {
        std::unique_lock lock(handing);
        compressed[std::size_t(s)] = 1;
        if (handingOver) return;
        handingOver = true;
        while (nextToHand < stripCount && compressed[std::size_t(nextToHand)] && !readyFailed) {
            const Strip& strip = encoded[std::size_t(nextToHand++)];
            lock.unlock();
            try {
                ready(std::span<const std::uint8_t>(strip.bytes, strip.size));
            } catch (...) {
                failed = true;
                lock.lock();
                readyFailed = std::current_exception();
                continue;
            }
            lock.lock();
        }
        handingOver = false;
    };
    const int workers = std::clamp(maxThreads(), 1, std::max(stripCount, 1));
    parallelFor(0, workers, 1, [&](int w0, int w1) {
        const auto levelBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(kLevelBufferBytes);
        // One strip's samples, reused for each strip this worker takes.
        const auto samples = std::make_unique_for_overwrite<std::uint16_t[]>(
            std::size_t(rgba.width) * std::size_t(channels) * std::size_t(rowsPerStrip));
        for (int w = w0; w < w1; ++w)
            for (int s = nextToCompress++; s < stripCount && !failed; s = nextToCompress++) {
                const int y0 = s * rowsPerStrip, y1 = std::min(rgba.height, y0 + rowsPerStrip);
                if (!encodeStrip(rgba, channels, y0, y1, levelBuffer.get(), samples.get(), room,
                                 encoded[std::size_t(s)])) {
                    failed = true;
                    break;
                }
                if (ready) handOver(s);
            }
    });
    if (readyFailed) std::rethrow_exception(readyFailed);
    if (failed) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: cannot compress the pixels");

    Tiff16 out;
    out.standIn.bytes = plan.standIn;
    out.standIn.strips.reserve(encoded.size());
    for (const Strip& s : encoded) out.standIn.strips.emplace_back(s.bytes, s.size);
    out.keep = std::shared_ptr<const std::uint8_t>(block.release(), FreeDeleter{});
    return out;
}

Tiff16 encodeTiff16(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    return compressTiff16(rgba, planTiff16(rgba, keepAlpha, icc));
}

}  // namespace qf::imaging::codec

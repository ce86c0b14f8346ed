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

#include <immintrin.h>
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

// Pixels [x, w) of an RGBA16 row as `channels` samples each, every sample
// less the same channel of the pixel to its left (none left of the first).
void predictPixels(const std::uint16_t* src, std::size_t x, std::size_t w, int channels, std::uint16_t* dst) {
    for (; x < w; ++x)
        for (int c = 0; c < channels; ++c)
            dst[x * std::size_t(channels) + std::size_t(c)] =
                std::uint16_t(src[4 * x + std::size_t(c)] - (x > 0 ? src[4 * x - 4 + std::size_t(c)] : 0));
}

// Two pixels a step, the alpha dropped by a byte shuffle: one sample at a
// time, this took about a sixth of a 16-bit TIFF's compression time.
__attribute__((target("ssse3"))) void predictRgbSsse3(const std::uint16_t* src, std::size_t w, std::uint16_t* dst) {
    predictPixels(src, 0, std::min<std::size_t>(w, 1), 3, dst);
    const __m128i rgbOnly = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
    std::size_t x = 1;
    // Each store writes 16 bytes of which the next one overwrites the last 4:
    // the last pixels are left to the plain loop, so nothing lands past the row.
    for (; x + 3 <= w; x += 2) {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(_mm_sub_epi16(now, left), rgbOnly));
    }
    predictPixels(src, x, w, 3, dst);
}

void predictRow(const std::uint16_t* src, std::size_t w, int channels, std::uint16_t* dst) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (channels == 3 && ssse3) return predictRgbSsse3(src, w, dst);
    predictPixels(src, 0, w, channels, dst);
}

// Rows [y0, y1) of `rgba` as `channels` samples a pixel, each row replaced by
// its horizontal differences (sample minus the same channel of the pixel to
// its left), then deflated into a zlib stream. `levelBuffer` is ISA-L's work
// space of kLevelBufferBytes.
bool encodeStrip(const Bitmap& rgba, int channels, int y0, int y1, std::uint8_t* levelBuffer,
                 std::uint16_t* samples, std::size_t room, Strip& out) {
    const std::size_t w = std::size_t(rgba.width), rowSamples = w * std::size_t(channels);
    const std::size_t count = rowSamples * std::size_t(y1 - y0);
    for (int y = y0; y < y1; ++y)
        predictRow(rgba.row<std::uint16_t>(y), w, channels, samples + rowSamples * std::size_t(y - y0));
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

Tiff16Plan planTiff16(int width, int height, bool keepAlpha, std::span<const std::uint8_t> icc) {
    Tiff16Plan plan;
    plan.channels = keepAlpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(plan.channels) * 2;
    plan.rowsPerStrip = int(std::clamp<std::size_t>(kStripBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                                    std::size_t(std::max(height, 1))));
    plan.stripCount = (height + plan.rowsPerStrip - 1) / plan.rowsPerStrip;

    // libtiff writes the directory over one-byte stand-ins for the strips:
    // the compressed strips never pass through it (nor through Exiv2).
    TiffMemory mem;
    TIFF* tif = openTiffMemory(mem, "w");
    if (!tif) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: " + mem.error);
    auto fail = [&](const char* what) {
        TIFFClose(tif);
        throw ImageFileError(ImageFileError::Kind::writeFailed, std::string("TIFF: ") + what + " " + mem.error);
    };
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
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

struct Tiff16Strips::State {
    const Tiff16Plan plan;
    int width;
    StripReady ready;
    std::size_t room = 0;
    ByteBlock block;
    std::vector<Strip> encoded;

    // Work space of a strip being compressed, kept for the next one.
    struct Scratch {
        std::unique_ptr<std::uint8_t[]> levelBuffer;
        std::unique_ptr<std::uint16_t[]> samples;
    };
    std::mutex scratchLock;
    std::vector<std::unique_ptr<Scratch>> scratch;

    // A thread that finishes a strip hands over every strip ready in order,
    // unless another is already doing so; the others go on compressing.
    std::mutex handing;
    std::vector<char> compressed;
    int nextToHand = 0;
    bool handingOver = false;
    std::atomic<bool> failed{false};
    std::exception_ptr failure;  // the first

    State(const Tiff16Plan& p, int w, StripReady r) : plan(p), width(w), ready(std::move(r)) {}

    void fail(std::exception_ptr e) {
        std::lock_guard lock(handing);
        if (!failure) failure = std::move(e);
        failed = true;
    }
    std::unique_ptr<Scratch> takeScratch() {
        {
            std::lock_guard lock(scratchLock);
            if (!scratch.empty()) {
                auto s = std::move(scratch.back());
                scratch.pop_back();
                return s;
            }
        }
        auto s = std::make_unique<Scratch>();
        s->levelBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(kLevelBufferBytes);
        s->samples = std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t(width) * std::size_t(plan.channels) *
                                                                      std::size_t(plan.rowsPerStrip));
        return s;
    }
    void giveScratch(std::unique_ptr<Scratch> s) {
        std::lock_guard lock(scratchLock);
        scratch.push_back(std::move(s));
    }
    void handOver(int s) {
        std::unique_lock lock(handing);
        compressed[std::size_t(s)] = 1;
        if (handingOver || !ready) return;
        handingOver = true;
        while (nextToHand < plan.stripCount && compressed[std::size_t(nextToHand)] && !failure) {
            const Strip& strip = encoded[std::size_t(nextToHand++)];
            lock.unlock();
            try {
                ready(std::span<const std::uint8_t>(strip.bytes, strip.size));
            } catch (...) {
                lock.lock();
                if (!failure) failure = std::current_exception();
                failed = true;
                continue;
            }
            lock.lock();
        }
        handingOver = false;
    }
};

Tiff16Strips::Tiff16Strips(const Tiff16Plan& plan, int width, StripReady ready)
    : d_(std::make_unique<State>(plan, width, std::move(ready))) {
    static_assert(std::endian::native == std::endian::little, "samples are written in the host's byte order");
    const std::size_t rowBytes = std::size_t(width) * std::size_t(plan.channels) * 2;
    // Every strip into its own room of one block (fresh memory costs page
    // faults; one block on huge pages few). Strips are taken in about file
    // order, so the finished ones can go to `ready` while the rest are still
    // being compressed.
    d_->room = roomFor(std::size_t(plan.rowsPerStrip) * rowBytes);
    d_->block = allocateBytes(d_->room * std::size_t(plan.stripCount));
    d_->encoded.resize(std::size_t(plan.stripCount));
    for (int s = 0; s < plan.stripCount; ++s)
        d_->encoded[std::size_t(s)].bytes = d_->block.get() + d_->room * std::size_t(s);
    d_->compressed.assign(std::size_t(plan.stripCount), 0);
}

Tiff16Strips::~Tiff16Strips() = default;

void Tiff16Strips::add(int s, const Bitmap& rows, int first) {
    State& d = *d_;
    if (d.failed || s < 0 || s >= d.plan.stripCount) return;
    const int height = std::min(d.plan.rowsPerStrip, rows.height - first);
    try {
        if (rows.format != PixelFormat::RGBA16 || rows.width != d.width || first < 0 || height < 1)
            throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: a strip of the wrong shape");
        auto scratch = d.takeScratch();
        const bool ok = encodeStrip(rows, d.plan.channels, first, first + height, scratch->levelBuffer.get(),
                                    scratch->samples.get(), d.room, d.encoded[std::size_t(s)]);
        d.giveScratch(std::move(scratch));
        if (!ok) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: cannot compress the pixels");
    } catch (...) {
        d.fail(std::current_exception());
        return;
    }
    d.handOver(s);
}

bool Tiff16Strips::failed() const { return d_->failed; }

Tiff16 Tiff16Strips::finish() {
    State& d = *d_;
    if (d.failure) std::rethrow_exception(d.failure);
    for (const char done : d.compressed)
        if (!done) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: a strip is missing");
    Tiff16 out;
    out.standIn.bytes = d.plan.standIn;
    out.standIn.strips.reserve(d.encoded.size());
    for (const Strip& strip : d.encoded) out.standIn.strips.emplace_back(strip.bytes, strip.size);
    out.keep = std::shared_ptr<const std::uint8_t>(d.block.release(), FreeDeleter{});
    return out;
}

Tiff16 compressTiff16(const Bitmap& rgba, const Tiff16Plan& plan, const StripReady& ready) {
    Tiff16Strips strips(plan, rgba.width, ready);
    // The cores take the strips in file order.
    std::atomic<int> next{0};
    const int workers = std::clamp(maxThreads(), 1, std::max(plan.stripCount, 1));
    parallelFor(0, workers, 1, [&](int, int) {
        for (int s = next++; s < plan.stripCount && !strips.failed(); s = next++)
            strips.add(s, rgba, s * plan.rowsPerStrip);
    });
    return strips.finish();
}

Tiff16 encodeTiff16(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    return compressTiff16(rgba, planTiff16(rgba.width, rgba.height, keepAlpha, icc));
}

}  // namespace qf::imaging::codec

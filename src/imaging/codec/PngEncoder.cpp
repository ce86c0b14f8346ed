// PNG, 8 or 16 bits, RGB or RGBA. The file is put together here without
// libpng: rows are filtered and deflated band by band on all cores (libpng
// would do both on one thread), and the bands join into the one zlib stream
// PNG asks for: every band but the last ends on a byte boundary (a sync
// flush) and the checksum of the whole is combined from the bands'.
//
// Speed over the last few per cent of size: every row takes the Up filter and
// deflate is ISA-L's (igzip, level 2), which does in about a third of the
// time what zlib does at its fastest level, in files of about the same size.
// On photos they come out between about 6% smaller and 10% larger than with
// libpng's adaptive filters at zlib's default level, which took some twenty
// times as long. Choosing a filter per row (libpng's heuristic) costs more
// than deflating now does, and made some photos smaller and others larger.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/HugePages.h"
#include "imaging/Parallel.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace qf::imaging::codec {
namespace {

constexpr std::uint32_t kLevel = 2;
constexpr std::uint32_t kLevelBufferBytes = ISAL_DEF_LVL2_DEFAULT;
constexpr std::uint8_t kUpFilter = 2;
// Raw bytes a band holds: large enough that deflate finds its matches, small
// enough for all cores to share a 24-megapixel picture evenly.
constexpr std::size_t kBandBytes = 2u << 20;

// Row y as the file stores it: `channels` samples a pixel, 16-bit samples
// big-endian.
void packRow(const Bitmap& rgba, int y, int channels, std::uint8_t* out) {
    const int w = rgba.width;
    if (rgba.format == PixelFormat::RGBA16) {
        const std::uint16_t* src = rgba.row<std::uint16_t>(y);
        for (int x = 0; x < w; ++x, src += 4)
            for (int c = 0; c < channels; ++c) {
                *out++ = std::uint8_t(src[c] >> 8);
                *out++ = std::uint8_t(src[c]);
            }
        return;
    }
    const std::uint8_t* src = rgba.row<std::uint8_t>(y);
    if (channels == 4) {
        std::memcpy(out, src, std::size_t(w) * 4);
        return;
    }
    for (int x = 0; x < w; ++x, src += 4, out += 3) {
        out[0] = src[0];
        out[1] = src[1];
        out[2] = src[2];
    }
}

// The filter byte and filtered bytes of `row` (n bytes) above `prior` (zeros
// for the first row), into `out` (n + 1 bytes).
void filterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out) {
    out[0] = kUpFilter;
    for (std::size_t i = 0; i < n; ++i) out[i + 1] = std::uint8_t(row[i] - prior[i]);
}

struct Band {
    ByteBlock deflated;
    std::size_t size = 0;
    uLong adler = 1;
    uLong rawBytes = 0;
    uLong crc = 0;  // of the IDAT chunk holding the band: its type and data
};

// Deflate's output for one band, grown when it runs out of room.
class Deflated {
public:
    explicit Deflated(std::size_t capacity) : block_(allocateBytes(capacity)), capacity_(capacity) {}
    // Room for `z` to write into, keeping `reserve` bytes at the end free.
    void lend(isal_zstream& z, std::size_t used, std::size_t reserve) const {
        z.next_out = block_.get() + used;
        z.avail_out = std::uint32_t(capacity_ - used - reserve);
    }
    void grow(std::size_t used) {
        ByteBlock bigger = allocateBytes(capacity_ * 2);
        std::memcpy(bigger.get(), block_.get(), used);
        block_ = std::move(bigger);
        capacity_ *= 2;
    }
    std::uint8_t* data() const { return block_.get(); }
    ByteBlock release() { return std::move(block_); }

private:
    ByteBlock block_;
    std::size_t capacity_;
};

// `first`: the band opens the zlib stream, so its bytes start with the
// stream's header; `last`: it closes the deflate stream.
bool encodeBand(const Bitmap& rgba, int channels, int y0, int y1, bool first, bool last, Band& out) {
    const std::size_t sample = rgba.format == PixelFormat::RGBA16 ? 2 : 1;
    const std::size_t n = std::size_t(rgba.width) * std::size_t(channels) * sample;
    std::vector<std::uint8_t> prior(n, 0), row(n), filtered(n + 1);
    const std::unique_ptr<std::uint8_t[]> levelBuffer(new std::uint8_t[kLevelBufferBytes]);  // ISA-L's work space
    out.rawBytes = uLong((n + 1) * std::size_t(y1 - y0));
    out.adler = 1;

    isal_zstream z;
    isal_deflate_init(&z);
    z.level = kLevel;
    z.level_buf = levelBuffer.get();
    z.level_buf_size = kLevelBufferBytes;
    z.gzip_flag = IGZIP_DEFLATE;
    // Uninitialised: only the bytes deflate writes are ever touched. 8-bit
    // photos deflate to well under half; noisier ones (most 16-bit pictures)
    // grow the buffer once or twice. The last 4 bytes stay free for the
    // stream's checksum.
    constexpr std::size_t kChecksum = 4;
    Deflated deflated(out.rawBytes / 2 + 4096 + kChecksum);
    std::size_t used = 0;
    if (first) {
        deflated.data()[0] = 0x78, deflated.data()[1] = 0x5E;  // deflate, 32 KB window, a fast level
        used = 2;
    }
    // Deflates what `z` holds; false when ISA-L fails.
    auto run = [&](bool finishing) {
        for (;;) {
            deflated.lend(z, used, kChecksum);
            const std::uint32_t room = z.avail_out;
            const int rc = isal_deflate(&z);
            used += room - z.avail_out;
            if (rc != COMP_OK) return false;
            // With room left over, ISA-L has taken all the input (and, for a
            // flush or the end, written it all out).
            if (z.avail_out > 0) return z.avail_in == 0 && (!finishing || z.internal_state.state == ZSTATE_END);
            deflated.grow(used);
        }
    };
    bool ok = true;
    if (y0 > 0) packRow(rgba, y0 - 1, channels, prior.data());
    // Row by row into deflate, which keeps its own window: no band-sized
    // buffer of filtered bytes.
    for (int y = y0; y < y1 && ok; ++y) {
        packRow(rgba, y, channels, row.data());
        filterRow(row.data(), prior.data(), n, filtered.data());
        std::swap(row, prior);
        out.adler = isal_adler32(std::uint32_t(out.adler), filtered.data(), n + 1);
        z.next_in = filtered.data();
        z.avail_in = std::uint32_t(n + 1);
        const bool closing = y + 1 == y1;
        z.flush = closing && !last ? SYNC_FLUSH : NO_FLUSH;
        z.end_of_stream = closing && last ? 1 : 0;
        ok = run(closing && last);
    }
    out.size = used;
    out.deflated = deflated.release();
    out.crc = crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), out.deflated.get(), uInt(out.size));
    return ok;
}

void putBig32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t b[4];
    putBig32(b, v);
    out.insert(out.end(), b, b + 4);
}

// One chunk: length, type, data, the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
    put32(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size) out.insert(out.end(), data, data + size);
    put32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    const bool deep = rgba.format == PixelFormat::RGBA16;
    if (rgba.format != PixelFormat::RGBA8 && !deep)
        throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: unsupported pixel format");
    const int channels = keepAlpha ? 4 : 3;
    const std::size_t rowBytes = std::size_t(rgba.width) * std::size_t(channels) * (deep ? 2 : 1) + 1;
    const int rowsPerBand = int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, std::size_t(rgba.height)));
    const int bands = (rgba.height + rowsPerBand - 1) / rowsPerBand;

    std::vector<Band> encoded(static_cast<std::size_t>(bands));
    std::atomic<bool> failed{false};
    parallelFor(0, bands, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1 && !failed; ++b) {
            const int y0 = b * rowsPerBand, y1 = std::min(rgba.height, y0 + rowsPerBand);
            if (!encodeBand(rgba, channels, y0, y1, b == 0, b == bands - 1, encoded[std::size_t(b)])) failed = true;
        }
    });
    if (failed) throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: cannot compress the pixels");

    std::size_t total = 64 + icc.size();
    for (const Band& b : encoded) total += b.size + 12;
    std::vector<std::uint8_t> out;
    out.reserve(total + 32);
    adviseHugePages(out.data(), out.capacity());
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);

    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(rgba.width));
    put32(header, std::uint32_t(rgba.height));
    header.push_back(deep ? 16 : 8);
    header.push_back(keepAlpha ? 6 : 2);  // colour type: RGBA or RGB
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header.data(), header.size());

    if (!icc.empty()) {
        static constexpr char name[] = "ICC Profile";
        std::vector<std::uint8_t> body(name, name + sizeof name);  // with its terminating zero
        body.push_back(0);  // compression method: deflate
        uLongf size = compressBound(uLong(icc.size()));
        const std::size_t at = body.size();
        body.resize(at + size);
        if (compress2(body.data() + at, &size, icc.data(), uLong(icc.size()), Z_BEST_COMPRESSION) != Z_OK)
            throw ImageFileError(ImageFileError::Kind::writeFailed, "PNG: cannot compress the colour profile");
        body.resize(at + size);
        chunk(out, "iCCP", body.data(), body.size());
    }

    // One zlib stream over all bands: the bands' deflate data (one IDAT
    // each), then the combined Adler-32, which the last chunk's CRC takes in.
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& b : encoded) adler = adler32_combine(adler, b.adler, z_off_t(b.rawBytes));
    Band& tail = encoded.back();
    std::uint8_t sum[4];
    putBig32(sum, std::uint32_t(adler));
    std::memcpy(tail.deflated.get() + tail.size, sum, 4);  // room kept by encodeBand
    tail.size += 4;
    tail.crc = crc32(tail.crc, sum, 4);

    // The chunks copied into place on all cores.
    std::vector<std::size_t> at(encoded.size());
    std::size_t end = out.size();
    for (std::size_t i = 0; i < encoded.size(); ++i) at[i] = end, end += encoded[i].size + 12;
    out.resize(end);
    parallelFor(0, bands, 1, [&](int b0, int b1) {
        for (int i = b0; i < b1; ++i) {
            Band& b = encoded[std::size_t(i)];
            std::uint8_t* p = out.data() + at[std::size_t(i)];
            putBig32(p, std::uint32_t(b.size));
            std::memcpy(p + 4, "IDAT", 4);
            std::memcpy(p + 8, b.deflated.get(), b.size);
            putBig32(p + 8 + b.size, std::uint32_t(b.crc));
            b.deflated.reset();
        }
    });
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace qf::imaging::codec

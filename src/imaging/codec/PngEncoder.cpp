// PNG, 8 or 16 bits, RGB or RGBA. The file is put together here from zlib
// alone: rows are filtered and deflated band by band on all cores (libpng
// would do both on one thread), and the bands join into the one zlib stream
// PNG asks for: every band but the last ends on a byte boundary (a sync
// flush) and the checksum of the whole is combined from the bands'. Each row
// takes the filter libpng's default heuristic would choose (the smallest sum
// of absolute filtered bytes), and deflate runs at zlib's default level, as
// libpng's does.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/HugePages.h"
#include "imaging/Parallel.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace qf::imaging::codec {
namespace {

constexpr int kLevel = Z_DEFAULT_COMPRESSION;
// Raw bytes a band holds: large enough that deflate finds its matches, small
// enough for all cores to share a 24-megapixel picture evenly.
constexpr std::size_t kBandBytes = 2u << 20;

inline std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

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

// The filter byte and filtered bytes of `row` (n bytes, `bpp` bytes a pixel)
// above `prior` (zeros for the first row), into `out` (n + 1 bytes).
void filterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int bpp,
               std::array<std::vector<std::uint8_t>, 5>& trial, std::uint8_t* out) {
    auto sumOf = [](const std::uint8_t* p, std::size_t m) {
        std::uint64_t s = 0;
        for (std::size_t i = 0; i < m; ++i) s += std::uint64_t(std::abs(int(std::int8_t(p[i]))));
        return s;
    };
    for (auto& t : trial) t.resize(n);
    const std::size_t b = std::size_t(bpp);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= b ? row[i - b] : 0, up = prior[i], c = i >= b ? prior[i - b] : 0;
        trial[0][i] = row[i];
        trial[1][i] = std::uint8_t(row[i] - a);
        trial[2][i] = std::uint8_t(row[i] - up);
        trial[3][i] = std::uint8_t(row[i] - ((a + up) >> 1));
        trial[4][i] = std::uint8_t(row[i] - paeth(a, up, c));
    }
    int best = 0;
    std::uint64_t bestSum = ~std::uint64_t(0);
    for (int f = 0; f < 5; ++f) {
        const std::uint64_t s = sumOf(trial[f].data(), n);
        if (s < bestSum) bestSum = s, best = f;
    }
    out[0] = std::uint8_t(best);
    std::memcpy(out + 1, trial[best].data(), n);
}

struct Band {
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    uLong rawBytes = 0;
};

// `first`: the band opens the zlib stream, so its bytes start with the
// stream's header.
bool encodeBand(const Bitmap& rgba, int channels, int y0, int y1, bool first, bool last, Band& out) {
    const int bpp = channels * (rgba.format == PixelFormat::RGBA16 ? 2 : 1);
    const std::size_t n = std::size_t(rgba.width) * std::size_t(bpp);
    std::vector<std::uint8_t> prior(n, 0), row(n), filtered((n + 1) * std::size_t(y1 - y0));
    std::array<std::vector<std::uint8_t>, 5> trial;
    if (y0 > 0) packRow(rgba, y0 - 1, channels, prior.data());
    for (int y = y0; y < y1; ++y) {
        packRow(rgba, y, channels, row.data());
        filterRow(row.data(), prior.data(), n, bpp, trial, filtered.data() + (n + 1) * std::size_t(y - y0));
        std::swap(row, prior);
    }
    out.rawBytes = uLong(filtered.size());
    out.adler = adler32(adler32(0, nullptr, 0), filtered.data(), uInt(filtered.size()));

    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    const std::size_t head = first ? 2 : 0;
    out.deflated.resize(head + deflateBound(&z, uLong(filtered.size())) + 16);
    if (first) out.deflated[0] = 0x78, out.deflated[1] = 0x9C;  // deflate, 32 KB window, default level
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    z.next_out = out.deflated.data() + head;
    z.avail_out = uInt(out.deflated.size() - head);
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0;
    out.deflated.resize(out.deflated.size() - z.avail_out);
    deflateEnd(&z);
    return ok;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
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
    for (const Band& b : encoded) total += b.deflated.size() + 12;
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
    // each), then the combined Adler-32.
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& b : encoded) adler = adler32_combine(adler, b.adler, z_off_t(b.rawBytes));
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        std::vector<std::uint8_t>& data = encoded[i].deflated;
        if (i + 1 == encoded.size())
            data.insert(data.end(), {std::uint8_t(adler >> 24), std::uint8_t(adler >> 16), std::uint8_t(adler >> 8),
                                     std::uint8_t(adler)});
        chunk(out, "IDAT", data.data(), data.size());
        std::vector<std::uint8_t>().swap(data);
    }
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace qf::imaging::codec

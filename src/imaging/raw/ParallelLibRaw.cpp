#include "imaging/raw/ParallelLibRaw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/UniqueFd.h"
#include "imaging/HugePages.h"
#include "imaging/Parallel.h"

namespace qf::imaging::raw {

namespace {

// LibRaw's clip of a developed value to its 16-bit scale.
inline std::uint16_t clip16(int v) { return std::uint16_t(std::clamp(v, 0, 65535)); }

// A float scaled and truncated to int the way C++ converts it on x86: a value
// out of int's range comes out as INT_MIN (then clipped to 0), as in LibRaw.
inline int truncated(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return int(v);
}

constexpr int kPixelsPerTask = 1 << 15;

// Reads exactly `bytes` at `offset`; false on an error or a short file.
bool readAt(int fd, void* to, std::size_t bytes, off_t offset) {
    auto* p = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, offset);
        if (n <= 0) return false;
        p += n, bytes -= std::size_t(n), offset += n;
    }
    return true;
}

}  // namespace

int ParallelLibRaw::unpackOnAllCores(const char* path) {
    const auto& U = libraw_internal_data.unpacker_data;
    const auto& S = imgdata.sizes;
    libraw_decoder_info_t info{};
    // LibRaw's packed_dng_load_raw reads tiff_samples values a pixel from
    // data_offset on, row after row, byte-swapped to the file's order, and
    // stores curve[value] of each pixel's first sample into the mosaic.
    const bool strip = path && LibRaw::get_decoder_info(&info) == LIBRAW_SUCCESS && info.decoder_name &&
                       std::strcmp(info.decoder_name, "packed_dng_load_raw()") == 0 && U.tiff_bps == 16 &&
                       U.tiff_samples == 1 && (imgdata.idata.filters || imgdata.idata.colors == 1) &&
                       (U.order == 0x4949 || U.order == 0x4d4d) && S.raw_width > 0 && S.raw_height > 0 &&
                       U.data_offset >= 0;
    struct stat st {};
    const long long need = (long long)S.raw_width * S.raw_height * 2;
    if (!strip || ::stat(path, &st) != 0 || (long long)st.st_size - U.data_offset < need) return unpack();
    ownLoader_ = load_raw;
    bandSource_ = path;
    load_raw = static_cast<void (LibRaw::*)()>(&ParallelLibRaw::loadDngInBands);
    const int rc = unpack();
    load_raw = ownLoader_;
    ownLoader_ = nullptr;
    bandSource_ = nullptr;
    return rc;
}

int ParallelLibRaw::get_decoder_info(libraw_decoder_info_t* info) {
    if (!ownLoader_) return LibRaw::get_decoder_info(info);
    const auto standIn = load_raw;
    load_raw = ownLoader_;
    const int rc = LibRaw::get_decoder_info(info);
    load_raw = standIn;
    return rc;
}

void ParallelLibRaw::loadDngInBands() {
    const auto& U = libraw_internal_data.unpacker_data;
    const int width = imgdata.sizes.raw_width, height = imgdata.sizes.raw_height;
    unsigned short* mosaic = imgdata.rawdata.raw_image;
    const unsigned short* curve = imgdata.color.curve;
    const bool swap = (U.order == 0x4949) != (std::endian::native == std::endian::little);
    // Without a linearisation table the curve is the identity: the values
    // read are the values kept.
    bool identity = true;
    for (int v = 0; v < 0x10000 && identity; ++v) identity = curve[v] == v;
    const UniqueFd fd(::open(bandSource_, O_RDONLY | O_CLOEXEC));
    std::atomic<bool> read{fd.get() >= 0 && mosaic};
    if (read) {
        const std::size_t rowBytes = std::size_t(width) * 2;
        // LibRaw's mosaic is still untouched: on 2 MB pages its first writes
        // fault a few dozen times instead of ten thousand.
        adviseHugePages(mosaic, rowBytes * std::size_t(height));
        parallelFor(0, height, 32, [&](int r0, int r1) {
            unsigned short* out = mosaic + std::size_t(r0) * width;
            const std::size_t n = std::size_t(r1 - r0) * width;
            if (!readAt(fd.get(), out, n * 2, off_t(U.data_offset + std::int64_t(r0) * std::int64_t(rowBytes)))) {
                read = false;
                return;
            }
            if (swap)
                for (std::size_t i = 0; i < n; ++i) out[i] = std::uint16_t((out[i] << 8) | (out[i] >> 8));
            if (!identity)
                for (std::size_t i = 0; i < n; ++i) out[i] = curve[out[i]];
        });
    }
    // The file changed under us: LibRaw reads it as it stands, with its own
    // handling of what is missing.
    if (!read) (this->*ownLoader_)();
}

void ParallelLibRaw::copy_bayer(unsigned short cblack[4], unsigned short* dmaxp) {
    const auto& S = imgdata.sizes;
    const int shrink = libraw_internal_data.internal_output_params.shrink;
    const int height = std::min(int(S.height), int(S.raw_height) - int(S.top_margin));
    const int width = std::min(int(S.width), int(S.raw_width) - int(S.left_margin));
    if (height <= 0 || width <= 0 || !imgdata.image || !imgdata.rawdata.raw_image) return;

    const std::size_t pictureBytes = std::size_t(S.iheight) * S.iwidth * sizeof(*imgdata.image);
    adviseHugePages(imgdata.image, pictureBytes);
    prefaultInParallel(imgdata.image, pictureBytes);

    // Every filter layout LibRaw knows repeats within 48 rows and columns
    // (Bayer 2 x 8, X-Trans 6 x 6, Leaf 16 x 16).
    constexpr int kPeriod = 48;
    std::array<std::uint8_t, kPeriod * kPeriod> colour{};
    for (int r = 0; r < kPeriod; ++r)
        for (int c = 0; c < kPeriod; ++c) colour[std::size_t(r) * kPeriod + c] = std::uint8_t(fcol(r, c) & 3);
    const unsigned short black[4] = {cblack[0], cblack[1], cblack[2], cblack[3]};

    // A task takes whole rows of the picture, so the photosites a half-size
    // pixel gathers are written in LibRaw's order.
    const int step = 1 << shrink;
    const int pictureRows = (height + step - 1) / step;
    std::mutex lock;
    unsigned short dmax = *dmaxp;
    parallelFor(0, pictureRows, std::max(1, 16 / step), [&](int r0, int r1) {
        unsigned short local = 0;
        for (int row = r0 * step; row < std::min(height, r1 * step); ++row) {
            const unsigned short* in =
                imgdata.rawdata.raw_image + std::size_t(row + S.top_margin) * S.raw_pitch / 2 + S.left_margin;
            auto* out = imgdata.image + std::size_t(row >> shrink) * S.iwidth;
            const std::uint8_t* pattern = &colour[std::size_t(row % kPeriod) * kPeriod];
            for (int col = 0, p = 0; col < width; ++col, p = p + 1 == kPeriod ? 0 : p + 1) {
                unsigned short val = in[col];
                const int cc = pattern[p];
                if (val > black[cc]) {
                    val = (unsigned short)(val - black[cc]);
                    local = std::max(local, val);
                } else {
                    val = 0;
                }
                out[col >> shrink][cc] = val;
            }
        }
        const std::lock_guard hold(lock);
        dmax = std::max(dmax, local);
    });
    *dmaxp = dmax;
}

void ParallelLibRaw::scale_colors_loop(float scale_mul[4]) {
    const auto& S = imgdata.sizes;
    const auto& C = imgdata.color;
    const int size = int(S.iheight) * int(S.iwidth);
    auto* image = imgdata.image;
    if (!image || size <= 0) return;
    const float mul[4] = {scale_mul[0], scale_mul[1], scale_mul[2], scale_mul[3]};
    const unsigned iwidth = S.iwidth;

    if (C.cblack[4] && C.cblack[5]) {
        // A black level that repeats over a small block of photosites.
        parallelFor(0, size, kPixelsPerTask, [&](int a, int b) {
            for (unsigned i = unsigned(a); i < unsigned(b); ++i)
                for (int c = 0; c < 4; ++c) {
                    int val = image[i][c];
                    if (!val) continue;
                    val -= int(C.cblack[6 + i / iwidth % C.cblack[4] * C.cblack[5] + i % iwidth % C.cblack[5]]);
                    val -= int(C.cblack[c]);
                    image[i][c] = clip16(truncated(float(val) * mul[c]));
                }
        });
    } else if (C.cblack[0] || C.cblack[1] || C.cblack[2] || C.cblack[3]) {
        parallelFor(0, size, kPixelsPerTask, [&](int a, int b) {
            for (int i = a; i < b; ++i)
                for (int c = 0; c < 4; ++c) {
                    int val = image[i][c];
                    if (!val) continue;
                    val -= int(C.cblack[c]);
                    image[i][c] = clip16(truncated(float(val) * mul[c]));
                }
        });
    } else {
        parallelFor(0, size, kPixelsPerTask, [&](int a, int b) {
            for (int i = a; i < b; ++i)
                for (int c = 0; c < 4; ++c) image[i][c] = clip16(truncated(float(image[i][c]) * mul[c]));
        });
    }
}

void ParallelLibRaw::convert_to_rgb_loop(float out_cam[3][4]) {
    const auto& S = imgdata.sizes;
    auto* histogram = libraw_internal_data.output_data.histogram;
    if (histogram) std::memset(histogram, 0, sizeof(int) * LIBRAW_HISTOGRAM_SIZE * 4);
    const int size = int(S.height) * int(S.width);
    auto* image = imgdata.image;
    if (!image || size <= 0) return;
    const int colors = imgdata.idata.colors;
    const bool rawColor = libraw_internal_data.internal_output_params.raw_color;
    // LibRaw converts three- and four-colour pictures only.
    if (!rawColor && colors != 3 && colors != 4) return;
    float m[3][4];
    std::memcpy(m, out_cam, sizeof m);

    std::mutex lock;
    // Larger tasks: each counts into a histogram of its own (128 KB).
    parallelFor(0, size, kPixelsPerTask * 8, [&](int a, int b) {
        std::vector<int> counts(std::size_t(4) * LIBRAW_HISTOGRAM_SIZE, 0);
        auto count = [&](int c, unsigned short v) { ++counts[std::size_t(c) * LIBRAW_HISTOGRAM_SIZE + (v >> 3)]; };
        for (int i = a; i < b; ++i) {
            unsigned short* img = image[i];
            if (rawColor) {
                for (int c = 0; c < colors; ++c) count(c, img[c]);
                continue;
            }
            float out[3];
            for (int r = 0; r < 3; ++r) {
                // Summed in LibRaw's order, so every result rounds alike.
                out[r] = m[r][0] * img[0] + m[r][1] * img[1] + m[r][2] * img[2];
                if (colors == 4) out[r] = out[r] + m[r][3] * img[3];
            }
            for (int r = 0; r < 3; ++r) img[r] = clip16(truncated(out[r]));
            for (int c = 0; c < colors; ++c) count(c, img[c]);
        }
        if (!histogram) return;
        const std::lock_guard hold(lock);
        for (std::size_t k = 0; k < counts.size(); ++k) histogram[k / LIBRAW_HISTOGRAM_SIZE][k % LIBRAW_HISTOGRAM_SIZE] += counts[k];
    });
}

}  // namespace qf::imaging::raw

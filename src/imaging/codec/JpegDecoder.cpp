// JPEG through libjpeg-turbo. Errors longjmp back here and become
// ImageFileError; every object that must be released lives in a guard declared
// before the jump point, so nothing leaks and no destructor is skipped.
#include "imaging/codec/ExifBlock.h"
#include "imaging/codec/FormatDecoders.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/JpegSegments.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <span>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace qf::imaging::codec {
namespace {

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
    int warnings = 0;
};

[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings are silent; the one that matters is the data ending early.
void onMessage(j_common_ptr c, int level) {
    if (level != -1) return;
    auto* e = reinterpret_cast<JpegError*>(c->err);
    ++e->warnings;
    if (c->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

struct Decompressor {
    jpeg_decompress_struct info{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// 1..8 eighths: the smallest scale that keeps the long edge at or above the wish.
unsigned scaleNumerator(unsigned longEdge, int minLongEdge) {
    if (minLongEdge <= 0) return 8;
    for (unsigned n = 1; n < 8; ++n)
        if ((longEdge * n + 7) / 8 >= unsigned(minLongEdge)) return n;
    return 8;
}

// ---- Decoding band by band ------------------------------------------------------
//
// Huffman decoding is serial within a scan and is most of the time a large
// photo takes, even at a reduced size. A scan with restart markers restarts
// its decoding at each one, so wherever a restart marker falls at the start
// of an MCU row (at every interval in what our encoder writes, every few
// intervals in what many cameras write) the scan can be cut into bands, each
// made a JPEG of its own and decoded on its own core. Only where no output
// row reads a neighbouring band (no colour plane stretched across rows by
// the upsampler), so the pixels are exactly those of the whole scan; any
// surprise, including any warning about the data, leaves the decode to the
// whole scan, which reports it as before.

// Below this many pixels the bands are not worth their threads.
constexpr long long kBandedPixels = 2'000'000;

int scaledRows(const jpeg_component_info& c) {
#if JPEG_LIB_VERSION >= 70
    return c.DCT_v_scaled_size;
#else
    return c.DCT_scaled_size;
#endif
}
int smallestScaledRows(const jpeg_decompress_struct& c) {
#if JPEG_LIB_VERSION >= 70
    return c.min_DCT_v_scaled_size;
#else
    return c.min_DCT_scaled_size;
#endif
}

// The smallest runs of restart intervals that start and end at the start of
// an MCU row.
struct RestartGroups {
    int rows = 0;                // full-resolution rows per group (a multiple of 8)
    std::size_t intervals = 0;   // restart intervals per group
    std::size_t total = 0;       // restart intervals in the scan
};

// The groups of a scan whose output rows stand alone; nothing otherwise.
// Needs the output dimensions calculated.
std::optional<RestartGroups> restartGroups(const jpeg_decompress_struct& c) {
    if (c.progressive_mode || c.restart_interval == 0 || c.comps_in_scan != c.num_components) return std::nullopt;
    if (static_cast<long long>(c.image_width) * c.image_height < kBandedPixels) return std::nullopt;
    for (int i = 0; i < c.num_components; ++i)
        if (c.comp_info[i].v_samp_factor * scaledRows(c.comp_info[i]) != c.max_v_samp_factor * smallestScaledRows(c))
            return std::nullopt;
    // One component is scanned block by block; several in MCUs of their sampling.
    const std::uint64_t mcuWidth = c.num_components == 1 ? 8 : 8 * std::uint64_t(c.max_h_samp_factor);
    const std::uint64_t mcuHeight = c.num_components == 1 ? 8 : 8 * std::uint64_t(c.max_v_samp_factor);
    const std::uint64_t perRow = (c.image_width + mcuWidth - 1) / mcuWidth;
    const std::uint64_t rows = (c.image_height + mcuHeight - 1) / mcuHeight;
    const std::uint64_t common = std::lcm(perRow, std::uint64_t(c.restart_interval));
    RestartGroups g;
    g.rows = int(std::min<std::uint64_t>(common / perRow * mcuHeight, c.image_height));
    g.intervals = std::size_t(common / c.restart_interval);
    g.total = std::size_t((perRow * rows + c.restart_interval - 1) / c.restart_interval);
    return g;
}

// One band, a JPEG of its own, decoded into `rows` rows of `device` from
// `firstRow` on; false on any error or warning.
bool decodeBand(std::span<const std::uint8_t> jpeg, unsigned scaleNum, Bitmap& device, int firstRow, int rows) {
    Decompressor d;
    JpegError err;
    jpeg_decompress_struct& cinfo = d.info;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    d.created = true;
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    cinfo.scale_num = scaleNum;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    if (int(cinfo.output_width) != device.width || int(cinfo.output_height) != rows) return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW target = device.row<std::uint8_t>(firstRow + int(cinfo.output_scanline));
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
    }
    jpeg_finish_decompress(&cinfo);
    return err.warnings == 0;
}

// The RGBA pixels of `data`, whose header `cinfo` has read with its output
// settings made, decoded band by band; nothing when the file does not allow
// it or any band fails.
std::optional<Bitmap> decodeInBands(std::span<const std::uint8_t> data, jpeg_decompress_struct& cinfo) {
    jpeg_calc_output_dimensions(&cinfo);
    const auto groups = restartGroups(cinfo);
    if (!groups) return std::nullopt;
    const int height = int(cinfo.image_height);
    const std::size_t count = std::size_t((height + groups->rows - 1) / groups->rows);
    const std::size_t bands = std::min(count, std::size_t(std::max(1, tbb::this_task_arena::max_concurrency())));
    if (bands < 2) return std::nullopt;
    const auto scan = firstJpegScan(data);
    if (!scan || scan->sof == 0) return std::nullopt;
    const auto intervals = restartIntervals(data, scan->dataStart);
    if (!intervals || intervals->size() != groups->total) return std::nullopt;

    const unsigned scaleNum = cinfo.scale_num;
    Bitmap out(int(cinfo.output_width), int(cinfo.output_height), PixelFormat::RGBA8);
    std::atomic<bool> ok{true};
    tbb::parallel_for(std::size_t(0), bands, [&](std::size_t b) {
        const std::size_t first = b * count / bands, last = (b + 1) * count / bands;
        const int top = int(first) * groups->rows, bottom = std::min(height, int(last) * groups->rows);
        const std::size_t from = first * groups->intervals, to = std::min(groups->total, last * groups->intervals);
        // Bands are whole MCU rows (multiples of 8), so each scales to whole rows.
        const int firstRow = int(unsigned(top) * scaleNum / 8);
        const int endRow = last == count ? out.height : int(unsigned(bottom) * scaleNum / 8);
        const std::vector<std::uint8_t> band = joinRestartIntervals(data.first(scan->dataStart), scan->sof,
                                                                    bottom - top, std::span(*intervals).subspan(from, to - from));
        if (!decodeBand(band, scaleNum, out, firstRow, endRow - firstRow)) ok = false;
    });
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

DevicePixels decodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    DevicePixels out;
    Decompressor d;
    JpegError err;
    std::vector<std::uint8_t> cmyk;
    bool inverted = false;
    jpeg_decompress_struct& cinfo = d.info;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;

    if (setjmp(err.jump)) {
        throw ImageFileError(err.truncated ? ImageFileError::Kind::truncated : ImageFileError::Kind::corrupt,
                             std::string("JPEG: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    d.created = true;
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 14, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    checkPixelBudget(cinfo.image_width, cinfo.image_height, data.size(), options, 2048, "JPEG");
    out.storedWidth = int(cinfo.image_width);
    out.storedHeight = int(cinfo.image_height);

    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && out.orientation == 0) {
            ExifSummary s = readExifSummary({m->data, m->data_length});
            out.orientation = s.orientation;
        }
    }
    JOCTET* iccData = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&cinfo, &iccData, &iccLength) && iccData) {
        out.icc.assign(iccData, iccData + iccLength);
        std::free(iccData);
    }

    const bool isCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    inverted = isCmyk && cinfo.saw_Adobe_marker;
    cinfo.out_color_space = isCmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo.scale_num = scaleNumerator(std::max(cinfo.image_width, cinfo.image_height), options.minLongEdge);
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    if (!isCmyk) {
        if (auto banded = decodeInBands(data, cinfo)) {
            out.device = std::move(*banded);
            return out;
        }
    }
    jpeg_start_decompress(&cinfo);

    out.device = Bitmap(int(cinfo.output_width), int(cinfo.output_height), PixelFormat::RGBA8);
    if (isCmyk) cmyk.resize(std::size_t(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = out.device.row<std::uint8_t>(int(cinfo.output_scanline));
        JSAMPROW target = isCmyk ? cmyk.data() : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (isCmyk) cmykToRgba8(cmyk.data(), row, cinfo.output_width, inverted, out.icc);
    }
    jpeg_finish_decompress(&cinfo);
    if (err.truncated) throw ImageFileError(ImageFileError::Kind::truncated, "JPEG: the data ends early");
    if (isCmyk) out.icc.clear();  // already converted to sRGB
    return out;
}

}  // namespace qf::imaging::codec

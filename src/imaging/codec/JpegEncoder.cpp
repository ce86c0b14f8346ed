// JPEG through libjpeg-turbo. Errors longjmp back here; the compressor and its
// output buffer are released by guards declared before the jump point.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/JpegSegments.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
};

[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}
void onMessage(j_common_ptr, int) {}

struct Compressor {
    jpeg_compress_struct info{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~Compressor() {
        if (created) jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// One compressor over rows [top, top + rows) of `rgba`. `restartInterval` 0
// writes no restart markers; `optimize` builds Huffman tables for this data.
std::vector<std::uint8_t> encodeRows(const Bitmap& rgba, int top, int rows, int quality,
                                     std::span<const std::uint8_t> icc, bool optimize, unsigned restartInterval) {
    Compressor c;
    JpegError err;
    jpeg_compress_struct& cinfo = c.info;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    if (setjmp(err.jump)) throw ImageFileError(ImageFileError::Kind::writeFailed, std::string("JPEG: ") + err.message);

    jpeg_create_compress(&cinfo);
    c.created = true;
    jpeg_mem_dest(&cinfo, &c.buffer, &c.size);
    cinfo.image_width = JDIMENSION(rgba.width);
    cinfo.image_height = JDIMENSION(rows);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = optimize ? TRUE : FALSE;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.restart_interval = restartInterval;
    if (quality >= 90) {  // full-resolution colour for high-quality output
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!icc.empty()) jpeg_write_icc_profile(&cinfo, icc.data(), unsigned(icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgba.row<std::uint8_t>(top + int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return std::vector<std::uint8_t>(c.buffer, c.buffer + c.size);
}

// Offset of the first entropy-coded byte of an encoded strip; when `sof` is
// given, it receives the offset of the SOF0 segment's marker.
std::size_t scanDataStart(const std::vector<std::uint8_t>& jpeg, std::size_t* sof) {
    const std::optional<JpegScan> scan = firstJpegScan(jpeg);
    if (!scan) throw ImageFileError(ImageFileError::Kind::writeFailed, "JPEG: no scan in encoded strip");
    if (sof) *sof = scan->sof;
    return scan->dataStart;
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const Bitmap& rgba, int quality, std::span<const std::uint8_t> icc,
                                     int stripRows) {
    // Strips are whole MCU rows (8 rows at full-resolution colour, 16 with
    // 4:2:0), so each strip's coefficients are those of the whole image.
    const int mcuRows = quality >= 90 ? 8 : 16;
    const int mcuCols = quality >= 90 ? 8 : 16;
    const unsigned mcusPerRow = unsigned((rgba.width + mcuCols - 1) / mcuCols);
    if (stripRows <= 0) stripRows = std::max(mcuRows * 16, 256);
    stripRows = std::max(mcuRows, stripRows / mcuRows * mcuRows);
    while (stripRows > mcuRows && std::uint64_t(mcusPerRow) * unsigned(stripRows / mcuRows) > 65535) stripRows -= mcuRows;
    const unsigned interval = mcusPerRow * unsigned(stripRows / mcuRows);
    const int strips = (rgba.height + stripRows - 1) / stripRows;
    // Small images, and widths whose strip cannot be one restart interval,
    // keep the single pass with optimised Huffman tables.
    if (strips < 2 || interval > 65535) return encodeRows(rgba, 0, rgba.height, quality, icc, true, 0);

    // Large images: strips encoded in parallel with the standard Huffman
    // tables, each strip one restart interval, joined by RSTn markers. The
    // decoder sees one baseline scan with a restart interval.
    std::vector<std::vector<std::uint8_t>> parts(static_cast<std::size_t>(strips));
    tbb::parallel_for(0, strips, [&](int s) {
        const int top = s * stripRows;
        parts[std::size_t(s)] = encodeRows(rgba, top, std::min(stripRows, rgba.height - top), quality,
                                           s == 0 ? icc : std::span<const std::uint8_t>{}, false, interval);
    });
    std::size_t sof = 0;
    const std::size_t headerEnd = scanDataStart(parts[0], &sof);
    if (sof == 0) throw ImageFileError(ImageFileError::Kind::writeFailed, "JPEG: no frame header in encoded strip");
    std::vector<std::span<const std::uint8_t>> intervals;
    for (int s = 0; s < strips; ++s) {
        const auto& p = parts[std::size_t(s)];
        const std::size_t begin = s == 0 ? headerEnd : scanDataStart(p, nullptr);
        if (p.size() < begin + 2) throw ImageFileError(ImageFileError::Kind::writeFailed, "JPEG: truncated strip");
        intervals.emplace_back(p.data() + begin, p.size() - 2 - begin);  // without EOI
    }
    // The frame height: the whole image.
    return joinRestartIntervals(std::span(parts[0]).first(headerEnd), sof, rgba.height, intervals);
}

}  // namespace qf::imaging::codec

// JPEG through libjpeg-turbo. Errors longjmp back here and become
// ImageFileError; every object that must be released lives in a guard declared
// before the jump point, so nothing leaks and no destructor is skipped.
#include "imaging/codec/ExifBlock.h"
#include "imaging/codec/FormatDecoders.h"
#include "imaging/codec/ColorConversion.h"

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
    bool truncated = false;
};

[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings are silent; the one that matters is the data ending early.
void onMessage(j_common_ptr c, int level) {
    if (level == -1 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(c->err)->truncated = true;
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

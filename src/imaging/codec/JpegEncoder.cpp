// JPEG through libjpeg-turbo. Errors longjmp back here; the compressor and its
// output buffer are released by guards declared before the jump point.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const Bitmap& rgba, int quality, std::span<const std::uint8_t> icc) {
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
    cinfo.image_height = JDIMENSION(rgba.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    if (quality >= 90) {  // full-resolution colour for high-quality output
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!icc.empty()) jpeg_write_icc_profile(&cinfo, icc.data(), unsigned(icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgba.row<std::uint8_t>(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return std::vector<std::uint8_t>(c.buffer, c.buffer + c.size);
}

}  // namespace qf::imaging::codec

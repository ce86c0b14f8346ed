// 16-bit TIFF through libtiff: RGB or RGBA (unassociated alpha), deflate with
// the horizontal predictor.
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/TiffMemoryIo.h"

namespace qf::imaging::codec {

std::vector<std::uint8_t> encodeTiff16(const Bitmap& rgba, bool keepAlpha, std::span<const std::uint8_t> icc) {
    TiffMemory mem;
    TIFF* tif = openTiffMemory(mem, "w");
    if (!tif) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: " + mem.error);
    auto fail = [&](const char* what) {
        TIFFClose(tif);
        throw ImageFileError(ImageFileError::Kind::writeFailed, std::string("TIFF: ") + what + " " + mem.error);
    };
    const int channels = keepAlpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(rgba.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(rgba.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);  // the fastest level: a 24 MP export stays around a second
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (keepAlpha) {
        std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (!icc.empty()) TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());

    std::vector<std::uint16_t> row(std::size_t(rgba.width) * channels);
    for (int y = 0; y < rgba.height; ++y) {
        const std::uint16_t* src = rgba.row<std::uint16_t>(y);
        for (int x = 0; x < rgba.width; ++x)
            for (int c = 0; c < channels; ++c) row[std::size_t(x) * channels + c] = src[std::size_t(x) * 4 + c];
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0) fail("cannot write a row");
    }
    if (!TIFFFlush(tif)) fail("cannot finish the file");
    TIFFClose(tif);
    if (!mem.error.empty()) throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: " + mem.error);
    return std::move(mem.output);
}

}  // namespace qf::imaging::codec
